/*
 * Gathers facts about the machine from small system files and system calls, and hands them out
 * from one shared state. Current answers with the override if one is set; otherwise it reads the
 * machine on the first call, keeps the result, and refreshes only the graphics fields from what
 * SetGraphicsDevice last stored. The file helpers give empty text or 0 for missing input, so
 * ReadMachine can fall through to its next source instead of failing.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

namespace engine {

namespace {
struct State {
    std::optional<SystemInfo::Values> machine;
    std::optional<SystemInfo::Values> override;
    std::string graphicsName = "Null Device";
    int graphicsMemory = 0;
};
State& S() {
    static State s;
    return s;
}

// Small text files only: /proc files report a size of 0, so read up to a cap instead.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early; gcount still tells how many bytes
    // arrived, and the unused zeros are cut off.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const size_t end = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(begin, end - begin + 1));
}

// The value of the first "key : value" line with this key.
std::string FieldOf(const std::string& text, std::string_view key, char separator) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(separator);
        // The whole trimmed key must match: the tabs that pad /proc/cpuinfo do not matter, and
        // "model" does not pick up "model name".
        if (at == std::string::npos || Trim(std::string_view(line).substr(0, at)) != key) continue;
        return Trim(std::string_view(line).substr(at + 1));
    }
    return {};
}

// Leading digits (after optional spaces) as a number; 0 when there are none.
long long LeadingNumber(std::string_view s) {
    // Empty or all-space text gives npos, which min turns into the size; substr would throw on
    // npos itself.
    s = s.substr(std::min(s.size(), s.find_first_not_of(' ')));
    long long value = 0;
    // Parsing stops at the first character that is not a digit, so "2400.123" gives 2400. A number
    // too large for long long leaves the 0.
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

std::string Unquote(std::string s) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Holds a value between 0 and the largest int before narrowing: 16318412 kB / 1024 passes through
// as 15935 MB.
int ClampToInt(long long v) {
    return v < 0 ? 0 : v > 0x7fffffff ? 0x7fffffff : static_cast<int>(v);
}
}  // namespace

SystemInfo::Values SystemInfo::ReadMachine(const std::filesystem::path& root) {
    Values v;
    v.deviceType = DeviceType::Desktop;

    // Zeroed and read one byte short, so the name is terminated even when it is cut off.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) v.deviceName = host;
    struct utsname uts {};
    const bool haveUname = uname(&uts) == 0;

    const std::string product = Trim(ReadSmallFile(root / "sys/devices/virtual/dmi/id/product_name"));
    const std::string vendor = Trim(ReadSmallFile(root / "sys/devices/virtual/dmi/id/sys_vendor"));
    v.deviceModel = product;
    // Gives "product (vendor)", or the vendor alone when there is no product name.
    if (!vendor.empty()) v.deviceModel += product.empty() ? vendor : " (" + vendor + ")";
    if (v.deviceModel.empty() && haveUname) v.deviceModel = uts.machine;

    const std::string osRelease = ReadSmallFile(root / "etc/os-release");
    std::string distribution = Unquote(FieldOf(osRelease, "PRETTY_NAME", '='));
    if (distribution.empty()) distribution = Unquote(FieldOf(osRelease, "NAME", '='));
    // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-13-amd64 x86_64"
    v.operatingSystem = distribution;
    if (haveUname) {
        const std::string kernel = fmt::format("{} {} {}", uts.sysname, uts.release, uts.machine);
        v.operatingSystem = distribution.empty() ? kernel : distribution + ", " + kernel;
    }

    const std::string cpuinfo = ReadSmallFile(root / "proc/cpuinfo");
    v.processorType = FieldOf(cpuinfo, "model name", ':');                             // x86
    if (v.processorType.empty()) v.processorType = FieldOf(cpuinfo, "Hardware", ':');  // some Arm kernels
    if (v.processorType.empty()) v.processorType = FieldOf(cpuinfo, "Processor", ':');
    if (v.processorType.empty() && haveUname) v.processorType = uts.machine;
    // The rated top speed where the kernel gives it (kHz); else what the first core runs at now.
    const long long maxKhz =
        LeadingNumber(ReadSmallFile(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    // The sysfs value is in kHz, so 3600000 becomes 3600 MHz; the "cpu MHz" field needs no
    // division.
    v.processorFrequency =
        maxKhz > 0 ? ClampToInt(maxKhz / 1000) : ClampToInt(LeadingNumber(FieldOf(cpuinfo, "cpu MHz", ':')));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    v.processorCount =
        online > 0 ? static_cast<int>(online) : static_cast<int>(std::thread::hardware_concurrency());

    // "MemTotal:       16318412 kB"
    v.systemMemorySize =
        ClampToInt(LeadingNumber(FieldOf(ReadSmallFile(root / "proc/meminfo"), "MemTotal", ':')) / 1024);
    v.supportsVibration = false;  // no desktop has a vibration motor the game could drive
    return v;
}

const SystemInfo::Values& SystemInfo::Current() {
    State& s = S();
    // An override is returned as it stands, without the renderer's graphics values merged in.
    if (s.override) return *s.override;
    if (!s.machine) s.machine = ReadMachine("/");
    // Copied on each call, because the renderer may report its device after the machine was read.
    s.machine->graphicsDeviceName = s.graphicsName;
    s.machine->graphicsMemorySize = s.graphicsMemory;
    return *s.machine;
}

void SystemInfo::SetOverride(const Values& values) {
    S().override = values;
}

void SystemInfo::ResetOverride() {
    S().override.reset();
}

void SystemInfo::SetGraphicsDevice(std::string name, int memoryMegabytes) {
    S().graphicsName = std::move(name);
    S().graphicsMemory = memoryMegabytes < 0 ? 0 : memoryMegabytes;
}

}  // namespace engine
