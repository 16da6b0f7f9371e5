/*
 * Decides whether a relative content path may be used, finds the file behind it and reads it with
 * a size limit. Resolve first judges the text of the path through IsSafe, then asks the disk, and
 * last compares real locations so that links are covered too. Failures come back as a reason in
 * why, with files named through Display; nothing is logged here.
 */
#include "engine/content/ContentPath.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/app/Application.h"

namespace engine {

namespace fs = std::filesystem;

// Judges the text alone, without touching the disk. On false, why holds the reason.
bool ContentPath::IsSafe(std::string_view relative, std::string& why) {
    if (relative.empty()) {
        why = "the path is empty";
        return false;
    }
    if (relative.size() > 1024) {
        why = "the path is too long";
        return false;
    }
    if (relative.front() == '/') {
        why = fmt::format("\"{}\" is absolute; paths are relative to their folder", relative);
        return false;
    }
    for (char c : relative) {
        // The cast keeps bytes above 0x7f from counting as negative, so UTF-8 names pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == ':') {
            why = fmt::format("\"{}\" holds a character paths may not use", relative);
            return false;
        }
    }
    size_t start = 0;
    // "UI/Menu" gives the parts "UI" and "Menu". The bound includes the size so that "UI/" yields
    // a last, empty part and is refused.
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        std::string_view part =
            relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") {
            why = fmt::format(
                "\"{}\" is not a plain path inside its folder (no \"..\", \".\" or empty names)", relative);
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

namespace {
// Whether `inner` lies under `outer`, both already canonical.
bool IsUnder(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        // Compares whole names, so a folder Scenes2 does not count as lying under Scenes, as a
        // plain text prefix would.
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}
}  // namespace

ContentPath::Lookup ContentPath::Resolve(const fs::path& folder, std::string_view relative,
                                         std::string_view suffix, fs::path& file, std::string& why) {
    if (!IsSafe(relative, why)) return Lookup::Refused;
    file = folder / fs::path(std::string(relative) + std::string(suffix));
    std::error_code ec;
    // Comes before canonical, which needs an existing file; a missing one is thus reported as
    // Missing and not as Refused.
    if (!fs::is_regular_file(file, ec)) {
        why = fmt::format("no file {}", file.lexically_normal().string());  // whole path: where to look
        return Lookup::Missing;
    }
    // The names are plain, but a link inside the folder could still point out of it.
    fs::path realFolder = fs::canonical(folder, ec);
    if (ec) {
        why = fmt::format("cannot resolve {}", Display(folder));
        return Lookup::Missing;
    }
    fs::path realFile = fs::canonical(file, ec);
    if (ec || !IsUnder(realFile, realFolder)) {
        why = fmt::format("{} leads outside {}", Display(file), Display(folder));
        return Lookup::Refused;
    }
    return Lookup::Found;
}

bool ContentPath::ReadFile(const fs::path& file, size_t maxBytes, std::string& text, std::string& why) {
    // Binary mode turns off newline translation, so the size found by seeking matches the bytes
    // read.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = fmt::format("cannot open {}", Display(file));
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // Tested before the resize, so an oversized file costs no memory.
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        why = fmt::format("{} is larger than {} bytes", Display(file), maxBytes);
        return false;
    }
    in.seekg(0, std::ios::beg);
    text.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(text.data(), size)) {
        why = fmt::format("cannot read {}", Display(file));
        return false;
    }
    return true;
}

std::string ContentPath::Display(const fs::path& file) {
    fs::path data = Application::dataPath().lexically_normal();
    // A trailing separator leaves the last name empty; dropping it lets filename() below return
    // the folder's name.
    if (!data.has_filename()) data = data.parent_path();
    fs::path relative = file.lexically_normal().lexically_relative(data);
    // Files outside the data folder are shown with their path as given; those inside read like
    // "assets/Scenes/Game.scene.json" when the data folder is called assets.
    if (relative.empty() || *relative.begin() == "..") return file.string();
    return (data.filename() / relative).generic_string();
}

}  // namespace engine
