// The set-up file rules without a window: the recent list, the file in use and its changed mark,
// the question before closing, and what a refused file leaves untouched.
#include "QvAppOptionsRepository.h"
#include "QvGen4Errors.h"
#include "QvGen4Fixture.h"
#include "QvGen4StartValues.h"
#include "QvSetUpFiles.h"
#include "QvSetUpSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QString App = QStringLiteral("Сивалон Ж7-ТН4/90");

// A connected generator, the INI options the program registers, and a session over them; what
// the session announces is recorded.
struct TSession {
    // Holds the INI file and every s<N>.qvg a test writes, and is removed with the fixture, so
    // each test starts with no recent list unless it passes an INI text.
    QTemporaryDir Dir;
    TGenOnRecorder Rec;
    TQvAppOptionsRepository Rep;
    TQvAppOptionOwner Owner;
    TQvSetUpSession::TOptions Options;
    std::unique_ptr<TQvSetUpSession> Session;
    QStringList Notices;
    // Each Loaded signal's two modes, in order; the open test expects the modes saved in the file,
    // even though both outputs end off.
    std::vector<std::pair<TQvGen4ModesCommon, TQvGen4ModesCommon>> Loaded;
    // StateChanges and RecentChanges only count, so a test takes a snapshot and checks how many
    // signals came after it.
    int StateChanges = 0;
    int RecentChanges = 0;

    // With an empty Ini no INI file exists before the options load.
    explicit TSession(const std::string& Ini = {}) {
        if (!Ini.empty()) {
            QFile f(IniPath());
            f.open(QIODevice::WriteOnly);
            f.write(Ini.data(), static_cast<qint64>(Ini.size()));
        }
        // The generator gets start values and is made active with auto update, then the link's
        // writes are cleared, so later checks of Rec.Lines() see only what the session sends.
        TQvGen4& gen = *Rec.Gen;
        QvGen4ApplyStartValues(gen);
        gen.SetAutoUpdate(true);
        gen.SetActive(true);
        Rec.Link->ClearWrites();
        // Options are registered and loaded before the session is built, in the same order
        // RecentOnDisk uses.
        Register(Rep, Owner, Options);
        Rep.LoadOptions();
        Session = std::make_unique<TQvSetUpSession>(gen, Options);
        // Connected after construction, so anything the constructor emits is not recorded.
        QObject::connect(Session.get(), &TQvSetUpSession::Notice,
                         [this](const QString& Text) { Notices << Text; });
        QObject::connect(
            Session.get(), &TQvSetUpSession::Loaded,
            [this](TQvGen4ModesCommon A, TQvGen4ModesCommon B) { Loaded.emplace_back(A, B); });
        QObject::connect(Session.get(), &TQvSetUpSession::StateChanged, [this] { ++StateChanges; });
        QObject::connect(Session.get(), &TQvSetUpSession::RecentFilesChanged,
                         [this] { ++RecentChanges; });
    }

    // The options as the data module registers them, on this session's INI file.
    void Register(TQvAppOptionsRepository& R, TQvAppOptionOwner& O,
                  TQvSetUpSession::TOptions& Opts) const {
        // The fixture's repository and RecentOnDisk's fresh one share this path; the file on disk
        // is the only link between them.
        R.SetFileName(IniPath().toStdString());
        // One string option per slot of RecentFiles, keys File1, File2 and on in section Recent;
        // the slot count is the list's length limit, which AtMostEight expects to be eight.
        for (std::size_t i = 0; i < Opts.RecentFiles.size(); ++i) {
            Opts.RecentFiles[i] =
                R.AddAppStrOption(O, "Recent", "File" + std::to_string(i + 1), "");
        }
        Opts.UseExtFreq = R.AddAppBoolOption(O, "Gen", "UseExtFreq", false);
        Opts.RefFreq = R.AddAppDblOption(O, "Gen", "RefFreq", 50);
        Opts.FreqScale = R.AddAppIntOption(O, "Gen", "FreqScale", 4);
    }
    // The recent list as a program started now would read it from the INI file.
    QStringList RecentOnDisk() const {
        // A fresh repository, owner and options, so nothing is shared with the live session.
        TQvAppOptionsRepository r;
        TQvAppOptionOwner o;
        TQvSetUpSession::TOptions opts;
        Register(r, o, opts);
        r.LoadOptions();
        // An unconnected generator, here only so that a session can be built to read the list.
        TQvGen4 gen;
        return TQvSetUpSession(gen, opts).RecentFiles();
    }

