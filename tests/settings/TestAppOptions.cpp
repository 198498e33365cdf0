/*
 * Tests the options repository: typed options (bool, int, double, colour, string), each keyed by a
 * section and an identifier, saved to and loaded from an INI file by a repository that lists them,
 * while a TQvAppOptionOwner adopts and owns them. The tests compare the written file byte for byte
 * and check which values a load takes from the file and which fall back to the default. They
 * follow how an option's registration moves between repositories and what each removal returns.
 * They also check lifetimes: an option destroyed first drops its entries, and a repository
 * destroyed first destroys the owned options it lists, last first.
 */
#include "QvAppOptionsRepository.h"
#include "SettingsFixture.h"

#include <cmath>
#include <fstream>
#include <memory>

namespace {

// Records its own destruction, to show who destroys it and in which order.
class TLoggedOption : public TQvAppIntOption {
public:
    // The log is held by reference, so it must outlive every option made here; each destructor
    // appends the option's identifier to it.
    TLoggedOption(std::string Ident, std::vector<std::string>& Log)
        : TQvAppIntOption("S", Ident, 0), FLog(Log) {}
    ~TLoggedOption() override { FLog.push_back(IdentName()); }

private:
    std::vector<std::string>& FLog;
};

} // namespace

using TAppOptions = TScratchDir;

// With no repository, Save and Load leave the in-memory value alone, ReSaveDefault restores the
// default, each IniRead call hands back its fallback argument, and IniWriteString neither throws
// nor writes a file.
TEST_F(TAppOptions, UnregisteredOptionKeepsToMemory) {
    TQvAppDblOption dbl("Gen", "RefFreq", 25.0);
    TQvAppColorOption color("ChA", "OnColor", QvColorFromRGB(255, 192, 192));
    dbl.SetValue(10.5);
    color.SetValue(QvColorFromRGB(1, 2, 3));

    dbl.Save();
    dbl.Load();
    EXPECT_EQ(dbl.Value(), 10.5);
    color.Load();
    EXPECT_EQ(color.Value(), QvColorFromRGB(1, 2, 3));
    dbl.ReSaveDefault();
    color.ReSaveDefault();
    EXPECT_EQ(dbl.Value(), 25.0);
    EXPECT_EQ(color.Value(), QvColorFromRGB(255, 192, 192));
    // GetValue gives the colour as an integer with red in the low byte: 255 + 192·256 + 192·65536
    // = 12632319.
    EXPECT_EQ(color.GetValue(), 12632319);

    EXPECT_EQ(dbl.IniReadString("x"), "x");
    EXPECT_EQ(dbl.IniReadInt(3), 3);
    EXPECT_EQ(dbl.IniReadBool(true), true);
    EXPECT_EQ(dbl.IniReadDbl(1.5), 1.5);
    EXPECT_NO_THROW(dbl.IniWriteString("y"));
    EXPECT_TRUE(Others({}).empty()); // nothing written anywhere near
}

