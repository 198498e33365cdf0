// The folder that a network peer's settings files are confined to: every kind of entry a folder
// can hold, read and written, and nothing outside it touched.
#include "QvSetUpFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TStatus = TQvGen4FileSystem::TStatus;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& Path, const std::string& Text) {
    // Creates or truncates the file; a failure to write is not reported.
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
}

class SetUpFolder : public ::testing::Test {
protected:
    // Builds a fresh tree under Root for each test: the folder holds one entry of each kind the
    // folder code must accept or refuse, and a sibling outside folder holds files that must never
    // change. link_out points out of the folder, link_in points back into it, hard shares its file
    // with outside/victim2, and readonly has mode 0444.
    SetUpFolder() {
        fs::remove_all(Root);
        fs::create_directories(Folder);
        fs::create_directories(Outside);
        WriteText(Outside / "victim", "outside");
        WriteText(Outside / "victim2", "outside too");
        WriteText(Folder / "plain", "old");
        fs::permissions(Folder / "plain", fs::perms(0600));
        WriteText(Folder / ".profile", "keep");
        WriteText(Folder / "readonly", "ro");
        fs::permissions(Folder / "readonly", fs::perms(0444));
        fs::create_symlink(Outside / "victim", Folder / "link_out");
        fs::create_symlink(Folder / "plain", Folder / "link_in");
        fs::create_hard_link(Outside / "victim2", Folder / "hard");
        fs::create_directory(Folder / "sub");
        EXPECT_EQ(::mkfifo((Folder / "fifo").c_str(), 0600), 0);
    }
    ~SetUpFolder() override { fs::remove_all(Root); }

    // Runs Op on another thread: a FIFO must be refused, not wait for a peer.
    template <class Op> TStatus AtOnce(Op Operation) {
        // The future's destructor would wait for a stuck call, so a call that is not done within 2
        // seconds is recorded as a failure and then released before the wait.
        auto result = std::async(std::launch::async, Operation);
        if (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked";
            // Opening the FIFO for reading and writing without blocking gives a blocked open on it
            // its peer, so the operation can finish.
            const int fd = ::open((Folder / "fifo").c_str(), O_RDWR | O_NONBLOCK);
            result.wait();
            ::close(fd);
        }
        return result.get();
    }

    fs::path Root = fs::path(::testing::TempDir()) / ("qvsetup_" + std::to_string(::getpid()));
    fs::path Folder = Root / "state";
    fs::path Outside = Root / "outside";
    // Declared after Folder, so it is built from a path that is already initialised.
    TQvSetUpFolder Files{Folder};
};

TEST_F(SetUpFolder, WritesOnlyPlainRegularFilesOfItsOwnFolder) {
    const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
    // Only a plain regular file, or a name not present yet, may be written; links, dot names,
    // FIFOs, directories, read-only files, names containing .. and the empty name are refused.
    const std::pair<const char*, TStatus> cases[] = {
        {"plain", TStatus::Ok},
        {"missing", TStatus::Ok},
        {"hard", TStatus::Ok}, // the folder's entry is replaced; the other name keeps its file
        {"link_out", TStatus::CannotOpen},
        {"link_in", TStatus::CannotOpen},
        {".profile", TStatus::CannotOpen},
        {"fifo", TStatus::CannotOpen},
        {"sub", TStatus::CannotOpen},
        {"readonly", TStatus::CannotOpen},
        {"../outside/victim", TStatus::CannotOpen},
        {"..", TStatus::CannotOpen},
        {"", TStatus::CannotOpen},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        // name is copied into the lambda because C++17 does not let a lambda capture a structured
        // binding.
        EXPECT_EQ(AtOnce([&, name = name] { return Files.Write(name, bytes); }), expected);
        if (expected == TStatus::Ok) {
            EXPECT_EQ(ReadText(Folder / name), "new");
        }
    }
    EXPECT_EQ(ReadText(Outside / "victim"), "outside");
    EXPECT_EQ(ReadText(Outside / "victim2"), "outside too");
    EXPECT_EQ(ReadText(Folder / ".profile"), "keep");
    EXPECT_EQ(ReadText(Folder / "readonly"), "ro");
    EXPECT_TRUE(fs::is_symlink(Folder / "link_out"));
    // The rewrite keeps plain's 0600 mode.
    EXPECT_EQ(fs::status(Folder / "plain").permissions() & fs::perms::all, fs::perms(0600));
    // No temporary file stays behind.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder)) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{".profile", "fifo", "hard", "link_in", "link_out",
                                            "missing", "plain", "readonly", "sub"}));
}

TEST_F(SetUpFolder, ReadsOnlyPlainRegularFilesOfItsOwnFolder) {
    const std::pair<const char*, TStatus> cases[] = {
        {"plain", TStatus::Ok},           {"link_out", TStatus::CannotOpen},
        {"link_in", TStatus::CannotOpen}, {".profile", TStatus::CannotOpen},
        {"fifo", TStatus::CannotOpen},    {"sub", TStatus::CannotOpen},
        {"missing", TStatus::CannotOpen}, {"../outside/victim", TStatus::CannotOpen},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes;
        // A limit of 2 on the 3-byte file "old" yields only its first two bytes.
        EXPECT_EQ(AtOnce([&, name = name] { return Files.Read(name, 2, bytes); }), expected);
        if (expected == TStatus::Ok) {
            EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'o', 'l'})); // at most the limit
        }
    }
}

} // namespace
