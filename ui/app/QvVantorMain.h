// Start-up of the program: the command line, the application object, the data module and the
// windows in their order, and the message loop.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TfrmMain;

struct TQvCommandLine {
    bool Virtual = false; // the virtual instrument for this run; the INI file is not touched
    QString TracePath;    // append every link write to this file
    bool Help = false;    // --help or -h anywhere: print the usage and stop
    QString SetUpFile;    // a set-up file (.qvg) to open once the window shows
    QString Error;        // a command line we do not understand

    // --check-install: start, print where the help pages are and quit (status 0 found, 1 not).
    bool CheckInstall = false;
};

// Arguments after the program's name; options of the toolkit are removed already.
TQvCommandLine ParseCommandLine(const QStringList& Args);
QString CommandLineHelp();

// The whole program. AfterStart, when given, runs once start-up has finished: the window painted
// and the start-up connection made (the screenshot tool drives the window through it).
int RunQvVantor(int argc, char** argv, const std::function<void(TfrmMain&)>& AfterStart = {});