TEST_F(TAppOptions, EveryTypeSavesAndLoadsBack) {
    const std::string file = Path("QvVantor.ini");
    {
        TQvAppOptionsRepository rep;
        rep.SetFileName(file);
        TQvAppOptionOwner owner;
        rep.AddAppBoolOption(owner, "Common", "AutoConnect", true)->SetValue(false);
        rep.AddAppDblOption(owner, "Gen", "RefFreq", 25.0)->SetValue(10.5);
        rep.AddAppIntOption(owner, "Gen", "FreqScale", 16)->SetValue(20);
        rep.AddAppColorOption(owner, "ChA", "OnColor", QvColorFromRGB(255, 192, 192))
            ->SetValue(QvColorFromRGB(0, 128, 255));
        rep.AddAppStrOption(owner, "ChA", "Title", "A")->SetValue("Канал A");
        rep.SaveOptions();
    }
    // Sections are written in order of their first option, and keys in registration order, with a
    // blank line between sections. A bool is written as 0 or 1, and a string as it is. A colour is
    // written as an integer: (0, 128, 255) gives 128·256 + 255·65536 = 16744448.
    EXPECT_EQ(ReadBytes(file), "[Common]\nAutoConnect=0\n\n"
                               "[Gen]\nRefFreq=10.5\nFreqScale=20\n\n"
                               "[ChA]\nOnColor=16744448\nTitle=Канал A\n");

    TQvAppOptionsRepository rep;
    rep.SetFileName(file);
    TQvAppOptionOwner owner;
    auto* autoConnect = rep.AddAppBoolOption(owner, "Common", "AutoConnect", true);
    auto* refFreq = rep.AddAppDblOption(owner, "Gen", "RefFreq", 25.0);
    auto* freqScale = rep.AddAppIntOption(owner, "Gen", "FreqScale", 16);
    auto* onColor = rep.AddAppColorOption(owner, "ChA", "OnColor", QvColorFromRGB(255, 192, 192));
    auto* title = rep.AddAppStrOption(owner, "ChA", "Title", "A");
    auto* absent = rep.AddAppIntOption(owner, "ChB", "OnColor", 16761024);
    // The file has no ChB section, so this option loads its default and not the value it held.
    absent->SetValue(1); // a value changed in memory gives way to the default
    rep.LoadOptions();
    EXPECT_FALSE(autoConnect->Value());
    EXPECT_EQ(refFreq->Value(), 10.5);
    EXPECT_EQ(freqScale->Value(), 20);
    EXPECT_EQ(onColor->Value(), QvColorFromRGB(0, 128, 255));
    EXPECT_EQ(title->Value(), "Канал A");
    EXPECT_EQ(absent->Value(), 16761024);

    // Loading from a missing file: every option back to its default.
    rep.SetFileName(Path("missing.ini"));
    rep.LoadOptions();
    EXPECT_TRUE(autoConnect->Value());
    EXPECT_EQ(refFreq->Value(), 25.0);
    EXPECT_EQ(onColor->Value(), QvColorFromRGB(255, 192, 192));
    EXPECT_EQ(title->Value(), "A");
    // Loading from a missing file does not create it.
    EXPECT_FALSE(std::filesystem::exists(Path("missing.ini")));
}

// Each option is reset to its current default, including one changed by SetDefValue, and then
// written. A double of 30 is written as "30", with no trailing zeros.
TEST_F(TAppOptions, ReSaveDefaultOptionsResetsAndWritesAll) {
    TQvAppOptionsRepository rep;
    rep.SetFileName(Path("a.ini"));
    TQvAppOptionOwner owner;
    auto* freqScale = rep.AddAppIntOption(owner, "Gen", "FreqScale", 16);
    auto* refFreq = rep.AddAppDblOption(owner, "Gen", "RefFreq", 25.0);
    freqScale->SetValue(4);
    refFreq->SetDefValue(30.0);
    rep.ReSaveDefaultOptions();
    EXPECT_EQ(freqScale->Value(), 16);
    EXPECT_EQ(refFreq->Value(), 30.0);
    EXPECT_EQ(ReadBytes(Path("a.ini")), "[Gen]\nFreqScale=16\nRefFreq=30\n");
}

TEST_F(TAppOptions, SetFileNameRedirectsLaterWritesOnly) {
    TQvAppOptionsRepository rep;
    // A new repository starts on "filename.ini". FileName and GetFileName return the same name.
    EXPECT_EQ(rep.FileName(), "filename.ini");
    rep.SetFileName(Path("old.ini"));
    TQvAppOptionOwner owner;
    auto* freqScale = rep.AddAppIntOption(owner, "Gen", "FreqScale", 16);
    rep.AddAppBoolOption(owner, "Common", "AutoConnect", true);
    rep.SaveOptions();
    const std::string old = ReadBytes(Path("old.ini"));

    rep.SetFileName(Path("new.ini"));
    EXPECT_EQ(rep.GetFileName(), Path("new.ini"));
    EXPECT_FALSE(std::filesystem::exists(Path("new.ini"))); // rebinding writes nothing
    EXPECT_EQ(rep.AppOptionsCount(), 2);
    freqScale->SetValue(8);
    rep.SaveOptions();
    EXPECT_EQ(ReadBytes(Path("new.ini")), "[Gen]\nFreqScale=8\n\n[Common]\nAutoConnect=1\n");
    EXPECT_EQ(ReadBytes(Path("old.ini")), old);
}

