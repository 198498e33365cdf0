// qvgen4ctl: the generator model from the command line, for scripts, labs and CI.
#include "QvCtlArgs.h"
#include "QvCtlRun.h"
#include "QvCtlText.h"
#include "QvLanguage.h"
#include "QvModelMessages.h"
#include "QvScpiServer.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    TQvCtlRequest req;
    try {
        req = QvCtlParseArgs(args);
    } catch (const EQvCtlUsage& e) {
        std::cerr << "qvgen4ctl: " << e.what() << '\n';
        return QvCtlExitUsage;
    }
    // The model's messages in the language asked for, else the system's. The tool's own texts
    // are English.
    TQvTranslations texts;
    const TQvLanguage language = req.Language.empty()
                                     ? QvSystemLanguage()
                                     : QvChooseLanguage(QString::fromStdString(req.Language));
    if (language != TQvLanguage::Russian) {
        if (!texts.Load(language)) {
            std::cerr << "qvgen4ctl: translation '" << QvLanguageName(language).toStdString()
                      << "' not found in "
                      << QvTranslationDirs().join(QStringLiteral(", ")).toStdString() << '\n';
        }
        QvCtlSetTextTranslator(
            [](const std::string& Message) { return QvModelMessageText(Message); });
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
        std::cerr << "qvgen4ctl: " << QvCtlModelText(e.what()) << '\n';
        return QvCtlExitFailure;
    }
}
