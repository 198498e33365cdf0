// The language the program and the tool speak, and the translations that make it so. Russian is
// the language of the program's source texts; English comes from translations/qvvantor_en.ts,
// built to qvvantor_en.qm and found like the help pages: beside the program or in
// ../share/qvvantor. The tool's own texts are written in English; their Russian comes from
// translations/qvgen4ctl_ru.ts, found the same way.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QCoreApplication;
class QTranslator;

enum class TQvLanguage { Russian, English };

// "ru" or "en"; nothing for anything else ("auto" included).
std::optional<TQvLanguage> QvLanguageFromName(const QString& Name);
// The short name of Language ("ru", "en").
QString QvLanguageName(TQvLanguage Language);
// The language of a POSIX locale name (LC_ALL, LC_MESSAGES, LANG): Russian for a Russian, empty,
// "C" or "POSIX" locale, English for any other language.
TQvLanguage QvLanguageOfLocale(const QString& Locale);
// The system's: the first of LC_ALL, LC_MESSAGES and LANG that is set decides.
TQvLanguage QvSystemLanguage();
// The language of a setting: "ru", "en", or "auto" (and anything else) for the system's.
TQvLanguage QvChooseLanguage(const QString& Setting);

// The folders searched, in order, for the translations: translations/ beside the running program,
// then ../share/qvvantor/translations.
QStringList QvTranslationDirs();

// A catalogue of translations: the files Name_<language>.qm, one for each language but the one
// its sources are written in.
struct TQvCatalogue {
    const char* Name;
    TQvLanguage Source;
};
// The program's texts and the model's messages (qvvantor_en.ts), written in Russian.
inline constexpr TQvCatalogue QvProgramCatalogue{"qvvantor", TQvLanguage::Russian};
// qvgen4ctl's own messages and help (qvgen4ctl_ru.ts), written in English.
inline constexpr TQvCatalogue QvToolCatalogue{"qvgen4ctl", TQvLanguage::English};

// The loaded translations of one language. The first one loaded becomes the one the model's
// messages are translated with (QvTr, QvModelMessageText).
class TQvTranslations {
public:
    TQvTranslations();
    ~TQvTranslations();
    TQvTranslations(const TQvTranslations&) = delete;
    TQvTranslations& operator=(const TQvTranslations&) = delete;

    // Loads Catalogue's translation into Language (by default the program's) and, for Russian,
    // Qt's own texts (standard buttons). Catalogue's source language needs no file of it; false
    // when its translation was needed and not found.
    bool Load(TQvLanguage Language, const QStringList& Dirs = QvTranslationDirs(),
              const TQvCatalogue& Catalogue = QvProgramCatalogue);
    // Installs them on the application, so that every tr() uses them.
    void Install(QCoreApplication& App);
    // The folder the catalogue's translation came from; empty for its source language or when
    // none was found.
    QString Dir() const { return FDir; }

private:
    std::vector<std::unique_ptr<QTranslator>> FTranslators;
    QString FDir;
};

// Text translated by the loaded translations (the application need not exist); Text itself when
// there are none or they lack it.
QString QvTr(const char* Context, const char* Text);