// A save whose directory does not exist throws EQvIniFileError from both SaveOptions and
// ReSaveDefaultOptions.
TEST_F(TAppOptions, FailedWriteReachesTheCaller) {
    TQvAppOptionsRepository rep;
    rep.SetFileName(Path("missing/dir.ini"));
    TQvAppOptionOwner owner;
    rep.AddAppIntOption(owner, "Gen", "FreqScale", 16);
    EXPECT_THROW(rep.SaveOptions(), EQvIniFileError);
    EXPECT_THROW(rep.ReSaveDefaultOptions(), EQvIniFileError);
}

TEST_F(TAppOptions, RegisteringMovingAndRemoving) {
    TQvAppOptionsRepository first, second;
    TQvAppOptionOwner owner;
    auto* a = first.AddAppIntOption(owner, "S", "A", 1);
    auto* b = first.AddAppIntOption(owner, "S", "B", 2);
    EXPECT_EQ(a->AppOptionsRepository(), &first);
    EXPECT_EQ(a->Owner(), &owner);
    EXPECT_EQ(&first.AppOptions(1), b);
    // AppOptions checks its index: with two entries, index 2 throws std::out_of_range.
    EXPECT_THROW(first.AppOptions(2), std::out_of_range);

    // An option is listed by at most one repository; setting the repository it already has adds no
    // entry.
    a->SetAppOptionsRepository(&first); // already there: no second entry
    EXPECT_EQ(first.AppOptionsCount(), 2);
    a->SetAppOptionsRepository(&second);
    EXPECT_EQ(first.AppOptionsCount(), 1);
    EXPECT_EQ(&first.AppOptions(0), b);
    EXPECT_EQ(&second.AppOptions(0), a);
    EXPECT_EQ(a->AppOptionsRepository(), &second);

    // RemoveAppOption returns the index it removed, or -1 when the option is not listed; a -1
    // leaves the option's link untouched.
    EXPECT_EQ(second.RemoveAppOption(*b), -1); // not listed there: its link stays
    EXPECT_EQ(b->AppOptionsRepository(), &first);
    EXPECT_EQ(first.RemoveAppOption(*b), 0);
    EXPECT_EQ(b->AppOptionsRepository(), nullptr);
    // Setting a null repository takes the option off the list of the one it was in.
    a->SetAppOptionsRepository(nullptr);
    EXPECT_EQ(second.AppOptionsCount(), 0);
    EXPECT_EQ(a->AppOptionsRepository(), nullptr);

    // Adding directly while registered elsewhere also moves it.
    first.AddAppOption(*a);
    second.AddAppOption(*a);
    EXPECT_EQ(first.AppOptionsCount(), 0);
    EXPECT_EQ(a->AppOptionsRepository(), &second);
}

