#pragma once
// Files that come from outside the program: read only when they are regular
// files of a bounded size (a FIFO, a device or a growing file never blocks or
// floods the run), and paths compared as the files they name.
#include <cstddef>
#include <string>

namespace eng {

/// Reads the regular file at `path` whole into `out`; at most `maxBytes`. Returns why
/// it cannot (empty on success): missing, unreadable, not a regular file, or too large.
/// Opening never waits (a FIFO or a device is refused, not waited on).
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string* out);

/// Why `path` may not be used where a regular file is expected (empty when it may):
/// an existing folder, FIFO, socket or device. A missing file is fine.
std::string NotARegularFile(const std::string& path);

/// The file a path names, for telling whether two paths are the same file: the device
/// and inode when it exists, else the absolute path with `.`, `..` and symbolic links
/// resolved as far as they exist.
struct FileIdentity {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    std::string resolved;
    bool operator==(const FileIdentity& o) const;
};
FileIdentity IdentityOf(const std::string& path);

/// "12 MB", "700 KB": a size for a message.
std::string SizeText(std::size_t bytes);

}  // namespace eng
