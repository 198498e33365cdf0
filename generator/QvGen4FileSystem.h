// The file system that settings files go through. The host supplies it: the model stays
// standard C++, and each host decides which files it may touch (the window and the tool any
// regular file the operator names, the SCPI server only plain files of its own folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

class TQvGen4FileSystem {
public:
    enum class TStatus {
        Ok,
        CannotOpen, // missing, refused (not a regular file, outside what the host allows)
        CannotRead,
        CannotWrite,
    };

    virtual ~TQvGen4FileSystem() = default;

    // At most Limit bytes from the start of the file into Bytes.
    virtual TStatus Read(const std::filesystem::path& Name, std::size_t Limit,
                         std::vector<std::uint8_t>& Bytes) = 0;
    // The file holds exactly Bytes afterwards; a failure must not pass for a written file.
    virtual TStatus Write(const std::filesystem::path& Name,
                          const std::vector<std::uint8_t>& Bytes) = 0;
};