// An option registered from inside another option's Load during LoadOptions is loaded in the same
// pass. The Loads counter keeps it from being registered again on a later load.
TEST_F(TAppOptions, BulkWalkTakesInOptionsAddedDuringIt) {
    struct TRegistering : TQvAppIntOption {
        TQvAppOptionOwner& Owner;
        int Loads = 0;
        TRegistering(TQvAppOptionOwner& O) : TQvAppIntOption("S", "First", 1), Owner(O) {}
        void Load() override {
            if (Loads++ == 0) {
                // none.ini does not exist, so this load must bring the value back from 0 to its
                // default of 7.
                AppOptionsRepository()->AddAppIntOption(Owner, "S", "Late", 7)->SetValue(0);
            }
            TQvAppIntOption::Load();
        }
    };
    TQvAppOptionsRepository rep;
    rep.SetFileName(Path("none.ini"));
    TQvAppOptionOwner owner;
    auto* first = owner.Adopt(std::make_unique<TRegistering>(owner));
    rep.AddAppOption(*first);
    rep.LoadOptions();
    ASSERT_EQ(rep.AppOptionsCount(), 2);
    EXPECT_EQ(static_cast<TQvAppIntOption&>(rep.AppOptions(1)).Value(), 7); // loaded as well
}

TEST_F(TAppOptions, OwnerDestroyedFirstLeavesNoEntryBehind) {
    TQvAppOptionsRepository rep;
    rep.SetFileName(Path("o.ini"));
    TQvAppOptionOwner dataModule;
    rep.AddAppBoolOption(dataModule, "Common", "AutoConnect", true);
    {
        TQvAppOptionOwner panel;
        auto* on = rep.AddAppColorOption(panel, "ChA", "OnColor", QvColorFromRGB(1, 2, 3));
        // The same option now has two entries. Removing it takes away one entry, at index 1, and
        // returns that index.
        rep.AddAppOption(*on); // listed twice
        EXPECT_EQ(rep.RemoveAppOption(*on), 1);
        EXPECT_EQ(on->AppOptionsRepository(), &rep); // one entry is left, so still registered
        EXPECT_EQ(rep.AppOptionsCount(), 2);
    }
    // Destroying the panel owner destroys its option, and the option removes its remaining entry.
    EXPECT_EQ(rep.AppOptionsCount(), 1);
    rep.SaveOptions(); // would touch the destroyed option if an entry had stayed
    EXPECT_EQ(ReadBytes(Path("o.ini")), "[Common]\nAutoConnect=1\n");

    // An option with no owner also removes its own entry when it is destroyed.
    auto alone = std::make_unique<TQvAppIntOption>("S", "Alone", 1);
    rep.AddAppOption(*alone);
    alone.reset();
    EXPECT_EQ(rep.AppOptionsCount(), 1);
}

TEST_F(TAppOptions, RepositoryDestroyedFirstDestroysOwnedOptionsLastFirst) {
    std::vector<std::string> log;
    TQvAppOptionOwner owner;
    auto unowned = std::make_unique<TQvAppIntOption>("S", "Unowned", 1);
    TQvAppOption* kept = nullptr;
    {
        TQvAppOptionsRepository rep;
        for (const char* name : {"A", "B", "C"}) {
            rep.AddAppOption(*owner.Adopt(std::make_unique<TLoggedOption>(name, log)));
        }
        rep.AddAppOption(*unowned);
        kept = owner.Adopt(std::make_unique<TLoggedOption>("NotRegistered", log));
        // The list is now A, B, C, Unowned, A. Walking it from the end destroys A first, and A's
        // destruction removes its other entry. Unowned is only unlinked, since no owner adopted
        // it. C and B follow, which gives the log A, C, B.
        rep.AddAppOption(rep.AppOptions(0)); // a duplicate entry of A
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(owner.Count(), 1); // only the unregistered one is left to its owner
    EXPECT_EQ(kept->AppOptionsRepository(), nullptr);
    EXPECT_EQ(unowned->AppOptionsRepository(), nullptr); // its holder keeps it
    // The unowned option is still usable after the repository is gone.
    unowned->SetValue(2);
}

TEST_F(TAppOptions, ValuesTheOptionDoesNotAcceptLoadAsTheDefault) {
    const std::string file = Path("clock.ini");
    TQvAppOptionsRepository rep;
    rep.SetFileName(file);
    TQvAppOptionOwner owner;
    auto* ref = rep.AddAppDblOption(owner, "Gen", "RefFreq", 25.0);
    auto* scale = rep.AddAppIntOption(owner, "Gen", "FreqScale", 16);
    // A value the predicate refuses loads as the default, just as an absent key does.
    ref->SetAcceptable([](const double& V) { return std::isfinite(V) && V > 0; });
    scale->SetAcceptable([](const std::int32_t& V) { return V >= 4 && V <= 20; });
    struct TCase {
        const char* Ref;
        const char* Scale;
        double RefLoaded;
        std::int32_t ScaleLoaded;
    };
    const TCase cases[] = {
        {"10.5", "8", 10.5, 8},   {"nan", "3", 25, 16},   {"-inf", "21", 25, 16},
        {"0", "0", 25, 16},       {"-2.5", "-4", 25, 16}, {"1e999", "2147483647", 25, 16},
        {"0.001", "4", 0.001, 4}, {"200", "20", 200, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Ref) + " " + c.Scale);
        WriteBytes(file, std::string("[Gen]\nRefFreq=") + c.Ref + "\nFreqScale=" + c.Scale + "\n");
        // Each value is set to 1 before the load, so a default that comes back is really loaded
        // and not left over from the case before.
        ref->SetValue(1);
        scale->SetValue(1);
        rep.LoadOptions();
        EXPECT_EQ(ref->Value(), c.RefLoaded);
        EXPECT_EQ(scale->Value(), c.ScaleLoaded);
    }
}

