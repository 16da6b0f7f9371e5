/*
 * Logs an error for a call into an absent service, once per call site. Report checks the site
 * against a set that lasts for the run, then shortens the path for the message.
 */
#include "core/MissingService.h"

#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/base/Debug.h"

namespace TSCore {

namespace {
std::set<std::pair<std::string, int>> s_reported;

// The path from the source tree down, so the line reads the same on every machine.
std::string_view ShortPath(std::string_view file) {
    // The last match wins, and +1 drops the slash: "/home/src/app/src/core/A.cpp" gives
    // "src/core/A.cpp".
    const size_t src = file.rfind("/src/");
    if (src != std::string_view::npos) return file.substr(src + 1);
    const size_t tests = file.rfind("/tests/");
    if (tests != std::string_view::npos) return file.substr(tests + 1);
    const size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}
}  // namespace

void MissingService::Report(std::string_view call, std::string_view service, CallSite site) {
    // The key is file and line only; a second report from there stops here, whatever its call or
    // service.
    if (!s_reported.emplace(site.file ? site.file : "", site.line).second) return;
    engine::Debug::LogError(
        fmt::format("{}: no {} (called before start-up, or start-up could not build "
                    "them) at {}:{}; answering the default",
                    call, service, ShortPath(site.file ? site.file : "?"), site.line));
}

void MissingService::ResetForTests() {
    s_reported.clear();
}

}  // namespace TSCore
