#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reading files named by a player or a command line, and making private folders, without surprises:
// only a regular file is read (never a device, a pipe or a folder), never more than a cap, and a
// reason in plain words when it fails.
class CheckedFiles {
public:
    CheckedFiles() = delete;

    // No stored file of ours comes near this; more is damage or an attack, not data.
    static constexpr size_t kDefaultMaxBytes = size_t{64} << 20;

    enum class ReadOutcome { Read, Missing, TooLarge, Failed };

    // The whole of `path` into `bytes`. Missing when nothing is at the path; TooLarge when it holds more
    // than `maxBytes`; Failed (not a regular file, no permission, a read error) with `reason` set.
    static ReadOutcome Read(const std::filesystem::path& path, std::string& bytes, std::string& reason,
                            size_t maxBytes = kDefaultMaxBytes);

    // Creates `folder` and its missing parents as 0700 folders (whatever the umask). False with `reason`
    // naming the folder and the OS reason.
    static bool CreatePrivateFolder(const std::filesystem::path& folder, std::string& reason);

    // "64 MiB", for messages about a cap.
    static std::string SizeText(size_t bytes);
};

}  // namespace engine