// Loading reads the file once, however many options there are: a file at the size limit must not
// be read and parsed again for each of them. An option that changes the file while it loads
// shows it: the options after it still see the file as it was when loading began.
TEST_F(TAppOptions, LoadingReadsTheFileOnce) {
    const std::string file = Path("once.ini");
    WriteBytes(file, "[S]\nFirst=1\nSecond=2\n");
    struct TRewriting : TQvAppIntOption {
        std::string File;
        TRewriting(std::string F) : TQvAppIntOption("S", "First", 0), File(std::move(F)) {}
        void Load() override {
            TQvAppIntOption::Load();
            // The file is truncated and rewritten after this option has read it, but the Second
            // option still loads 2 from the content read when loading began.
            std::ofstream(File, std::ios::trunc) << "[S]\nFirst=10\nSecond=20\n";
        }
    };
    TQvAppOptionsRepository rep;
    rep.SetFileName(file);
    TQvAppOptionOwner owner;
    auto* first = owner.Adopt(std::make_unique<TRewriting>(file));
    rep.AddAppOption(*first);
    auto* second = rep.AddAppIntOption(owner, "S", "Second", 0);
    rep.LoadOptions();
    EXPECT_EQ(first->Value(), 1);
    EXPECT_EQ(second->Value(), 2);
    // Outside LoadOptions every read looks at the file as it is now.
    rep.LoadOptions();
    EXPECT_EQ(second->Value(), 20);
    // The repository's own IniReadInt reads the file as it is on disk.
    EXPECT_EQ(rep.IniReadInt("S", "First", 0), 10);

    // A write made while loading is seen by the options after it.
    struct TWriting : TQvAppIntOption {
        TWriting() : TQvAppIntOption("S", "Writer", 0) {}
        void Load() override {
            TQvAppIntOption::Load();
            // This write goes through the repository during the load, and the options loaded after
            // it see 30, unlike the outside rewrite above.
            AppOptionsRepository()->IniWriteInt("S", "Second", 30);
        }
    };
    TQvAppOptionsRepository rep2;
    rep2.SetFileName(file);
    auto* writer = owner.Adopt(std::make_unique<TWriting>());
    rep2.AddAppOption(*writer);
    auto* second2 = rep2.AddAppIntOption(owner, "S", "Second", 0);
    rep2.LoadOptions();
    EXPECT_EQ(second2->Value(), 30);
}
