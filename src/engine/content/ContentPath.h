#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Paths that content and code hand to the resource and scene readers: plain names joined by '/',
// never leaving their folder.
class ContentPath {
public:
    // A relative path of non-empty names other than "." and "..", without '\', ':' or control
    // characters. Answers false with the reason otherwise.
    static bool IsSafe(std::string_view relative, std::string& why);

    enum class Lookup { Found, Missing, Refused };
    // folder/relative+suffix, refused when the path is unsafe or (through links) leaves the folder.
    static Lookup Resolve(const std::filesystem::path& folder, std::string_view relative,
                          std::string_view suffix, std::filesystem::path& file, std::string& why);

    // The whole file, refusing ones larger than maxBytes.
    static bool ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string& text,
                         std::string& why);

    // The file as error messages show it: assets/Scenes/Game.scene.json for files under the data path.
    static std::string Display(const std::filesystem::path& file);
};

}  // namespace engine
