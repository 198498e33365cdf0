#include "QvDataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList QvDataDirs() {
    const QDir exeDir(QCoreApplication::applicationDirPath());
    // The installed layout mirrors GNUInstallDirs: bin/qvvantor and share/qvvantor/.
    return {QDir::cleanPath(exeDir.absolutePath()),
            QDir::cleanPath(exeDir.absoluteFilePath(QStringLiteral("../share/qvvantor")))};
}

QString QvHelpDir() {
    for (const QString& dir : QvDataDirs()) {
        const QString help = QDir(dir).filePath(QStringLiteral("help"));
        if (QFileInfo::exists(QDir(help).filePath(QStringLiteral("index.html")))) {
            return help;
        }
    }
    return {};
}
