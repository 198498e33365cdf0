/*
 * Chooses the operator's language and loads the translation files for it. QvChooseLanguage turns a
 * setting into a language, falling back on the environment's locale. TQvTranslations::Load
 * searches the QvTranslationDirs folders for the catalogue's file and adds Qt's own Russian texts,
 * then points the file-wide Current at its translators. QvTr reads Current even without an
 * application object, and Install hands the same translators to an application for tr().
 */
#include "QvLanguage.h"

#include "QvGen4ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

namespace {
// The translations the model's messages are translated with: the last set loaded.
const std::vector<std::unique_ptr<QTranslator>>* Current = nullptr;
} // namespace

std::optional<TQvLanguage> QvLanguageFromName(const QString& Name) {
    if (Name == QLatin1String("ru")) {
        return TQvLanguage::Russian;
    }
    if (Name == QLatin1String("en")) {
        return TQvLanguage::English;
    }
    return std::nullopt;
}

QString QvLanguageName(TQvLanguage Language) {
    return Language == TQvLanguage::English ? QStringLiteral("en") : QStringLiteral("ru");
}

TQvLanguage QvLanguageOfLocale(const QString& Locale) {
    // "ll_CC.codeset@modifier": only the language counts.
    const QString language = Locale.section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .section(QLatin1Char('@'), 0, 0);
    // For example "C.UTF-8" cuts down to "C" and "ru_RU.UTF-8" to "ru", both Russian, while
    // "en_US.UTF-8" gives "en", English.
    if (language.isEmpty() || language == QLatin1String("C") ||
        language == QLatin1String("POSIX") || language == QLatin1String("ru")) {
        return TQvLanguage::Russian;
    }
    return TQvLanguage::English;
}

TQvLanguage QvSystemLanguage() {
    // The first variable that is set and non-empty decides, even when its locale names no known
    // language; an empty value is passed over like an unset one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return QvLanguageOfLocale(QString::fromLocal8Bit(value));
        }
    }
    return TQvLanguage::Russian;
}

TQvLanguage QvChooseLanguage(const QString& Setting) {
    // value_or takes its argument by value, so the environment is read even when the setting names
    // a language.
    return QvLanguageFromName(Setting).value_or(QvSystemLanguage());
}

QStringList QvTranslationDirs() {
    // The running program's folder, also for the tool, which has no application object.
    const QDir exeDir =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absoluteDir();
    // With the program at /usr/bin/qvvantor this gives /usr/bin/translations, then
    // /usr/share/qvvantor/translations once cleanPath folds the "..".
    return {
        QDir::cleanPath(exeDir.absoluteFilePath(QStringLiteral("translations"))),
        QDir::cleanPath(exeDir.absoluteFilePath(QStringLiteral("../share/qvvantor/translations")))};
}

TQvTranslations::TQvTranslations() = default;

TQvTranslations::~TQvTranslations() {
    // Current is cleared only while it still points at this object's translators, so destroying an
    // older set leaves a later one in use.
    if (Current == &FTranslators) {
        Current = nullptr;
    }
}

bool TQvTranslations::Load(TQvLanguage Language, const QStringList& Dirs,
                           const TQvCatalogue& Catalogue) {
    bool found = true;
    // The catalogue's source language needs no file, so found stays true; otherwise the first
    // folder holding, e.g., "qvvantor_en" wins and the rest are not searched.
    if (Language != Catalogue.Source) {
        found = false;
        const QString name =
            QString::fromUtf8(Catalogue.Name) + QLatin1Char('_') + QvLanguageName(Language);
        for (const QString& dir : Dirs) {
            auto own = std::make_unique<QTranslator>();
            if (own->load(name, dir)) {
                FTranslators.push_back(std::move(own));
                FDir = dir;
                found = true;
                break;
            }
        }
    }
    // Qt's own buttons and dialogs ("Да", "Нет", "Сохранить"); English is Qt's source language.
    // Without Qt's translations installed they stay English.
    if (Language == TQvLanguage::Russian) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            FTranslators.push_back(std::move(qt));
        }
    }
    // Each Load call makes this object's translators the current ones, replacing any set another
    // object loaded before.
    Current = &FTranslators;
    // The texts put together from templates (the virtual instrument's lines, the tool's messages)
    // are translated template by template, with these translations.
    QvGen4SetTemplateLookup([](const char* Context, const char* Template) {
        return QvTr(Context, Template).toStdString();
    });
    return found;
}

void TQvTranslations::Install(QCoreApplication& App) {
    for (const auto& t : FTranslators) {
        App.installTranslator(t.get());
    }
}

QString QvTr(const char* Context, const char* Text) {
    if (Current) {
        for (const auto& t : *Current) {
            // Translators are asked in the order loaded, the catalogue's before Qt's; an empty
            // answer means this one lacks the text.
            QString s = t->translate(Context, Text);
            if (!s.isEmpty()) {
                return s;
            }
        }
    }
    return QString::fromUtf8(Text);
}
