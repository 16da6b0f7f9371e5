#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Whole-file writes that survive a crash or power loss at any moment: readers see either the old
// file or the new one, never a mix. POSIX only; the folder must be on one file system.
class AtomicFile {
public:
    AtomicFile() = delete;

    static constexpr std::filesystem::perms kOwnerOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

    // Writes `data` to a fresh temporary file beside `path` (exactly `mode`, whatever the umask), syncs
    // it, renames it over `path` and syncs the folder. On failure returns false with `error` set to one
    // sentence naming the step, the file and the OS reason; the temporary file is gone and, unless only
    // the final folder sync failed, `path` is untouched.
    static bool Write(const std::filesystem::path& path, std::string_view data, std::string& error,
                      std::filesystem::perms mode = kOwnerOnly);

    // Removes temporary files that writes of `path` killed half way left behind. Returns how many.
    static int RemoveLeftovers(const std::filesystem::path& path);

    // True when `name` (a bare file name) is one of the temporary names of writes of `path`.
    static bool IsTemporaryName(const std::filesystem::path& path, std::string_view name);
};

}  // namespace engine
