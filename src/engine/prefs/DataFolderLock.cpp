#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "engine/prefs/CheckedFiles.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Folders held by this process, as absolute, normal paths.
std::set<fs::path>& HeldFolders() {
    // Never destroyed: a lock held in a static object is released at exit, after other statics go.
    static auto* s_held = new std::set<fs::path>;
    return *s_held;
}

fs::path Normal(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    fs::path normal = (error ? folder : absolute).lexically_normal();
    // "data/" and "data" are one folder.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

// Read-only is enough for flock, and opens an existing lock file on a read-only file system too.
int OpenLockFile(const fs::path& file, bool create) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0 || errno != ENOENT || !create) return fd;
        fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EEXIST);  // another process made it in between: open that one
    return fd;
}

int FlockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::Result DataFolderLock::Acquire(const fs::path& folder, std::string& error) {
    Release();
    if (!CheckedFiles::CreatePrivateFolder(folder, error)) return Result::Failed;
    const fs::path file = folder / kFileName;
    int fd = OpenLockFile(file, true);
    if (fd < 0) {
        error = fmt::format("{}: {}", file.native(), std::strerror(errno));
        return Result::Failed;
    }
    if (FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
        int saved = errno;
        ::close(fd);
        if (saved == EWOULDBLOCK) {
            error = fmt::format("{} is locked by another process", file.native());
            return Result::InUse;
        }
        error = fmt::format("{}: {}", file.native(), std::strerror(saved));
        return Result::Failed;
    }
    m_fd = fd;
    m_folder = Normal(folder);
    HeldFolders().insert(m_folder);
    return Result::Acquired;
}

void DataFolderLock::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);  // closing drops the flock
    m_fd = -1;
    HeldFolders().erase(m_folder);
    m_folder.clear();
}

bool DataFolderLock::IsHeldHere(const fs::path& folder) {
    return HeldFolders().count(Normal(folder)) != 0;
}

bool DataFolderLock::IsInUse(const fs::path& folder) {
    if (IsHeldHere(folder)) return true;
    int fd = OpenLockFile(folder / kFileName, false);
    if (fd < 0) return false;
    // A shared lock conflicts only with a holder's exclusive one, and is let go at once.
    bool inUse = FlockRetrying(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return inUse;
}

}  // namespace engine
