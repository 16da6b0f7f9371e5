/*
 * Forwards each file operation to the POSIX call behind it and keeps a process-wide pointer to the
 * object in use, which starts at the plain forwarding one. Results and errno pass through
 * unchanged, since AtomicFile retries on EINTR and words its messages from errno.
 */
#include "engine/prefs/AtomicFileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace engine {

namespace {
AtomicFileCalls s_real;
std::atomic<AtomicFileCalls*> s_current{&s_real};
}  // namespace

int AtomicFileCalls::MakeTemporary(char* pattern) {
    return ::mkostemp(pattern, O_CLOEXEC);
}

int AtomicFileCalls::SetMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

ssize_t AtomicFileCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int AtomicFileCalls::Sync(int fd) {
    return ::fsync(fd);
}

int AtomicFileCalls::Close(int fd) {
    return ::close(fd);
}

int AtomicFileCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int AtomicFileCalls::OpenFolder(const char* path) {
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int AtomicFileCalls::Unlink(const char* path) {
    return ::unlink(path);
}

AtomicFileCalls& AtomicFileCalls::Current() {
    return *s_current.load(std::memory_order_acquire);
}

// The object is borrowed, not owned: it must outlive its time as the current one.
void AtomicFileCalls::Use(AtomicFileCalls* calls) {
    s_current.store(calls ? calls : &s_real, std::memory_order_release);
}

}  // namespace engine
