// The file systems that generator settings files go through (TQvGen4FileSystem), in POSIX calls.
//
// TQvSetUpFiles: any file the operator names, as the window and the tool take it. A symbolic
// link is followed to its target; anything but a regular file (a FIFO, a device, a folder) is
// refused at once, never blocking: the file is opened non-blocking and checked through its own
// descriptor, so no file swapped in between a check and the open can hold the program.
//
// TQvSetUpFolder: plain file names inside one folder, for a peer that must not reach any other
// file (the SCPI server). Names with a '/' or beginning with '.' are refused, and so is any name
// that is a link or not a regular file, for reading as for writing. A write goes to a temporary
// file of the folder that is renamed over the name, so it replaces a directory entry of the
// folder and never writes into a file that a link or another name leads to.
#pragma once

#include "QvGen4FileSystem.h"

class TQvSetUpFiles final : public TQvGen4FileSystem {
public:
    TStatus Read(const std::filesystem::path& Name, std::size_t Limit,
                 std::vector<std::uint8_t>& Bytes) override;
    TStatus Write(const std::filesystem::path& Name,
                  const std::vector<std::uint8_t>& Bytes) override;
};

// The one instance the window and the tool use: it keeps no state.
TQvSetUpFiles& QvSetUpFiles();

class TQvSetUpFolder final : public TQvGen4FileSystem {
public:
    explicit TQvSetUpFolder(std::filesystem::path Folder) : FFolder(std::move(Folder)) {}

    // Whether Name can name a file here at all: one component, not beginning with '.'.
    static bool PlainName(const std::filesystem::path& Name);

    TStatus Read(const std::filesystem::path& Name, std::size_t Limit,
                 std::vector<std::uint8_t>& Bytes) override;
    TStatus Write(const std::filesystem::path& Name,
                  const std::vector<std::uint8_t>& Bytes) override;

private:
    std::filesystem::path FFolder;
};
