// The help in both languages: every Russian page has an English page of the same build (links,
// anchors, headings, lists and tables), the language follows the system or the start-up's choice,
// and F1 in the window opens the page in the window's language.
#include "QvApplication.h"
#include "QvDataDir.h"
#include "QvGen4Timer.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// The build names this directory in QV_HELP_SOURCE_DIR. The Russian pages sit directly in it and
// the English pages sit in its "en" subdirectory.
const QString HelpSource = QStringLiteral(QV_HELP_SOURCE_DIR);

QString ReadText(const QString& Path) {
    QFile f(Path);
    // A page that cannot be opened reads as an empty string. The test then fails on the lang check
    // with that page's name instead of crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The skeleton of a page: its block elements and links in order, each with the attributes that
// other pages or the program rely on. Words do not appear in it, so both languages must match.
QStringList Skeleton(const QString& Html) {
    // Closing tags such as "</p>" and comments such as "<!--" are not matched, because a letter or
    // digit must follow "<". Only opening and self-contained tags enter the skeleton.
    static const QRegularExpression tag(QStringLiteral("<([a-zA-Z0-9]+)([^>]*)>"));
    // Only double-quoted values are picked up. Other attributes, such as class or style, may
    // differ between the languages.
    static const QRegularExpression attr(QStringLiteral("\\b(id|name|href|src)=\"([^\"]*)\""));
    static const QStringList kept = {
        QStringLiteral("nav"),   QStringLiteral("h1"),  QStringLiteral("h2"),  QStringLiteral("h3"),
        QStringLiteral("p"),     QStringLiteral("ul"),  QStringLiteral("ol"),  QStringLiteral("li"),
        QStringLiteral("table"), QStringLiteral("tr"),  QStringLiteral("th"),  QStringLiteral("td"),
        QStringLiteral("a"),     QStringLiteral("img"), QStringLiteral("code")};
    QStringList out;
    for (auto m = tag.globalMatch(Html); m.hasNext();) {
        const auto t = m.next();
        // For example, `<a href="carrier.html#freq" class="x">` becomes "a
        // href=carrier.html#freq". Its text and its class are dropped.
        QString item = t.captured(1).toLower();
        const QString attributes = t.captured(2);
        for (auto a = attr.globalMatch(attributes); a.hasNext();) {
            const auto v = a.next();
            item += QLatin1Char(' ') + v.captured(1) + QLatin1Char('=') + v.captured(2);
        }
        // A tag outside the kept list still counts when it carries one of the four attributes, so
        // `<div id="x">` gives "div id=x". A bare `<span>` is dropped because its item never gets
        // an '='.
        if (kept.contains(t.captured(1).toLower()) || item.contains(QLatin1Char('='))) {
            out << item;
        }
    }
    return out;
}

// The program on the virtual instrument with a temporary INI file, the shipped help pages and
// a recorder in place of the browser.
struct TProgram {
    // This directory holds only the INI file. Members are destroyed in reverse order, so it goes
    // last, after the window and the data module.
    QTemporaryDir Dir;
    // Every URL the program asks to open is kept here in order, and no browser starts. F1 checks
    // read the newest entry.
    std::vector<QUrl> Opened;
    std::unique_ptr<TDMmain> DM;
    std::unique_ptr<TfrmMain> Main;

    TProgram() {
        TDMmainSetup setup;
        setup.IniPath = Dir.filePath(QStringLiteral("QvVantor.ini"));
        setup.DeviceOverride = TQvDevice::Virtual;
        setup.HelpDir = HelpSource;
        setup.TickFactory = [] { return std::make_unique<TQvGen4ManualTicks>(); };
        setup.TimerFactory = TQvGen4ManualTimer::Factory();
        setup.OpenUrl = [this](const QUrl& Url) {
            Opened.push_back(Url);
            // Returning true tells the program that the page did open.
            return true;
        };
        DM = std::make_unique<TDMmain>(std::move(setup));
        Main = std::make_unique<TfrmMain>(*DM);
        Main->show();
        QApplication::setActiveWindow(Main.get());
        // Without an active window, the F1 clicks would not reach the focused field, so the whole
        // run stops here.
        if (!QTest::qWaitForWindowActive(Main.get())) {
            qFatal("the main window does not become active");
        }
    }
    // The window is built on a reference to *DM, so it has to go first.
    ~TProgram() {
        Main.reset();
        DM.reset();
    }
};

// The locale variables of a run, restored afterwards.
struct TLocaleEnv {
    // The order here matches Set's parameters and the Saved entries.
    const std::vector<QByteArray> Names = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<QByteArray> Saved;
    TLocaleEnv() {
        for (const QByteArray& n : Names) {
            // An unset variable and an empty one are both saved as empty. On restore, both end up
            // unset, because of how Set treats empty values.
            Saved.push_back(qgetenv(n.constData()));
        }
    }
    void Set(const QByteArray& All, const QByteArray& Messages, const QByteArray& Lang) const {
        const QByteArray values[] = {All, Messages, Lang};
        for (std::size_t i = 0; i < Names.size(); ++i) {
            // An empty value removes the variable instead of setting it to "". This lets the
            // "nothing set" row run with none of the three variables present.
            if (values[i].isEmpty()) {
                qunsetenv(Names[i].constData());
            } else {
                qputenv(Names[i].constData(), values[i]);
            }
        }
    }
    ~TLocaleEnv() {
        Set(Saved[0], Saved[1], Saved[2]);
        // Clearing the start-up's choice leaves the next test to the system locale again.
        QvSetUiLanguage(QString());
    }
};

} // namespace

