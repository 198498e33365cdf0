#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4Messages.h"
#include "QvGen4ShownText.h"
#include "QvGen4StartValues.h"
#include "QvInstrumentTexts.h"
#include "QvLanguage.h"
#include "QvLinkTexts.h"
#include "QvModelMessages.h"
#include "QvVirtualInstrument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <span>

namespace {

const QRegularExpression Cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

std::set<QString> Fields(const QString& Text) {
    std::set<QString> out;
    auto it = QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(Text);
    while (it.hasNext()) {
        out.insert(it.next().captured());
    }
    return out;
}

QString English(const QString& Message) {
    static QTranslator en;
    static const bool loaded = en.load(QStringLiteral("qvvantor_en"), QStringLiteral(QV_QM_DIR));
    EXPECT_TRUE(loaded);
    return QvModelMessageText(
        Message, [](const char* Template) { return en.translate("QvGen4", Template); });
}

} // namespace

// The lists of texts the model, the virtual instrument and the links give, each with its context
// and the file that holds it.
struct TTextList {
    const char* Context;
    std::span<const char* const> Texts;
    const char* Dir;
    const char* File;
    const char* AlsoMarked = ""; // a file whose few texts are marked where they stand
};
const TTextList TextLists[] = {
    {"QvGen4", QvGen4Texts, QV_GENERATOR_DIR, "QvGen4Messages.h"},
    {"QvInstrument", QvInstrumentTexts, QV_INSTRUMENT_DIR, "QvInstrumentTexts.h"},
    {"QvLink", QvLinkTexts, QV_LINK_DIR, "QvLinkTexts.h", "QvDevices.cpp"},
};

// Every text of the lists has an English translation with the same fields; a piece appended to a
// line keeps its leading ", " or " ".
TEST(ModelMessages, EveryTemplateHasAnEnglishTranslation) {
    QTranslator en;
    ASSERT_TRUE(en.load(QStringLiteral("qvvantor_en"), QStringLiteral(QV_QM_DIR)));
    for (const TTextList& list : TextLists) {
        for (const char* t : list.Texts) {
            const QString source = QString::fromUtf8(t);
            const QString english = en.translate(list.Context, t);
            EXPECT_FALSE(english.isEmpty()) << t
                                            << ": no translation (run the qvvantor_lupdate target "
                                               "and translate translations/qvvantor_en.ts)";
            EXPECT_FALSE(english.contains(Cyrillic)) << t << " -> " << english.toStdString();
            EXPECT_EQ(Fields(source), Fields(english)) << t << " -> " << english.toStdString();
            for (const char* start : {", ", " "}) {
                EXPECT_EQ(source.startsWith(QLatin1String(start)),
                          english.startsWith(QLatin1String(start)))
                    << t << " -> " << english.toStdString();
            }
        }
    }
}

