#include "files/FileReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ovalyx {

namespace {

namespace fs = std::filesystem;

// The system's own words for an error number ("Permission denied").
std::string SystemWords(int error) { return std::generic_category().message(error); }

std::string Failure(std::string_view what, int error) {
    return std::string(what) + ": " + SystemWords(error) + ".";
}

// The file a save to `target` writes: the target itself, or the file its
// symbolic link leads to (through any chain of links), so that the link
// stays a link. Empty text on success, else the reason.
std::string FollowLinks(const fs::path& target, fs::path& file) {
    file = target;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec))) return {};
        const fs::path next = fs::read_symlink(file, ec);
        if (ec) return Failure("The link could not be followed", ec.value());
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return Failure("The link could not be followed", ELOOP);
}

// A file that is not writable is refused, as editors do: replacing it
// through a new file would otherwise succeed wherever the folder is
// writable. The owner's write bit counts even for a user whom the system
// would let write anyway.
bool IsReadOnly(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return true;
    return ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

// The temporary file's name beside `file`. A regular file or link of that
// name is what an interrupted save left, and is removed; a folder of that
// name is not ours, so the next name is tried.
fs::path TemporaryName(const fs::path& file) {
    fs::path temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file;
        temp += attempt == 0 ? std::string(".saving") : ".saving" + std::to_string(attempt);
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(temp, ec);
        if (!fs::exists(st)) break;
        if ((fs::is_regular_file(st) || fs::is_symlink(st)) && fs::remove(temp, ec) && !ec) break;
    }
    return temp;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// After the rename the folder entry itself must reach the disk. The file is
// in place by then; a file system that cannot flush a folder changes
// nothing about that, so the outcome is not reported.
void FlushFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string ReplaceFileWhole(const fs::path& target, std::string_view bytes) {
    fs::path file;
    if (std::string failure = FollowLinks(target, file); !failure.empty()) return failure;
    if (IsReadOnly(file)) return "The file is read-only.";

    // The temporary file lives in the file's folder so that the final
    // rename stays on one file system and replaces the file in one step.
    const fs::path temp = TemporaryName(file);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Failure("The file could not be created", errno);

    std::string failure;
    if (!WriteAll(fd, bytes)) failure = Failure("The file could not be written", errno);
    if (failure.empty()) {
        // A file that is replaced keeps its permissions.
        struct stat old {};
        if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
        // On the disk before it takes the file's place, so that a power cut
        // leaves the old file or the new one, never an empty one.
        if (::fsync(fd) != 0) failure = Failure("The file could not be written to the disk", errno);
    }
    if (::close(fd) != 0 && failure.empty()) failure = Failure("The file could not be written", errno);
    if (failure.empty() && ::rename(temp.c_str(), file.c_str()) != 0)
        failure = Failure("The file could not be replaced", errno);
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failure;
    }
    FlushFolder(file);
    return {};
}

std::string NotSavedExplanation(std::string_view reason, const fs::path& target, std::string_view lineEnd) {
    const std::u8string path = target.u8string();
    std::string text(reason);
    text += lineEnd;
    text.append(path.begin(), path.end());
    text += lineEnd;
    text += "Any file of that name is unchanged.";
    return text;
}

}  // namespace ovalyx
