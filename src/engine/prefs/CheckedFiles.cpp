/*
 * Reads a whole regular file into memory under a size cap and creates private folder chains with
 * plain POSIX calls. Read opens first and inspects the descriptor with fstat, so the checks and
 * the reads concern the same file even if the path is replaced meanwhile. Its errors are put into
 * words before close can change errno. CreatePrivateFolder recurses upwards until it meets a
 * parent that exists, then makes the folders on the way back down.
 */
#include "engine/prefs/CheckedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

}  // namespace

std::string CheckedFiles::SizeText(size_t bytes) {
    // A larger unit is used only when it divides exactly: 67108864 gives "64 MiB", 1572864 gives
    // "1536 KiB", 1500 gives "1500 bytes".
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

CheckedFiles::ReadOutcome CheckedFiles::Read(const std::filesystem::path& path, std::string& bytes,
                                             std::string& reason, size_t maxBytes) {
    bytes.clear();
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        reason = Reason(errno);
        return ReadOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        reason = Reason(errno);
    else if (!S_ISREG(info.st_mode))
        reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    if (!reason.empty()) {
        ::close(fd);
        return ReadOutcome::Failed;
    }
    const auto tooLarge = [&] {
        ::close(fd);
        bytes.clear();
        reason = fmt::format("it is larger than {}", SizeText(maxBytes));
        return ReadOutcome::TooLarge;
    };
    // The reported size refuses a large file before anything is read; the loop below checks again
    // on the bytes that really arrive.
    if (info.st_size > 0 && static_cast<uint64_t>(info.st_size) > maxBytes) return tooLarge();
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the read before any data came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            reason = Reason(errno);
            ::close(fd);
            bytes.clear();
            return ReadOutcome::Failed;
        }
        if (count == 0) break;
        // The file may grow while it is read; the cap holds all the same.
        if (bytes.size() + static_cast<size_t>(count) > maxBytes) return tooLarge();
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return ReadOutcome::Read;
}

bool CheckedFiles::CreatePrivateFolder(const std::filesystem::path& folder, std::string& reason) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        // A folder that already exists is accepted as it is; its mode is not changed.
        if (S_ISDIR(info.st_mode)) return true;
        reason = fmt::format("{}: {}", folder.native(), Reason(ENOTDIR));
        return false;
    }
    if (errno != ENOENT) {
        reason = fmt::format("{}: {}", folder.native(), Reason(errno));
        return false;
    }
    std::filesystem::path parent = folder.parent_path();
    // Parents come first: for "a/b/c" with only "a" present, "a/b" is made and then "a/b/c". A
    // root is its own parent, and the comparison ends the recursion there.
    if (!parent.empty() && parent != folder && !CreatePrivateFolder(parent, reason)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0) {
        if (errno == EEXIST) return CreatePrivateFolder(folder, reason);
        reason = fmt::format("{}: {}", folder.native(), Reason(errno));
        return false;
    }
    // mkdir's mode passes through the umask; the folder must be exactly the owner's.
    ::chmod(folder.c_str(), 0700);
    return true;
}

}  // namespace engine
