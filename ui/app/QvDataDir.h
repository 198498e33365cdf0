// Where the program finds its data (the help pages): beside the executable in the build folder,
// or in ../share/qvvantor once installed; and which language's help page to open.
#pragma once

#include <QString>
#include <QStringList>

// The folders searched, in order, for the program's data.
QStringList QvDataDirs();

// The folder of the help pages (the first data folder holding help/index.html); empty if none.
QString QvHelpDir();

// The language the window speaks, "ru" or "en": the one the start-up named with QvSetUiLanguage
// once it chose the translation, else the system's (QvSystemLanguage: the first of LC_ALL,
// LC_MESSAGES and LANG that is set; Russian for a Russian, C or POSIX locale, else English).
QString QvUiLanguage();
// Names the language the window runs in; an empty text hands the choice back to the system.
void QvSetUiLanguage(const QString& Language);

// The file of a help page in a language. Russian pages are the help folder itself; another
// language's pages are in its sub-folder (help/en), and a page it lacks opens in Russian.
QString QvHelpFile(const QString& HelpDir, const QString& Page, const QString& Language);
