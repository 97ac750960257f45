/*
 * Reads files under a size cap and works out whether two paths name the same file. Failures come
 * back as text, and an empty string means there is no objection. ReadRegularFile checks the
 * descriptor it has opened, while NotARegularFile and IdentityOf look at the path, so their
 * answers hold only for that moment.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {
namespace fs = std::filesystem;

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}
}  // namespace

std::string SizeText(std::size_t bytes) {
    // Only exact multiples are shortened, so nothing is rounded: 2048 gives "2 KB", 1536 stays
    // "1536 bytes", and 1572864 gives "1536 KB".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string NotARegularFile(const std::string& path) {
    struct stat st {};
    // Any stat failure counts as no objection, not just a missing file. A symbolic link is judged
    // by its target.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return "it is " + KindOf(st.st_mode) + ", not a regular file";
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string* out) {
    out->clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once; the
    // descriptor is then checked before a byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? "it does not exist"
                               : std::string("it cannot be read (") + std::strerror(errno) + ")";
    struct stat st {};
    // Asking the descriptor rather than the path means the file checked is the one read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return "it cannot be read";
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return "it is " + KindOf(st.st_mode) + ", not a regular file";
    }
    auto tooLarge = [&] { return "it is larger than " + SizeText(maxBytes); };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    out->reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data did, so the read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out->clear();
            return std::string("it cannot be read (") + std::strerror(errno) + ")";
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (out->size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            // Drops what was already read, so a failure never leaves partial contents in `out`.
            out->clear();
            return tooLarge();
        }
        out->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

bool FileIdentity::operator==(const FileIdentity& o) const {
    // Hard links and symbolic links to one file compare equal here. If either file is missing, the
    // resolved paths decide.
    if (exists && o.exists) return device == o.device && inode == o.inode;
    return resolved == o.resolved;
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.device = static_cast<unsigned long long>(st.st_dev);
        id.inode = static_cast<unsigned long long>(st.st_ino);
    }
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) abs = path;
    fs::path canon = fs::weakly_canonical(abs, ec);
    id.resolved = (ec ? abs.lexically_normal() : canon).string();
    return id;
}

}  // namespace eng
