/*
 * Tests TQvIniFile, the INI reader and writer, and loading and saving options through
 * TQvAppOptionsRepository, each test working in a scratch directory that TScratchDir provides.
 * Written files are compared byte for byte with ReadBytes. Whether a file was replaced is judged
 * by its inode number. Others must come back empty for the names a test expects to find. The cases
 * cover case- and padding-insensitive lookup, keeping foreign lines, erasing sections, refusing
 * names and values that would break the line format, failed writes, symbolic links and hostile
 * content.
 */
#include "QvAppOptionsRepository.h"
#include "QvIniFile.h"
#include "SettingsFixture.h"

#include <csignal>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives File's inode number, so a test can tell a replaced file, which gets a new inode, from one
// left untouched; the result of stat is not checked.
ino_t Inode(const std::string& File) {
    struct stat st {};
    ::stat(File.c_str(), &st);
    return st.st_ino;
}

// Whether every line of the old text is still found in the new one.
bool KeepsEveryLine(const std::string& Old, const std::string& Now) {
    std::size_t start = 0;
    // Splits Old at each '\n' and looks for every piece anywhere in Now, without checking order.
    // For "a\nb": end 1 gives "a" and start 2; then no newline is found, end is clamped to 3 and
    // gives "b"; start 4 ends the loop. Text that ends in '\n' also yields an empty last piece,
    // which is always found.
    while (start <= Old.size()) {
        // find returns npos when no newline is left; the min clamps it to the end, so a last line
        // without a newline is still taken whole.
        const auto end = std::min(Old.find('\n', start), Old.size());
        if (Now.find(std::string_view(Old).substr(start, end - start)) == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Section and key names with an embedded NUL; the test copies sizeof - 1 bytes so the text after
// each NUL is kept instead of being cut at the first one.
constexpr char NUL_NAMES[] = "[Gen\0]\nRefFreq\0=10.5\n";

} // namespace

using TIniFile = TScratchDir;

TEST_F(TIniFile, WrittenFileReadsBackWhateverTheCaseAndPadding) {
    const std::string file = Path("QvVantor.ini");
    TQvIniFile ini(file);
    ini.WriteString("Common", "AutoConnect", "1");
    ini.WriteString("Gen", "RefFreq", "10.5");
    ini.WriteString("Gen", "FreqScale", "16");
    ini.WriteString("GEN", "refFREQ", "25"); // the same key, found in place
    // The padded names are stored trimmed, so this write makes a [ChA] section with an OnColor
    // key.
    ini.WriteString(" ChA ", " OnColor ", "12632319");

    // Sections keep the order of their first write and are separated by one empty line; the
    // mixed-case write changed RefFreq in place and kept the spelling the key was first written
    // with.
    EXPECT_EQ(ReadBytes(file), "[Common]\nAutoConnect=1\n\n"
                               "[Gen]\nRefFreq=25\nFreqScale=16\n\n"
                               "[ChA]\nOnColor=12632319\n");
    // Lookups ignore case and surrounding spaces; a missing key, a missing section and a file that
    // does not exist all yield the given default.
    EXPECT_EQ(ini.ReadString("gen", "REFFREQ", "x"), "25");
    EXPECT_EQ(ini.ReadString("  Cha", "oncolor  ", "x"), "12632319");
    EXPECT_EQ(ini.ReadString("Gen", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Missing", "RefFreq", "dflt"), "dflt");
    EXPECT_EQ(TQvIniFile(Path("absent.ini")).ReadString("Gen", "RefFreq", "dflt"), "dflt");

    // Every change replaces the file; a value it holds already leaves it alone.
    const ino_t before = Inode(file);
    ini.WriteString("Gen", "FreqScale", "16");
    EXPECT_EQ(Inode(file), before);
    ini.WriteString("Gen", "FreqScale", "20");
    EXPECT_NE(Inode(file), before);
    // No temporary file may stay beside the ini file after a replacement.
    EXPECT_TRUE(Others({"QvVantor.ini"}).empty());
}

TEST_F(TIniFile, ForeignFileIsReadAndItsOtherLinesKeptByteForByte) {
    const std::string file = Path("foreign.ini");
    // Hand-made content: a byte-order mark, CRLF endings, a key before any section, a padded
    // header with a trailing note, a padded key and value, lines with no usable key, a
    // commented-out key, a second header that matches Gen only by case, and a last line with no
    // newline.
    WriteBytes(file, "\xEF\xBB\xBF; written by hand\r\n"
                     "stray=before any section\r\n"
                     "[ Gen ]   ; trailing note\r\n"
                     "  RefFreq =  10.5  \r\n"
                     "a line without equals sign\r\n"
                     "=no key\r\n"
                     ";FreqScale=99\r\n"
                     "\r\n"
                     "; about ChA\r\n"
                     "[ChA]\r\n"
                     "OnColor=1=2\r\n"
                     "[gen]\r\n"
                     "FreqScale=5");
    TQvIniFile ini(file);
    struct TCase {
        const char* Section;
        const char* Ident;
        const char* Expected;
    };
    // Only the first matching section is searched, so FreqScale, present only under the later
    // [gen], reads as the default; the value is everything after the first '=', so OnColor gives
    // 1=2; a key before any header is not found under an empty section name.
    const TCase reads[] = {
        {"Gen", "RefFreq", "10.5"},
        {"Gen", "FreqScale", "-"}, // second [gen] does not count
        {"ChA", "OnColor", "1=2"},
        {"", "stray", "-"},
        {"Gen", "a line without equals sign", "-"},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Ident);
        EXPECT_EQ(ini.ReadString(c.Section, c.Ident, "-"), c.Expected);
    }

    // RefFreq is rewritten without its padding. FreqScale goes right after the last key line of
    // the first Gen block. The new section is appended after a blank line, and written lines take
    // the file's CRLF ending; the unterminated last line only gains a bare '\n'.
    ini.WriteString("Gen", "RefFreq", "25");
    ini.WriteString("Gen", "FreqScale", "16");
    ini.WriteString("Common", "AutoConnect", "0");
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF; written by hand\r\n"
                               "stray=before any section\r\n"
                               "[ Gen ]   ; trailing note\r\n"
                               "RefFreq=25\r\n"
                               "FreqScale=16\r\n"
                               "a line without equals sign\r\n"
                               "=no key\r\n"
                               ";FreqScale=99\r\n"
                               "\r\n"
                               "; about ChA\r\n"
                               "[ChA]\r\n"
                               "OnColor=1=2\r\n"
                               "[gen]\r\n"
                               "FreqScale=5\n"
                               "\r\n"
                               "[Common]\r\n"
                               "AutoConnect=0\r\n");
    // The read again finds the first Gen block, which now holds the added key.
    EXPECT_EQ(ini.ReadString("Gen", "FreqScale", "-"), "16");
}

TEST_F(TIniFile, EraseSectionRemovesEveryOccurrenceAndNothingElse) {
    const std::string file = Path("erase.ini");
    WriteBytes(file, "[Keep]\nA=1\n[Gone]\nB=2\n; note\n[Keep2]\nC=3\n[GONE]\nD=4");
    TQvIniFile ini(file);
    // The erase matches names case-insensitively and removes both blocks with every line up to the
    // next header, the comment line included; the unterminated D=4 goes with its block.
    ini.EraseSection("gone");
    EXPECT_EQ(ReadBytes(file), "[Keep]\nA=1\n[Keep2]\nC=3\n");
    EXPECT_FALSE(ini.SectionExists("Gone"));

    // No such section: nothing to write, so even an unwritable place raises nothing.
    const ino_t before = Inode(file);
    ini.EraseSection("Absent");
    EXPECT_EQ(Inode(file), before);
    EXPECT_NO_THROW(TQvIniFile(Path("no/such/dir.ini")).EraseSection("Gen"));
}

TEST_F(TIniFile, RefusesNamesAndValuesThatWouldBreakTheFile) {
    const std::string file = Path("strict.ini");
    TQvIniFile ini(file);
    ini.WriteString("Gen", "RefFreq", "25");
    const std::string before = ReadBytes(file);
    struct TCase {
        const char* Section;
        const char* Ident;
        const char* Value;
    };
    // Each case would change the file's line structure if written: a line break in a value or
    // name, '=' in a key, an empty key, a key that looks like a header or a comment, and ']' in a
    // section name.
    const TCase cases[] = {
        {"Gen", "RefFreq", "1\n[Common]\nAutoConnect=0"},
        {"Gen", "RefFreq", "1\r2"},
        {"Gen", "Ref=Freq", "1"},
        {"Gen", "", "1"},
        {"Gen", "[Common]", "1"},
        {"Gen", ";RefFreq", "1"},
        {"Gen]x", "RefFreq", "1"},
        {"Gen\n", "RefFreq\nX", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Ident + "=" + c.Value);
        EXPECT_THROW(ini.WriteString(c.Section, c.Ident, c.Value), std::invalid_argument);
    }
    // Every refusal happens before anything is written: the file still holds the bytes of the one
    // valid write.
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(TIniFile, FailedWriteRaisesAndLeavesTheOldFileIntact) {
    // A directory that does not exist: nothing can be created there.
    const std::string lost = Path("missing/QvVantor.ini");
    try {
        TQvIniFile(lost).WriteString("Gen", "RefFreq", "25");
        ADD_FAILURE() << "no error raised";
    } catch (const EQvIniFileError& e) {
        // Both the message and FileName carry the path exactly as it was given.
        EXPECT_STREQ(e.what(), ("Unable to write to " + lost).c_str());
        EXPECT_EQ(e.FileName(), lost);
    }

    // The path names a directory: the rename fails after the temporary file was written.
    std::filesystem::create_directory(Path("dir.ini"));
    EXPECT_THROW(TQvIniFile(Path("dir.ini")).WriteString("Gen", "RefFreq", "25"), EQvIniFileError);

    // The disk fills up half-way through the new file (a file-size limit binds root too).
    const std::string file = Path("QvVantor.ini");
    const std::string old = "[Gen]\nRefFreq=10.5\n";
    WriteBytes(file, old);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file-size limit sends SIGXFSZ, which ends the process by default; with the
    // signal ignored, the oversized write fails instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 4096 bytes is less than the 10000-byte value, so the new file cannot be completed.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(TQvIniFile(file).WriteString("Gen", "Comment", std::string(10000, 'x')),
                 EQvIniFileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // The old bytes survive, so the half-written file never took the original's place.
    EXPECT_EQ(ReadBytes(file), old);

    // A file made read-only stays as it is, also for root, whom access() lets write anything.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
    EXPECT_THROW(TQvIniFile(file).WriteString("Gen", "RefFreq", "25"), EQvIniFileError);
    EXPECT_EQ(ReadBytes(file), old);

    // None of the failed writes left a file behind; dir.ini is the directory made above.
    EXPECT_EQ(Others({"QvVantor.ini", "dir.ini"}), std::vector<std::string>());
}

TEST_F(TIniFile, ReplacingKeepsTheFileModeAndWritesThroughALink) {
    const std::string real = Path("real.ini");
    WriteBytes(real, "[Gen]\nRefFreq=10.5\n");
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    std::filesystem::create_symlink("real.ini", Path("link.ini"));

    // The write goes through the link: the link must stay a link, its target must get the new
    // value, and the target's 0600 mode must survive the replacement.
    TQvIniFile(Path("link.ini")).WriteString("Gen", "RefFreq", "25");

    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.ini")));
    EXPECT_EQ(ReadBytes(real), "[Gen]\nRefFreq=25\n");
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Links of every shape stay links; the write lands in the file at the end of the chain.
TEST_F(TIniFile, WritingThroughLinksKeepsThem) {
    std::filesystem::create_directory(Path("real"));
    const std::string real = Path("real/QvVantor.ini");
    struct TCase {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Links; // link, what it points to
        bool TargetExists;
    };
    // The relative targets resolve against the link's own directory; the last case needs a
    // dangling link's target to be created through it.
    const TCase cases[] = {
        {"relative, into another directory", {{"a.ini", "real/QvVantor.ini"}}, true},
        {"absolute", {{"a.ini", real}}, true},
        {"a chain", {{"a.ini", "b.ini"}, {"b.ini", "real/QvVantor.ini"}}, true},
        {"to a file not there yet", {{"a.ini", "real/QvVantor.ini"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with the target reset and fresh links, so no case sees files left by
        // the one before.
        std::filesystem::remove(real);
        if (c.TargetExists) {
            WriteBytes(real, "[Gen]\nRefFreq=10.5\n");
        }
        for (const auto& [link, to] : c.Links) {
            std::filesystem::remove(Path(link));
            std::filesystem::create_symlink(to, Path(link));
        }
        // The write always goes through a.ini, the head of every chain.
        TQvIniFile(Path("a.ini")).WriteString("Gen", "RefFreq", "25");
        for (const auto& [link, to] : c.Links) {
            EXPECT_TRUE(std::filesystem::is_symlink(Path(link))) << link;
        }
        EXPECT_EQ(ReadBytes(real), "[Gen]\nRefFreq=25\n");
        for (const auto& [link, to] : c.Links) {
            std::filesystem::remove(Path(link));
        }
    }
    // A loop of links names no file: refused rather than replaced.
    std::filesystem::create_symlink("loop2.ini", Path("loop1.ini"));
    std::filesystem::create_symlink("loop1.ini", Path("loop2.ini"));
    EXPECT_THROW(TQvIniFile(Path("loop1.ini")).WriteString("Gen", "RefFreq", "25"),
                 EQvIniFileError);
    // The refused write leaves the loop of links as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("loop1.ini")));
}

TEST_F(TIniFile, HostileFilesReadAsDefaultsAndCanStillBeWritten) {
    // The fixed seed gives the same garbage bytes on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::string garbage(64 * 1024, '\0');
    for (auto& c : garbage) {
        c = static_cast<char>(rng());
    }
    // Ten MiB of one byte with no line break.
    const std::string longLine(10 * 1024 * 1024, 'R');
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // In the third case the key follows the long line without '=', so it has no value; the
    // unterminated headers must not be taken as sections.
    const TCase cases[] = {
        {"binary garbage", garbage},
        {"10 MB line", longLine},
        {"10 MB line before the keys", "[Gen]\n" + longLine + "\nFreqScale\n"},
        {"unterminated header", "[Gen\nRefFreq=10.5\nFreqScale=5\n[Common\nAutoConnect=0"},
        {"10 MB unterminated header", "[Gen" + longLine + "\nRefFreq=10.5\n"},
        {"NUL bytes in names", std::string(NUL_NAMES, sizeof NUL_NAMES - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Path("hostile.ini");
        WriteBytes(file, c.Bytes);

        // Every option is registered with a default before loading; each case must leave all three
        // defaults in place, so no hostile line is read as a value.
        TQvAppOptionsRepository rep;
        rep.SetFileName(file);
        TQvAppOptionOwner owner;
        auto* autoConnect = rep.AddAppBoolOption(owner, "Common", "AutoConnect", true);
        auto* refFreq = rep.AddAppDblOption(owner, "Gen", "RefFreq", 25.0);
        auto* freqScale = rep.AddAppIntOption(owner, "Gen", "FreqScale", 16);
        rep.LoadOptions();
        EXPECT_EQ(autoConnect->Value(), true);
        EXPECT_EQ(refFreq->Value(), 25.0);
        EXPECT_EQ(freqScale->Value(), 16);

        // Saving and then loading after the values were zeroed shows that the saved values came
        // back from the damaged file; KeepsEveryLine then requires each original line to be found
        // somewhere in the rewritten file.
        refFreq->SetValue(12.5);
        freqScale->SetValue(8);
        rep.SaveOptions();
        refFreq->SetValue(0);
        freqScale->SetValue(0);
        rep.LoadOptions();
        EXPECT_EQ(refFreq->Value(), 12.5);
        EXPECT_EQ(freqScale->Value(), 8);
        // Each original line must still be present after the save.
        EXPECT_TRUE(KeepsEveryLine(c.Bytes, ReadBytes(file)));
    }
}
