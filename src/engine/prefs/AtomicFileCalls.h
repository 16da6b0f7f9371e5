#pragma once
#include <sys/types.h>

#include <cstddef>

namespace engine {

// The operating-system calls AtomicFile makes to write a file, one virtual per call so a test can
// watch their order or make one fail. The defaults are the real calls; nothing else overrides them.
class AtomicFileCalls {
public:
    virtual ~AtomicFileCalls() = default;

    virtual int MakeTemporary(char* pattern);  // mkostemp(pattern, O_CLOEXEC)
    virtual int SetMode(int fd, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int OpenFolder(const char* path);  // for reading, to sync it
    virtual int Unlink(const char* path);

    // What AtomicFile calls: the real calls unless a test put others in their place.
    static AtomicFileCalls& Current();
    // Makes `calls` current; nullptr restores the real ones. For tests, between writes.
    static void Use(AtomicFileCalls* calls);
};

}  // namespace engine
