// qvgen4ctl: the generator model from the command line, for scripts, labs and CI.
#include "QvCtlArgs.h"
#include "QvCtlRun.h"
#include "QvCtlTexts.h"
#include "QvGen4ShownText.h"
#include "QvLanguage.h"
#include "QvModelMessages.h"
#include "QvScpiServer.h"

#include <exception>
#include <iostream>
#include <optional>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    TQvCtlRequest req;
    std::optional<TQvText> usage;
    try {
        req = QvCtlParseArgs(args);
    } catch (const EQvCtlUsage& e) {
        usage = e.Reason(); // shown once the language is known
    }
    // The language asked for, else the system's: the tool's own texts come in Russian from its
    // own catalogue (they are written in English), the model's messages in English from the
    // program's (they are thrown in Russian).
    const std::string asked = QvCtlLanguageArg(args);
    const TQvLanguage language =
        asked.empty() ? QvSystemLanguage() : QvChooseLanguage(QString::fromStdString(asked));
    TQvTranslations texts;
    if (!texts.Load(language, QvTranslationDirs(),
                    language == TQvLanguage::Russian ? QvToolCatalogue : QvProgramCatalogue)) {
        std::cerr << "qvgen4ctl: "
                  << QvCtlText(QvCtlTexts::NoTranslation,
                               {QvLanguageName(language).toStdString(),
                                QvTranslationDirs().join(QStringLiteral(", ")).toStdString()})
                         .Shown()
                  << '\n';
    }
    if (language != TQvLanguage::Russian) {
        QvGen4SetTextTranslator(
            [](const std::string& Message) { return QvModelMessageText(Message); });
    }
    if (usage) {
        std::cerr << "qvgen4ctl: " << usage->Shown() << '\n';
        return QvCtlExitUsage;
    }
    if (req.Help) {
        std::cout << QvCtlHelpText();
        return QvCtlExitOk;
    }
    if (req.DeviceWords) {
        for (const std::string& word : QvCtlDeviceWords()) {
            std::cout << word << '\n';
        }
        return QvCtlExitOk;
    }
    try {
        const int rc = req.Command == TQvCtlCommand::Serve ? QvCtlServe(req, std::cout, std::cerr)
                                                           : QvCtlRun(req, std::cout, std::cerr);
        std::cout.flush();
        return rc;
    } catch (const std::exception& e) {
        std::cerr << "qvgen4ctl: " << QvGen4ShownText(e.what()) << '\n';
        return QvCtlExitFailure;
    }
}
