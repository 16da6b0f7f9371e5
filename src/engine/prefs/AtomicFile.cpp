/*
 * Replaces a file by writing its new content in full under a temporary name beside it and renaming
 * that over the target once the bytes are synced. The system calls of a write go through the
 * current AtomicFileCalls, fetched once at its start, while clearing stray files calls the system
 * directly. Writing and recognising temporary files share one naming rule, the marker plus a
 * random tail, so both depend on the two constants below.
 */
#include "engine/prefs/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/prefs/AtomicFileCalls.h"

namespace engine {

namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempRandomChars = 6;  // the XXXXXX of mkostemp

// A bare name such as "a.json" has an empty parent path, which neither opendir nor open would
// accept, so it becomes ".".
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// One write may take only part of the data: of 10 bytes it can accept 4, and the loop then offers
// the other 6.
bool WriteAll(AtomicFileCalls& os, int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = os.Write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

int FsyncRetrying(AtomicFileCalls& os, int fd) {
    int result;
    do {
        result = os.Sync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

bool AtomicFile::IsTemporaryName(const std::filesystem::path& path, std::string_view name) {
    // For a target "a.json" the name "a.json.tmp-Ab3xYz" matches; a tail of another length or with
    // a dash in it does not, so unrelated files stay.
    const std::string prefix = path.filename().native() + std::string(kTempMarker);
    if (name.size() != prefix.size() + kTempRandomChars || name.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : name.substr(prefix.size())) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& path) {
    const std::filesystem::path folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Names are gathered first and removed after the scan, so the folder does not change while
    // readdir walks it.
    std::vector<std::string> doomed;
    while (dirent* entry = ::readdir(dir)) {
        if (IsTemporaryName(path, entry->d_name)) doomed.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : doomed) {
        // unlink never follows a symlink, so only the stray name itself goes.
        if (::unlink((folder / name).c_str()) == 0) ++removed;
    }
    return removed;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view data, std::string& error,
                       std::filesystem::perms mode) {
    AtomicFileCalls& os = AtomicFileCalls::Current();
    const std::filesystem::path folder = FolderOf(path);
    std::string temp = path.native() + std::string(kTempMarker) + std::string(kTempRandomChars, 'X');
    int fd = os.MakeTemporary(temp.data());
    if (fd < 0) {
        error = fmt::format("could not create a temporary file in {}: {}", folder.native(), Reason(errno));
        return false;
    }

    auto fail = [&](std::string_view step) {
        // Saved first, because Close and Unlink may overwrite errno before the message is built.
        int saved = errno;
        if (fd >= 0) os.Close(fd);
        os.Unlink(temp.c_str());
        error = fmt::format("could not {} {}: {}", step, temp, Reason(saved));
        return false;
    };

    // mkostemp's mode is subject to the umask; set the exact one explicitly.
    if (os.SetMode(fd, static_cast<mode_t>(mode) & 07777) != 0) return fail("set the permissions of");
    if (!WriteAll(os, fd, data)) return fail("write");
    if (FsyncRetrying(os, fd) != 0) return fail("flush to disk");
    // Cleared before closing, so that a failed close does not make `fail` close the same number
    // twice, by then perhaps another file's.
    int closing = fd;
    fd = -1;
    if (os.Close(closing) != 0 && errno != EINTR) return fail("close");
    if (os.Rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        os.Unlink(temp.c_str());
        error = fmt::format("could not rename {} to {}: {}", temp, path.native(), Reason(saved));
        return false;
    }

    // Without this the rename itself may not survive a power loss.
    int dirFd = os.OpenFolder(folder.c_str());
    if (dirFd < 0) {
        error =
            fmt::format("could not open folder {} to flush it to disk: {}", folder.native(), Reason(errno));
        return false;
    }
    int synced = FsyncRetrying(os, dirFd);
    // Taken before Close can change it; the test below needs the error of the sync.
    int syncError = errno;
    os.Close(dirFd);
    // Some file systems cannot sync a folder at all; there is nothing more to do on those.
    if (synced != 0 && syncError != EINVAL && syncError != ENOTSUP) {
        error = fmt::format("could not flush folder {} to disk: {}", folder.native(), Reason(syncError));
        return false;
    }
    return true;
}

}  // namespace engine
