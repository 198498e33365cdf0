/*
 * Locates the help pages and the language to open them in. QvHelpDir tries each folder of
 * QvDataDirs in order, and QvUiLanguage prefers the language set by QvSetUiLanguage over the
 * system's. QvHelpFile builds one path from a help folder, a page and a language.
 */
#include "QvDataDir.h"

#include "QvLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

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

namespace {
// A function-local static starts out empty, and empty means the system's language decides.
QString& ChosenUiLanguage() {
    static QString language;
    return language;
}
} // namespace

QString QvUiLanguage() {
    if (!ChosenUiLanguage().isEmpty()) {
        return ChosenUiLanguage();
    }
    // The same rule as the translations': LC_ALL, LC_MESSAGES, LANG.
    return QvLanguageName(QvSystemLanguage());
}

void QvSetUiLanguage(const QString& Language) {
    ChosenUiLanguage() = Language;
}

QString QvHelpFile(const QString& HelpDir, const QString& Page, const QString& Language) {
    const QDir dir(HelpDir);
    // Example: "en" with index.html tries help/en/index.html and falls back to help/index.html;
    // "ru" or an empty language goes straight to the help folder.
    if (!Language.isEmpty() && Language != QLatin1String("ru")) {
        const QString translated = dir.filePath(Language + QLatin1Char('/') + Page);
        if (QFileInfo::exists(translated)) {
            return translated;
        }
    }
    return dir.filePath(Page);
}
