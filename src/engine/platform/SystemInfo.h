#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

// What the device reports about itself. On the desktop the values are read once from the
// machine (host name, uname, /etc/os-release, /proc/cpuinfo, /proc/meminfo, the firmware's product
// name); a value the machine does not give reads as empty text or 0. Tests and tools set an
// override, which replaces every value until it is reset. Main thread only.
class SystemInfo {
public:
    struct Values {
        std::string deviceName;
        std::string deviceModel;
        DeviceType deviceType = DeviceType::Unknown;
        std::string operatingSystem;
        std::string processorType;
        int processorFrequency = 0;  // MHz
        int processorCount = 0;
        std::string graphicsDeviceName;
        int graphicsMemorySize = 0;  // MB
        int systemMemorySize = 0;    // MB
        bool supportsVibration = false;
    };

    static const std::string& deviceName() { return Current().deviceName; }
    static const std::string& deviceModel() { return Current().deviceModel; }
    static DeviceType deviceType() { return Current().deviceType; }
    static const std::string& operatingSystem() { return Current().operatingSystem; }
    static const std::string& processorType() { return Current().processorType; }
    static int processorFrequency() { return Current().processorFrequency; }
    static int processorCount() { return Current().processorCount; }
    static const std::string& graphicsDeviceName() { return Current().graphicsDeviceName; }
    static int graphicsMemorySize() { return Current().graphicsMemorySize; }
    static int systemMemorySize() { return Current().systemMemorySize; }
    static bool supportsVibration() { return Current().supportsVibration; }

    static const Values& Current();
    static void SetOverride(const Values& values);
    static void ResetOverride();

    // The renderer reports its device once it has one; until then the name is "Null Device".
    static void SetGraphicsDevice(std::string name, int memoryMegabytes);

    // Reads the machine's files under `root` ("/" normally; a folder of sample files in tests).
    // Host name, uname and the processor count always come from the running machine.
    static Values ReadMachine(const std::filesystem::path& root);
};

}  // namespace engine