class TestHelpLanguages : public QObject {
    Q_OBJECT
private slots:
    void EveryPageHasItsEnglishTwin();
    void LanguageFromSystemOrStartUp_data();
    void LanguageFromSystemOrStartUp();
    void MissingTranslationFallsBackToRussian();
    void F1OpensThePageInTheWindowsLanguage();
};

void TestHelpLanguages::EveryPageHasItsEnglishTwin() {
    const QDir ru(HelpSource);
    const QDir en(ru.filePath(QStringLiteral("en")));
    // The list is sorted by name, so the two directories can be compared as plain lists.
    const QStringList ruPages = ru.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QVERIFY(ruPages.contains(QStringLiteral("index.html")));
    // No English page without a Russian one either: the Russian help is the source.
    QCOMPARE(en.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name), ruPages);
    // Any Cyrillic letter in an English page counts as text left untranslated. The message names
    // the first such letter.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const QString& page : ruPages) {
        const QString ruText = ReadText(ru.filePath(page));
        const QString enText = ReadText(en.filePath(page));
        // The page must literally contain `<html lang="en">`, with that exact quoting and spacing.
        QVERIFY2(enText.contains(QStringLiteral("<html lang=\"en\">")), qPrintable(page));
        QVERIFY2(!cyrillic.match(enText).hasMatch(),
                 qPrintable(page + QStringLiteral(": untranslated text: ") +
                            cyrillic.match(enText).captured()));
        // Links, anchors, headings, lists and tables must appear in the same order with the same
        // attribute values. Only the words between the tags may differ.
        QCOMPARE(Skeleton(enText), Skeleton(ruText));
        // Every page a link names is there in English as well.
        for (const QString& item : Skeleton(enText)) {
            // A target containing ':' has a scheme, as in "https:" or "mailto:". Such targets lie
            // outside the help and are not looked up.
            if (item.startsWith(QLatin1String("a href=")) && !item.contains(QLatin1Char(':'))) {
                // mid(7) drops "a href=". For example, "carrier.html#freq" becomes "carrier.html",
                // and "#top" becomes empty, meaning a place on the same page.
                const QString target = item.mid(7).section(QLatin1Char('#'), 0, 0);
                QVERIFY2(target.isEmpty() || en.exists(target), qPrintable(page + " → " + target));
            }
        }
    }
}

