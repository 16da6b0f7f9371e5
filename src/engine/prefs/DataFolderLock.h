#pragma once
#include <filesystem>
#include <string>

namespace engine {

// One running game per data folder: an exclusive flock on `<folder>/tessel.lock`, held for as long as
// the object lives (or until Release). The lock goes with the process, so a crashed game never leaves
// the folder locked. The file itself is never removed: removing it would let two processes lock
// two different files of the same name.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "tessel.lock";

    enum class Result {
        Acquired,
        InUse,   // another process holds it
        Failed,  // the folder or its lock file cannot be made or opened; `error` says why
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder (0700) when missing and takes the lock without waiting. Nothing in the folder
    // changes when another process holds it.
    Result Acquire(const std::filesystem::path& folder, std::string& error);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // True when a DataFolderLock of this process holds `folder`.
    static bool IsHeldHere(const std::filesystem::path& folder);

    // For readers that never write: true when a process holds the lock of `folder`. Creates nothing;
    // without a lock file the folder is not in use.
    static bool IsInUse(const std::filesystem::path& folder);

private:
    int m_fd = -1;
    std::filesystem::path m_folder;
};

}  // namespace engine
