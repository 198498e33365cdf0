// The help contexts the windows carry. F1 opens the help page of the focused control's context
// (the table in TDMmain::HelpPage).
#pragma once

enum TQvHelpContext : int {
    HC_None = 0,
    HC_Channel = 2001,    // a channel panel, its output switch
    HC_Carrier = 2002,    // the carrier group "Синус"
    HC_Tuner = 2003,      // page "Ручная подстройка"
    HC_IntMod = 2004,     // page "Внутренняя модуляция"
    HC_ExtMod = 2005,     // page "Модуляция внешним сигналом"
    HC_Sweep = 2006,      // pages "ЛЧМ" and "Синхронная ЛЧМ"
    HC_Keying = 2007,     // page "xSK"
    HC_Options = 2010,    // the options dialog
    HC_MainWindow = 2020, // the main window
};