void TestHelpLanguages::LanguageFromSystemOrStartUp_data() {
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English system")
        << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << QString() << "en";
    QTest::newRow("Russian system")
        << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << QString() << "ru";
    // With no locale at all, and likewise for the C locale, the language is Russian.
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << QString()
                                 << "ru";
    // The untranslated texts are the Russian ones.
    QTest::newRow("C locale") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << QString()
                              << "ru";
    // LC_MESSAGES wins over LANG. In the next row, LC_ALL wins over both.
    QTest::newRow("messages over LANG") << QByteArray() << QByteArray("en_GB.UTF-8")
                                        << QByteArray("ru_RU.UTF-8") << QString() << "en";
    QTest::newRow("LC_ALL over all") << QByteArray("ru_RU.UTF-8") << QByteArray("en_GB.UTF-8")
                                     << QByteArray("en_US.UTF-8") << QString() << "ru";
    QTest::newRow("start-up's choice over the system")
        << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << "en"
        << "en";
    QTest::newRow("start-up's Russian on an English system")
        << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << "ru"
        << "ru";
}

void TestHelpLanguages::LanguageFromSystemOrStartUp() {
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, messages);
    QFETCH(QByteArray, lang);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    TLocaleEnv env;
    env.Set(all, messages, lang);
    // An empty choice leaves the decision to the variables just set.
    QvSetUiLanguage(chosen);
    QCOMPARE(QvUiLanguage(), expected);
}

void TestHelpLanguages::MissingTranslationFallsBackToRussian() {
    QTemporaryDir dir;
    const QDir help(dir.path());
    QVERIFY(help.mkdir(QStringLiteral("en")));
    // The files are left empty because only their presence matters. carrier.html has no English
    // copy.
    for (const char* page : {"index.html", "carrier.html", "en/index.html"}) {
        QFile f(help.filePath(QString::fromLatin1(page)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    struct TCase {
        const char* Page;
        const char* Language;
        const char* Expected;
    };
    // English is used only where the English file exists. Otherwise, and for "ru", an empty
    // language or an unknown one such as "de", the top-level Russian file is returned.
    for (const TCase& c :
         {TCase{"index.html", "en", "en/index.html"}, TCase{"carrier.html", "en", "carrier.html"},
          TCase{"index.html", "ru", "index.html"}, TCase{"index.html", "", "index.html"},
          TCase{"index.html", "de", "index.html"}}) {
        QCOMPARE(
            QvHelpFile(help.path(), QString::fromLatin1(c.Page), QString::fromLatin1(c.Language)),
            help.filePath(QString::fromLatin1(c.Expected)));
    }
}

void TestHelpLanguages::F1OpensThePageInTheWindowsLanguage() {
    TLocaleEnv env;
    // This is an English system with no start-up choice, so the window starts in English.
    env.Set({}, {}, "en_US.UTF-8");
    TProgram p;
    const auto pressF1 = [&p](QWidget* On) {
        On->setFocus();
        QTest::keyClick(On, Qt::Key_F1);
        // If a press opens nothing, the previous URL comes back. The count check at the end
        // catches that case.
        return p.Opened.empty() ? QString() : p.Opened.back().toLocalFile();
    };
    const QDir help(HelpSource);
    // The page follows the focused control: the frequency field opens the carrier page, and the
    // update button opens the main window's page.
    QCOMPARE(pressF1(p.Main->frameChA->edtFreq), help.filePath(QStringLiteral("en/carrier.html")));
    QCOMPARE(pressF1(p.Main->btnGenUpdate), help.filePath(QStringLiteral("en/mainwindow.html")));
    // The path is checked to exist on disk, not just to be well formed.
    QVERIFY(QFileInfo::exists(p.Opened.back().toLocalFile()));
    // The window in Russian on the same system opens the Russian pages.
    QvSetUiLanguage(QStringLiteral("ru"));
    QCOMPARE(pressF1(p.Main->frameChA->edtFreq), help.filePath(QStringLiteral("carrier.html")));
    // Three presses must have produced exactly three openings, one each.
    QCOMPARE(p.Opened.size(), std::size_t{3});
}

int main(int argc, char** argv) {
    // The program's own application class is created before the test object, and then every
    // private slot runs in declaration order.
    TQvApplication app(argc, argv);
    TestHelpLanguages tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "TestHelpLanguages.moc"
