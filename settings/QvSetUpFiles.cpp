/*
 * Implements the two TQvGen4FileSystem variants with raw POSIX calls. Each descriptor is owned by
 * a TFd, which closes it when the call returns, and each read or write first checks through fstat
 * on that descriptor that it reached a regular file. TQvSetUpFiles opens the path as given and
 * rewrites the file in place. TQvSetUpFolder resolves names against a descriptor of its folder,
 * refuses links, and writes by renaming a temporary file over the name.
 */
#include "QvSetUpFiles.h"

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TStatus = TQvGen4FileSystem::TStatus;

class TFd {
public:
    explicit TFd(int Fd) : FFd(Fd) {}
    ~TFd() {
        if (FFd >= 0) {
            ::close(FFd);
        }
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    // Closes now: a write is complete only once close has not failed either.
    bool Close() {
        // Setting FFd to -1 first keeps the destructor from closing the descriptor a second time.
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd;
};

bool Regular(int Fd) {
    struct stat st {};
    return Fd >= 0 && ::fstat(Fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Stops early at end of file and shrinks Bytes to what came: with Limit 4 a 10-byte file yields
// its first 4 bytes and true, and Limit 0 reads nothing.
bool ReadUpTo(int Fd, std::size_t Limit, std::vector<std::uint8_t>& Bytes) {
    Bytes.resize(Limit);
    std::size_t got = 0;
    while (got < Limit) {
        const ssize_t n = ::read(Fd, Bytes.data() + got, Limit - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    Bytes.resize(got);
    return true;
}

bool WriteAll(int Fd, const std::vector<std::uint8_t>& Bytes) {
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TStatus TQvSetUpFiles::Read(const std::filesystem::path& Name, std::size_t Limit,
                            std::vector<std::uint8_t>& Bytes) {
    TFd fd(::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!Regular(fd.Get())) {
        return TStatus::CannotOpen;
    }
    return ReadUpTo(fd.Get(), Limit, Bytes) ? TStatus::Ok : TStatus::CannotRead;
}

TStatus TQvSetUpFiles::Write(const std::filesystem::path& Name,
                             const std::vector<std::uint8_t>& Bytes) {
    // O_CREAT without O_TRUNC means the open empties nothing, so truncation waits until the
    // descriptor is known to be a regular file.
    TFd fd(::open(Name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!Regular(fd.Get())) {
        return TStatus::CannotOpen;
    }
    // Only a regular file is ever truncated.
    if (::ftruncate(fd.Get(), 0) != 0 || !WriteAll(fd.Get(), Bytes) || !fd.Close()) {
        return TStatus::CannotWrite;
    }
    return TStatus::Ok;
}

TQvSetUpFiles& QvSetUpFiles() {
    static TQvSetUpFiles files;
    return files;
}

bool TQvSetUpFolder::PlainName(const std::filesystem::path& Name) {
    const std::string& s = Name.native();
    // "gen.ini" passes, while "", "a/b" and ".hidden" fail. The two-character string searches for
    // NUL as well as '/', which a plain literal would cut off at the NUL.
    return !s.empty() && s.size() <= 255 && s.front() != '.' &&
           s.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

TStatus TQvSetUpFolder::Read(const std::filesystem::path& Name, std::size_t Limit,
                             std::vector<std::uint8_t>& Bytes) {
    if (!PlainName(Name)) {
        return TStatus::CannotOpen;
    }
    // The file is opened relative to this folder descriptor, and names with '/' are already
    // refused, so Name cannot leave the folder.
    TFd dir(::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        return TStatus::CannotOpen;
    }
    // O_NOFOLLOW: a link fails to open, wherever it leads.
    TFd fd(::openat(dir.Get(), Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!Regular(fd.Get())) {
        return TStatus::CannotOpen;
    }
    return ReadUpTo(fd.Get(), Limit, Bytes) ? TStatus::Ok : TStatus::CannotRead;
}

TStatus TQvSetUpFolder::Write(const std::filesystem::path& Name,
                              const std::vector<std::uint8_t>& Bytes) {
    if (!PlainName(Name)) {
        return TStatus::CannotOpen;
    }
    TFd dir(::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        return TStatus::CannotOpen;
    }
    // What is there now must be a regular file that may be written; the rename below replaces
    // the entry itself, so an entry swapped for a link after this check is replaced, not
    // followed.
    struct stat old {};
    const bool exists = ::fstatat(dir.Get(), Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // ENOENT means the name is free and a new file is created; any other error refuses the write.
    if (!exists && errno != ENOENT) {
        return TStatus::CannotOpen;
    }
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                   ::faccessat(dir.Get(), Name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)) {
        return TStatus::CannotOpen;
    }

    // The temporary name begins with '.', which no peer can name.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int tempFd = -1;
    // A taken name (EEXIST) retries with the next counter value, up to 100 times; any other error
    // gives up at once.
    for (int attempt = 0; attempt < 100 && tempFd < 0; ++attempt) {
        temp = ".qvsetup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        tempFd = ::openat(dir.Get(), temp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (tempFd < 0 && errno != EEXIST) {
            return TStatus::CannotOpen;
        }
    }
    if (tempFd < 0) {
        return TStatus::CannotOpen;
    }
    TFd fd(tempFd);
    // A new file gets 0666 less the umask; an existing one passes its permission bits to the
    // replacement.
    bool ok = !exists || ::fchmod(fd.Get(), old.st_mode & 07777) == 0; // a private file stays so
    ok = ok && WriteAll(fd.Get(), Bytes) && ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::renameat(dir.Get(), temp.c_str(), dir.Get(), Name.c_str()) == 0;
    // On any failure the temporary file is removed, and the old entry, untouched by the rename,
    // stays as it was.
    if (!ok) {
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        return TStatus::CannotWrite;
    }
    ::fsync(dir.Get()); // the rename is durable only once the folder is; a failure here is moot
    return TStatus::Ok;
}
