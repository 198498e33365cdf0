#include "QvVantorMain.h"

#include "DMmain.h"
#include "QvAppOptionsRepository.h"
#include "QvApplication.h"
#include "QvBackgroundStep.h"
#include "QvDataDir.h"
#include "QvLanguage.h"
#include "QvQuitSignals.h"
#include "QvStyle.h"
#include "frmMain.h"

#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Common/Language of the INI file at IniPath ("auto" when it has none).
QString LanguageOption(const QString& IniPath) {
    TQvAppOptionsRepository options;
    TQvAppOptionOwner owner; // after the repository: the option leaves it before it goes
    options.SetFileName(IniPath.toStdString());
    TQvAppStrOption* language = options.AddAppStrOption(owner, "Common", "Language", "auto");
    options.LoadOptions();
    return QString::fromStdString(language->Value());
}

} // namespace

TQvCommandLine ParseCommandLine(const QStringList& Args) {
    TQvCommandLine cl;
    // A request for help wins over anything else on the line, even what we do not understand.
    for (const QString& a : Args) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.Help = true;
            return cl;
        }
    }
    for (int i = 0; i < Args.size(); ++i) {
        const QString& a = Args[i];
        if (a == QLatin1String("--virtual")) {
            cl.Virtual = true;
        } else if (a == QLatin1String("--check-install")) {
            cl.CheckInstall = true;
        } else if (a == QLatin1String("--trace")) {
            if (i + 1 >= Args.size() || Args[i + 1].isEmpty()) {
                cl.Error = QvTr("QvVantorMain", "после --trace нужно имя файла");
                return cl;
            }
            cl.TracePath = Args[++i];
        } else if (a.startsWith(QLatin1String("--trace="))) {
            cl.TracePath = a.mid(8);
            if (cl.TracePath.isEmpty()) {
                cl.Error = QvTr("QvVantorMain", "после --trace нужно имя файла");
                return cl;
            }
        } else if (!a.startsWith(QLatin1Char('-')) && cl.SetUpFile.isEmpty()) {
            cl.SetUpFile = a;
        } else {
            cl.Error = QvTr("QvVantorMain", "неизвестный параметр: %1").arg(a);
            return cl;
        }
    }
    return cl;
}

QString CommandLineHelp() {
    return QvTr(
        "QvVantorMain",
        "Использование: qvvantor [--virtual] [--trace ФАЙЛ] [--check-install] [НАСТРОЙКИ.qvg]\n"
        "Программа управления генератором сигналов Сивалон Ж7-ТН4/90.\n"
        "\n"
        "  НАСТРОЙКИ.qvg  открыть файл настроек генератора (оба выхода выключены)\n"
        "  --virtual      работать с виртуальным генератором (только в этом запуске,\n"
        "                 файл QvVantor.ini не меняется)\n"
        "  --trace ФАЙЛ   дописывать в ФАЙЛ каждую запись в канал связи: одна строка\n"
        "                 на запись, байты шестнадцатеричными цифрами через пробел\n"
        "  --check-install\n"
        "                 открыть главное окно, напечатать папку страниц справки и\n"
        "                 выйти: код 0, если они найдены, иначе 1 (проверка установки)\n"
        "  -h, --help     показать эту справку и выйти\n");
}

int RunQvVantor(int argc, char** argv, const std::function<void(TfrmMain&)>& AfterStart) {
    // The help must work without a display, so it is answered before the toolkit starts.
    // The system's language already for the help and the command line's errors; the INI file,
    // which may choose another, is found once the application object knows its name.
    auto texts = std::make_unique<TQvTranslations>();
    texts->Load(QvSystemLanguage());

    QStringList rawArgs;
    for (int i = 1; i < argc; ++i) {
        rawArgs << QString::fromLocal8Bit(argv[i]);
    }
    if (ParseCommandLine(rawArgs).Help) {
        std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Fontconfig reads its configuration while the toolkit connects to the display.
    TQvBackgroundStep fontConfig(QvReadFontConfiguration);
    TQvApplication app(argc, argv);
    fontConfig.Wait();
    // The image plugins are indexed while the window is being built; declared after the
    // application object, so that it ends before it.
    TQvBackgroundStep imagePlugins(QvIndexImagePlugins);
    // One style everywhere, so that the panel colours show the same on every desktop.
    app.setStyle(new TQvStyle);
    // The windows' language, with Qt's own buttons and dialogs in it ("Да", "Нет").
    const TQvLanguage language = QvChooseLanguage(LanguageOption(TDMmain::DefaultIniPath()));
    texts = std::make_unique<TQvTranslations>();
    if (!texts->Load(language)) {
        std::fprintf(stderr, "qvvantor: translation \"%s\" not found in %s\n",
                     QvLanguageName(language).toLocal8Bit().constData(),
                     QvTranslationDirs().join(QStringLiteral(", ")).toLocal8Bit().constData());
    }
    texts->Install(app);
    QvSetUiLanguage(QvLanguageName(language)); // F1 opens the help in the same language
    QStringList args = app.arguments();
    args.removeFirst();
    const TQvCommandLine cl = ParseCommandLine(args);
    if (!cl.Error.isEmpty()) {
        std::fprintf(stderr, "qvvantor: %s\n%s", cl.Error.toLocal8Bit().constData(),
                     CommandLineHelp().toLocal8Bit().constData());
        return 2;
    }

    TDMmainSetup setup;
    if (cl.Virtual) {
        setup.DeviceOverride = TQvDevice::Virtual;
    }
    if (!cl.TracePath.isEmpty()) {
        setup.TraceLog = OpenTraceLog(cl.TracePath.toLocal8Bit().toStdString());
        if (!setup.TraceLog) {
            std::fprintf(stderr, "qvvantor: %s\n",
                         QvTr("QvVantorMain", "не удаётся открыть файл %1")
                             .arg(cl.TracePath)
                             .toLocal8Bit()
                             .constData());
            return 2;
        }
    }

    int rc = 0;
    // Created in this order and destroyed in the reverse one.
    std::unique_ptr<TDMmain> DMmain;
    std::unique_ptr<TfrmMain> frmMain;
    try {
        DMmain = std::make_unique<TDMmain>(std::move(setup));
        frmMain = std::make_unique<TfrmMain>(*DMmain);
        frmMain->show();
        if (cl.CheckInstall) {
            // After the first turn of the message loop, so the windows really came up.
            QTimer::singleShot(0, frmMain.get(), [&rc] {
                const QString help = QvHelpDir();
                if (help.isEmpty()) {
                    std::fprintf(stderr, "qvvantor: %s\n",
                                 QvTr("QvVantorMain", "страницы справки не найдены в %1")
                                     .arg(QvDataDirs().join(QStringLiteral(", ")))
                                     .toLocal8Bit()
                                     .constData());
                    rc = 1;
                } else {
                    std::printf("%s\n", help.toLocal8Bit().constData());
                }
                QCoreApplication::quit();
            });
        }
        // After the start-up connection, which waits for the window's first paint.
        if (!cl.SetUpFile.isEmpty()) {
            frmMain->WhenStarted([&] { frmMain->OpenSetUp(cl.SetUpFile); });
        }
        // SIGTERM, SIGINT and SIGHUP end the program as "Выход" does.
        TQvQuitSignals quitSignals([&] { frmMain->QuitBySignal(); });
        if (AfterStart) {
            frmMain->WhenStarted([&] { AfterStart(*frmMain); });
        }
        app.exec();
    } catch (...) {
        TQvApplication::ShowCurrentException();
    }
    frmMain.reset();
    DMmain.reset();
    return rc;
}
