/*
 * Points SystemInfo::ReadMachine at a temporary folder laid out like the root of a Linux system,
 * so that parsing is checked against known text, and asks the static getters about the machine the
 * test runs on. Write fills the fake tree under m_root; SetUp names and clears that folder but
 * does not create it. An override set through SystemInfo outlives the test body, so TearDown takes
 * it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/SystemInfo.h"

namespace {

namespace fs = std::filesystem;
using engine::SystemInfo;

class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at once apart. Tests within one process
        // share the path, which is why it is emptied first.
        m_root = fs::temp_directory_path() / ("tessel-sysinfo-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
    }
    void TearDown() override {
        SystemInfo::ResetOverride();
        fs::remove_all(m_root);
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((m_root / relative).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // ReadMachine opens the file.
        std::ofstream(m_root / relative) << text;
    }
    fs::path m_root;
};

TEST_F(SystemInfoTest, ReadsTheMachinesFiles) {
    Write("proc/meminfo", "MemTotal:        2097152 kB\nMemFree:          100 kB\n");
    Write("proc/cpuinfo",
          "processor\t: 0\nvendor_id\t: Acme\nmodel name\t: Acme Turbo 9000\ncpu MHz\t\t: 2399.998\n");
    Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    Write("sys/devices/virtual/dmi/id/product_name", "Box 5\n");
    Write("sys/devices/virtual/dmi/id/sys_vendor", "Acme\n");
    const SystemInfo::Values v = SystemInfo::ReadMachine(m_root);
    // Memory is counted in units of 1024 kB: 2097152 / 1024 = 2048.
    EXPECT_EQ(v.systemMemorySize, 2048);
    EXPECT_EQ(v.processorType, "Acme Turbo 9000");
    // The fraction is dropped, not rounded: 2399.998 gives 2399.
    EXPECT_EQ(v.processorFrequency, 2399);
    EXPECT_EQ(v.deviceModel, "Box 5 (Acme)");
    // Searching from position 0 backwards can match just at the start, so this is a prefix test.
    EXPECT_EQ(v.operatingSystem.rfind("Debian GNU/Linux 12 (bookworm), Linux ", 0), 0u) << v.operatingSystem;
    EXPECT_EQ(v.deviceType, engine::DeviceType::Desktop);
    EXPECT_GE(v.processorCount, 1);
    EXPECT_FALSE(v.deviceName.empty());
    EXPECT_FALSE(v.supportsVibration);

    // The rated speed wins over the current one where the kernel gives it.
    Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3600000\n");
    // The kernel gives this file in kHz: 3600000 / 1000 = 3600, while cpuinfo still says 2399.998.
    EXPECT_EQ(SystemInfo::ReadMachine(m_root).processorFrequency, 3600);
}

TEST_F(SystemInfoTest, MissingOrOddFilesLeaveValuesEmptyNotWrong) {
    Write("proc/meminfo", "MemTotal: lots\n");
    Write("proc/cpuinfo", "model name\n");  // no separator: not a value
    // Without PRETTY_NAME the reader falls back to NAME.
    Write("etc/os-release", "NAME=Plain\n");
    const SystemInfo::Values v = SystemInfo::ReadMachine(m_root);
    EXPECT_EQ(v.systemMemorySize, 0);
    EXPECT_EQ(v.processorFrequency, 0);
    EXPECT_FALSE(v.processorType.empty());  // falls back to the machine's architecture
    EXPECT_FALSE(v.deviceModel.empty());
    EXPECT_EQ(v.operatingSystem.rfind("Plain, ", 0), 0u) << v.operatingSystem;
}

TEST_F(SystemInfoTest, TheRealMachineAndAnOverride) {
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");
    // Taken before the override, to show below that resetting brings the real value back.
    const int realMemory = SystemInfo::systemMemorySize();

    SystemInfo::Values phone;
    phone.deviceModel = "Pocket 3";
    phone.deviceType = engine::DeviceType::Handheld;
    phone.systemMemorySize = 1023;
    phone.supportsVibration = true;
    SystemInfo::SetOverride(phone);
    EXPECT_EQ(SystemInfo::deviceModel(), "Pocket 3");
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1023);
    EXPECT_TRUE(SystemInfo::supportsVibration());
    EXPECT_EQ(SystemInfo::deviceType(), engine::DeviceType::Handheld);
    SystemInfo::ResetOverride();
    EXPECT_EQ(SystemInfo::systemMemorySize(), realMemory);
}

}  // namespace
