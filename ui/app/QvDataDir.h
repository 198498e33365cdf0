// Where the program finds its data (the help pages): beside the executable in the build folder,
// or in ../share/qvvantor once installed.
#pragma once

#include <QString>
#include <QStringList>

// The folders searched, in order, for the program's data.
QStringList QvDataDirs();

// The folder of the help pages (the first data folder holding help/index.html); empty if none.
QString QvHelpDir();