// The model, the instrument and the links give no Russian text outside their lists: a new message
// written straight into the code would reach the operator untranslated.
TEST(ModelMessages, SourcesHoldNoRussianOutsideTheLists) {
    // Comments out, then every string literal (raw ones too).
    const QRegularExpression comment(QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression literal(QStringLiteral(R"re(R"\((.*?)\)"|"((?:[^"\\\n]|\\.)*)")re"),
                                     QRegularExpression::DotMatchesEverythingOption);
    for (const TTextList& list : TextLists) {
        const QDir dir(QString::fromUtf8(list.Dir));
        const QStringList files =
            dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        ASSERT_FALSE(files.isEmpty()) << list.Dir;
        for (const QString& name : files) {
            if (name == QLatin1String(list.File) || name == QLatin1String(list.AlsoMarked)) {
                continue;
            }
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(f.readAll()).remove(comment);
            auto it = literal.globalMatch(code);
            while (it.hasNext()) {
                const auto m = it.next();
                EXPECT_FALSE(m.captured().contains(Cyrillic))
                    << name.toStdString() << ": " << m.captured().toStdString() << " (put it in "
                    << list.File << ")";
            }
        }
    }
}

// Messages put together from several texts come out whole in English, their fields kept.
TEST(ModelMessages, ComposedMessagesTranslateWithTheirFields) {
    struct TCase {
        std::string Russian;
        const char* English;
    } cases[] = {
        {QvGen4Message(QvGen4Text::ClockNotSet,
                       {QvGen4Message(QvGen4Text::FreqScaleRange, {"4", "20"})}),
         "The generator clock is not set. The reference frequency multiplier must be from 4 to 20"},
        {QvGen4Message(QvGen4Text::FileBadValueAllowed,
                       {"1e+308", "ChA.Frequency", QvGen4Text::RangeCarrierFreq}),
         "The generator settings file is damaged: invalid value 1e+308 of field ChA.Frequency "
         "(allowed: from 400 to 200000 kHz)"},
        {QvGen4Message(
             QvGen4Text::FileBadValueAllowed,
             {"3000", "ChB.LFM.FreqTop", QvGen4Message(QvGen4Text::RangeSweepTop, {"3500,5"})}),
         "The generator settings file is damaged: invalid value 3000 of field ChB.LFM.FreqTop "
         "(allowed: from the carrier (3500,5) to 200000 kHz)"},
        {QvGen4Message(QvGen4Text::FileBadValue, {"7", "ChA.Mode"}),
         "The generator settings file is damaged: invalid value 7 of field ChA.Mode"},
        {QvGen4Text::WriteCommand, "Error writing a command to FTPort"},
        // Not the model's: as it stands.
        {"Файл «x.qvg» не найден", "Файл «x.qvg» не найден"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(English(QString::fromStdString(c.Russian)).toStdString(), c.English) << c.Russian;
    }
}

// A message the model really throws, and the same text with no translation loaded.
TEST(ModelMessages, ThrownMessageInEnglishAndUnchangedWithoutTranslation) {
    TQvGen4 gen(nullptr, nullptr);
    std::vector<std::uint8_t> record = gen.SaveToBytes();
    record.resize(100);
    try {
        gen.LoadFromBytes(record);
        FAIL() << "a cut record loaded";
    } catch (const EQvGen4InOutError& e) {
        EXPECT_EQ(English(QString::fromUtf8(e.what())).toStdString(),
                  "The generator settings file is damaged: the record ends after 100 of 475 bytes");
        EXPECT_EQ(QvModelMessageText(std::string(e.what())), e.what());
    }
}

TEST(Language, LocaleAndSettingChooseIt) {
    const std::pair<const char*, TQvLanguage> locales[] = {
        {"ru_RU.UTF-8", TQvLanguage::Russian}, {"ru", TQvLanguage::Russian},
        {"C", TQvLanguage::Russian},           {"C.UTF-8", TQvLanguage::Russian},
        {"POSIX", TQvLanguage::Russian},       {"", TQvLanguage::Russian},
        {"en_US.UTF-8", TQvLanguage::English}, {"en_GB", TQvLanguage::English},
        {"de_DE@euro", TQvLanguage::English},
    };
    for (const auto& [locale, language] : locales) {
        EXPECT_EQ(QvLanguageOfLocale(QString::fromLatin1(locale)), language) << locale;
    }
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; the setting wins over all.
    const auto keep = [](const char* Name) {
        const char* v = std::getenv(Name);
        return std::make_pair(Name, v ? std::optional<std::string>(v) : std::nullopt);
    };
    const auto saved = {keep("LC_ALL"), keep("LC_MESSAGES"), keep("LANG")};
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(QvSystemLanguage(), TQvLanguage::English);
    EXPECT_EQ(QvChooseLanguage(QStringLiteral("auto")), TQvLanguage::English);
    EXPECT_EQ(QvChooseLanguage(QStringLiteral("ru")), TQvLanguage::Russian);
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(QvSystemLanguage(), TQvLanguage::Russian);
    EXPECT_EQ(QvChooseLanguage(QStringLiteral("en")), TQvLanguage::English);
    for (const auto& [name, value] : saved) {
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
}

// The translation is found in the folders searched, and a missing one is reported.
TEST(Language, TranslationsLoadFromTheDataFolders) {
    TQvTranslations english;
    EXPECT_TRUE(english.Load(TQvLanguage::English,
                             {QStringLiteral("/nonexistent"), QStringLiteral(QV_QM_DIR)}));
    EXPECT_EQ(english.Dir(), QStringLiteral(QV_QM_DIR));
    EXPECT_EQ(QvTr("TfrmOptions", "Параметры"), QStringLiteral("Options"));
    EXPECT_EQ(QvModelMessageText(std::string(QvGen4Text::FileOpen)), "Error opening the file");
    TQvTranslations none;
    EXPECT_FALSE(none.Load(TQvLanguage::English, {QStringLiteral("/nonexistent")}));
    TQvTranslations russian;
    EXPECT_TRUE(russian.Load(TQvLanguage::Russian, {}));
    EXPECT_EQ(QvTr("TfrmOptions", "Параметры"), QStringLiteral("Параметры"));
}

// The tool's own catalogue goes the other way: its texts are English, Russian is the translation.
TEST(Language, TheToolsCatalogueTranslatesItsEnglishTextsToRussian) {
    TQvTranslations russian;
    EXPECT_TRUE(russian.Load(TQvLanguage::Russian,
                             {QStringLiteral("/nonexistent"), QStringLiteral(QV_QM_DIR)},
                             QvToolCatalogue));
    EXPECT_EQ(russian.Dir(), QStringLiteral(QV_QM_DIR));
    const TQvText unknown("qvgen4ctl", "unknown path '%1'", {std::string("ChZ.Mode")});
    EXPECT_EQ(unknown.Shown(), "неизвестный путь «ChZ.Mode»");
    EXPECT_EQ(unknown.Source(), "unknown path 'ChZ.Mode'");
    TQvTranslations missing;
    EXPECT_FALSE(
        missing.Load(TQvLanguage::Russian, {QStringLiteral("/nonexistent")}, QvToolCatalogue));
    // English is the catalogue's own language: nothing to load, the texts as written.
    TQvTranslations english;
    EXPECT_TRUE(english.Load(TQvLanguage::English, {}, QvToolCatalogue));
    EXPECT_EQ(english.Dir(), QString());
    EXPECT_EQ(unknown.Shown(), "unknown path 'ChZ.Mode'");
}

// The virtual instrument's monitor in English: texts nested in texts, pieces appended to a line,
// a protocol error and the bytes not shown; the same lines in Russian as the instrument writes
// them, and in Russian again once the translation is gone.
TEST(InstrumentLines, ShownInEnglishWithTheirFields) {
    TQvVirtualInstrument instr;
    instr.Open();
    std::vector<std::uint8_t> bytes = {
        0x81, 0x00, 0x00, 0x00, 0x00, 0x00, // tuning of the frequency from the ADC
        0x00, 0x86, 0x80, 0x02, 0x40, 0x00, // control: DDS RAM to frequency
        0x07, 0x32, 0x00, 0x01, 0x00, 0x00, // segment 0
        0x40, 0x00, 0x00, 0x00, 0x00, 0x00, // segment 0 selected
        0x30, 0x00, 0x14, 0x00, 0x00, 0x00, // a block of 20 bytes follows
    };
    bytes.resize(bytes.size() + 20, 0x11);
    bytes.insert(bytes.end(), {0x33, 0x00, 0xA3, 0xD7, 0x09, 0x00}); // no such code
    std::uint32_t taken = 0;
    ASSERT_EQ(instr.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), taken), FT_OK);
    std::vector<std::string> russian;
    for (const TQvMonitorLine& line : instr.Monitor()) {
        russian.push_back(line.ToString());
    }
    const std::vector<std::string> expectRussian = {
        "A | Подстройка частоты, масштаб 0 (±47,684 Гц) от АЦП | 81 00 00 00 00 00",
        "A | Управление 0x86 0x80: ОЗУ ЦВС → частота, без перебора символов | 00 86 80 02 40 00",
        "A | Сегмент 0 ОЗУ ЦВС: шаг 50 × 10 нс, слова 0–1, символ (1000 нс) | 07 32 00 01 00 00",
        "A | Выбор сегмента ОЗУ ЦВС: 0 | 40 00 00 00 00 00",
        "A | Заголовок блока ОЗУ ЦВС: 20 байт в сегмент 0 (с слова 0) | 30 00 14 00 00 00",
        "A | Блок ОЗУ ЦВС: 5 слов с адреса 0, первое 0x11111111 | 11 11 11 11 11 11 11 11 11 11 "
        "11 11 11 11 11 11 … (20 байт)",
        "— | ОШИБКА ПРОТОКОЛА: неизвестный код 0x33 | 33 00 A3 D7 09 00",
    };
    EXPECT_EQ(russian, expectRussian);
    const std::vector<std::string> expectEnglish = {
        "A | Tuning of frequency, scale 0 (±47.684 Hz) from the ADC | 81 00 00 00 00 00",
        "A | Control 0x86 0x80: DDS RAM → frequency, no symbol stepping | 00 86 80 02 40 00",
        "A | DDS RAM segment 0: step 50 × 10 ns, words 0–1, symbol (1000 ns) | 07 32 00 01 00 00",
        "A | DDS RAM segment selected: 0 | 40 00 00 00 00 00",
        "A | DDS RAM block header: 20 bytes into segment 0 (from word 0) | 30 00 14 00 00 00",
        "A | DDS RAM block: 5 words from address 0, first 0x11111111 | 11 11 11 11 11 11 11 11 11 "
        "11 11 11 11 11 11 11 … (20 bytes)",
        "— | PROTOCOL ERROR: unknown code 0x33 | 33 00 A3 D7 09 00",
    };
    {
        TQvTranslations english;
        ASSERT_TRUE(english.Load(TQvLanguage::English, {QStringLiteral(QV_QM_DIR)}));
        EXPECT_EQ(instr.MonitorText(), expectEnglish);
        ASSERT_EQ(instr.ProtocolErrors().size(), 1U);
        EXPECT_EQ(instr.ProtocolErrors().front().Reason, "неизвестный код 0x33");
        EXPECT_EQ(instr.ProtocolErrors().front().Why.Shown(), "unknown code 0x33");
    }
    EXPECT_EQ(instr.MonitorText(), expectRussian);
}