    QString IniPath() const { return Dir.filePath(QStringLiteral("QvVantor.ini")); }
    // File(3) is the full path of s3.qvg in Dir; notices name files by base name only.
    QString File(int N) const { return Dir.filePath(QStringLiteral("s%1.qvg").arg(N)); }
    TQvGen4& Gen() { return *Rec.Gen; }
};

// Steps: a positive number saves s<N>.qvg, a negative one deletes s<-N>.qvg, 0 checks the list
// for files gone (as at start-up).
struct TRecentCase {
    const char* Name;
    std::vector<int> Steps;
    std::vector<int> Expected; // the list, newest first, as file numbers
    // Tested by its first character: an empty text means no matching notice may appear.
    const char* Notice;        // what the status bar says of dropped files; empty: none
};
// Lets gtest print the case by its name instead of the struct's bytes.
void PrintTo(const TRecentCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class RecentFiles : public ::testing::TestWithParam<TRecentCase> {};

TEST_P(RecentFiles, KeepOrderLimitAndOnlyFilesThatExist) {
    const TRecentCase& c = GetParam();
    TSession s;
    for (int step : c.Steps) {
        if (step > 0) {
            s.Session->Save(s.File(step));
        } else if (step < 0) {
            // ASSERT stops the case if the file could not be removed, rather than comparing a list
            // built on a wrong premise.
            ASSERT_TRUE(QFile::remove(s.File(-step)));
        } else {
            s.Session->DropMissingRecentFiles();
        }
    }
    // Built from full paths, since RecentFiles holds paths.
    QStringList expected;
    for (int n : c.Expected) {
        expected << s.File(n);
    }
    EXPECT_EQ(s.Session->RecentFiles(), expected);
    // Written at once: a program started now reads the same list.
    EXPECT_EQ(s.RecentOnDisk(), expected);
    // Only notices containing this phrase count; the notice Save or Open may also emit is ignored.
    const QStringList dropped =
        s.Notices.filter(QStringLiteral("Файлы не найдены"), Qt::CaseSensitive);
    // Either no such notice, or exactly one equal to the case's text.
    EXPECT_EQ(dropped, *c.Notice ? QStringList{QString::fromUtf8(c.Notice)} : QStringList{});
}

// GoneDroppedOnSave: after 1, 2, 3 the list is 3, 2, 1; removing 2 and 1 then saving 4 gives 4, 3,
// with one notice naming s2 before s1. GoneThenSavedAgain: saving 1 recreates it, so nothing is
// dropped and it moves to the top.
INSTANTIATE_TEST_SUITE_P(
    Session, RecentFiles,
    ::testing::Values(
        TRecentCase{"NewestFirst", {1, 2, 3}, {3, 2, 1}, ""},
        TRecentCase{"AtMostEight", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10, 9, 8, 7, 6, 5, 4, 3}, ""},
        TRecentCase{"AgainMovesToTop", {1, 2, 3, 1}, {1, 3, 2}, ""},
        TRecentCase{"TopAgainStaysOnce", {1, 2, 2, 2}, {2, 1}, ""},
        TRecentCase{"GoneDroppedOnSave",
                    {1, 2, 3, -2, -1, 4},
                    {4, 3},
                    "Файлы не найдены и убраны из списка последних: s2.qvg, s1.qvg"},
        TRecentCase{"GoneDroppedOnCheck",
                    {1, 2, 3, -3, 0},
                    {2, 1},
                    "Файлы не найдены и убраны из списка последних: s3.qvg"},
        TRecentCase{"GoneThenSavedAgain", {1, 2, -1, 1}, {1, 2}, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// After the saves the list is s2, s1 and s2 is in use; opening the removed s1 drops it with one
// RecentFilesChanged, keeps s2 in use, writes nothing and emits no Loaded.
TEST(SetUpSession, RecentFileGoneIsDroppedInsteadOfOpened) {
    TSession s;
    s.Session->Save(s.File(1));
    s.Session->Save(s.File(2));
    ASSERT_TRUE(QFile::remove(s.File(1)));
    s.Rec.Link->ClearWrites();
    const int recent = s.RecentChanges;
    s.Session->OpenRecent(s.File(1));
    EXPECT_EQ(s.Session->RecentFiles(), QStringList{s.File(2)});
    EXPECT_EQ(s.RecentChanges, recent + 1);
    EXPECT_EQ(s.Session->File(), s.File(2));
    EXPECT_TRUE(s.Rec.Lines().empty());
    EXPECT_TRUE(s.Loaded.empty());
}

// The file is saved at 2500 Hz with modes (gen, IntModulation); the frequency and the clock option
// are then changed, so the checks below can only pass through Open.
TEST(SetUpSession, OpenAppliesTheFileWithOutputsOffInOneCycle) {
    TSession s;
    TQvGen4& gen = s.Gen();
    gen.ChA.Set_sinFrequency(2500);
    gen.ChB.SetMode(QGMdC_IntModulation);
    gen.ChA.SetMode(QGMdC_gen);
    s.Session->Save(s.File(1));
    gen.ChA.Set_sinFrequency(1000);
    s.Options.FreqScale->SetValue(7);
    s.Rec.Link->ClearWrites();

    s.Session->Open(s.File(1));
    ASSERT_EQ(s.Loaded.size(), 1u);
    // Loaded reports the file's modes while the outputs themselves are off.
    EXPECT_EQ(s.Loaded[0], std::make_pair(QGMdC_gen, QGMdC_IntModulation));
    EXPECT_EQ(gen.ChA.Frequency(), 2500.0);
    EXPECT_EQ(gen.ChA.Mode(), QGMdC_off);
    EXPECT_EQ(gen.ChB.Mode(), QGMdC_off);
    // One cycle: the reset and nothing else, since both outputs are off.
    EXPECT_EQ(s.Rec.Lines(), std::vector<std::string>{"F0 00 00 00 00 00"});
    // The file's clock is the clock options' from now on.
    EXPECT_EQ(s.Options.FreqScale->Value(), gen.FreqScale());
    EXPECT_EQ(s.Session->File(), s.File(1));
    EXPECT_FALSE(s.Session->Modified());
    EXPECT_EQ(s.Notices.back(), QStringLiteral("Открыт файл настроек: s1.qvg"));
}

// A file the model refuses: the message, and nothing else changes (the model, the instrument,
// the file in use, its changed mark, the recent list).
struct TRefusedCase {
    // Keep 100 cuts the good file short; the CutShort message gives 475 bytes, the length of the
    // file saved in this test.
    const char* Name;
    int Keep;            // bytes of a good file kept; -1: a foreign text; -2: no file
    const char* Message; // as thrown; the window's box ends it with a full stop
};
void PrintTo(const TRefusedCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class RefusedFile : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedFile, ChangesNothing) {
    const TRefusedCase& c = GetParam();
    TSession s;
    TQvGen4& gen = s.Gen();
    gen.ChA.SetMode(QGMdC_gen);
    s.Session->Save(s.File(1));
    // Written per case; with Keep -2 it is never created.
    const QString bad = s.Dir.filePath(QStringLiteral("bad.qvg"));
    if (c.Keep != -2) {
        QFile good(s.File(1));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // For Keep 0 or more, read copies the first Keep bytes of the good file.
        out.write(c.Keep == -1 ? QByteArray("[Common]\nnot a set-up\n") : good.read(c.Keep));
    }
    // The state the refused open must leave alone: 4000 Hz, the mark set, s1 in use, writes
    // cleared and both counters noted.
    gen.ChA.Set_sinFrequency(4000);
    s.Session->MarkModified();
    s.Rec.Link->ClearWrites();
    const int states = s.StateChanges;
    const int recent = s.RecentChanges;

    // Open must throw EQvGen4Error; FAIL if it returns.
    try {
        s.Session->Open(bad);
        FAIL() << "opened";
    } catch (const EQvGen4Error& e) {
        EXPECT_EQ(std::string(e.what()), c.Message);
    }
    EXPECT_TRUE(s.Rec.Lines().empty());
    EXPECT_EQ(gen.ChA.Mode(), QGMdC_gen);
    EXPECT_EQ(gen.ChA.Frequency(), 4000.0);
    EXPECT_EQ(s.Session->File(), s.File(1));
    EXPECT_TRUE(s.Session->Modified());
    EXPECT_EQ(s.Session->RecentFiles(), QStringList{s.File(1)});
    EXPECT_TRUE(s.Loaded.empty());
    EXPECT_EQ(s.StateChanges, states);
    EXPECT_EQ(s.RecentChanges, recent);
}

INSTANTIATE_TEST_SUITE_P(
    Session, RefusedFile,
    ::testing::Values(
        TRefusedCase{"CutShort", 100,
                     "Файл настроек генератора повреждён: запись обрывается после 100 из 475 "
                     "байт"},
        TRefusedCase{"Foreign", -1, "Файл «bad.qvg» не является файлом настроек этого генератора"},
        TRefusedCase{"Missing", -2, "Ошибка при открытии файла"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The changed mark through a session's life, as the title shows it and as closing asks.
TEST(SetUpSession, ChangedMarkTitleAndQuestion) {
    // The steps run in order on one session, each starting from the state the previous one left.
    TSession s;
    struct TStep {
        const char* What;
        std::function<void()> Do;
        const char* Title;
        bool MustAsk;
    };
    // Without a file the title is the bare name and closing does not ask; a save shows the file
    // name, a mark adds '*' and makes closing ask; saving under a new name clears the mark;
    // marking then opening ends unmarked on the opened file.
    const std::vector<TStep> steps{
        {"changed without a file", [&] { s.Session->MarkModified(); }, "Сивалон Ж7-ТН4/90", false},
        {"saved", [&] { s.Session->Save(s.File(1)); }, "s1.qvg — Сивалон Ж7-ТН4/90", false},
        {"changed", [&] { s.Session->MarkModified(); }, "s1.qvg* — Сивалон Ж7-ТН4/90", true},
        {"changed again", [&] { s.Session->MarkModified(); }, "s1.qvg* — Сивалон Ж7-ТН4/90", true},
        {"saved as", [&] { s.Session->Save(s.File(2)); }, "s2.qvg — Сивалон Ж7-ТН4/90", false},
        {"changed, opened",
         [&] {
             s.Session->MarkModified();
             s.Session->Open(s.File(1));
         },
         "s1.qvg — Сивалон Ж7-ТН4/90", false},
    };
    for (const TStep& step : steps) {
        // Names the failing step in gtest's output.
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(s.Session->Title(App), QString::fromUtf8(step.Title));
        EXPECT_EQ(s.Session->MustAsk(), step.MustAsk);
    }
}

struct TCloseCase {
    const char* Name;
    TQvSetUpSession::TAnswer Answer;
    bool MayClose;
    bool Saved; // the file now holds the changed set-up
};
void PrintTo(const TCloseCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class CloseQuestion : public ::testing::TestWithParam<TCloseCase> {};

// s1 is saved, then the frequency set to 3300 Hz and the mark set, so only the answer decides
// whether s1 gets the change.
TEST_P(CloseQuestion, AnswerDecides) {
    const TCloseCase& c = GetParam();
    TSession s;
    s.Session->Save(s.File(1));
    s.Gen().ChA.Set_sinFrequency(3300);
    s.Session->MarkModified();
    EXPECT_EQ(s.Session->MayClose(c.Answer), c.MayClose);
    EXPECT_EQ(s.Session->Modified(), !c.Saved);
    TQvGen4 reread;
    // Read back into a separate generator, so the check sees the file on disk and not the
    // session's model.
    ASSERT_TRUE(reread.LoadFromFile(s.File(1).toStdString(), QvSetUpFiles()));
    EXPECT_EQ(reread.ChA.Frequency() == 3300.0, c.Saved);
}

INSTANTIATE_TEST_SUITE_P(
    Session, CloseQuestion,
    ::testing::Values(TCloseCase{"Save", TQvSetUpSession::TAnswer::Save, true, true},
                      TCloseCase{"Discard", TQvSetUpSession::TAnswer::Discard, true, false},
                      TCloseCase{"Cancel", TQvSetUpSession::TAnswer::Cancel, false, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The file's directory is removed after the first save, so the save asked for by MayClose fails;
// it throws, and the mark and the file in use stay as they were.
TEST(SetUpSession, SaveThatFailsStopsClosingAndKeepsTheMark) {
    TSession s;
    const QString sub = s.Dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString file = QDir(sub).filePath(QStringLiteral("x.qvg"));
    s.Session->Save(file);
    s.Session->MarkModified();
    ASSERT_TRUE(QDir(sub).removeRecursively());
    EXPECT_THROW(s.Session->MayClose(TQvSetUpSession::TAnswer::Save), EQvGen4Error);
    EXPECT_TRUE(s.Session->Modified());
    EXPECT_EQ(s.Session->File(), file);
}

} // namespace
