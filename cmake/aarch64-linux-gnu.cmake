# Cross build for 64-bit Arm (the phones' processor) with Debian's cross compiler, against the
# :arm64 libraries installed side by side (multiarch) by `scripts/setup --arm64`.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Test discovery and ctest run the aarch64 programs through user-mode emulation. Without `-L`: the
# programs use the multiarch loader and libc, and with the cross sysroot every thread start hangs.
# A program that hangs under emulation is killed outright, before ctest's own timeout (120 s, in
# tests/CMakeLists.txt) would stop only `timeout` and leave the emulator running.
find_program(TESSEL_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
find_program(TESSEL_TIMEOUT timeout REQUIRED)
set(TESSEL_EMULATOR_KILL_SECONDS 110 CACHE STRING "Seconds before an emulated program is killed")
set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSEL_TIMEOUT} -s KILL ${TESSEL_EMULATOR_KILL_SECONDS} ${TESSEL_QEMU_AARCH64})

# Multiarch keeps both architectures under /usr: with the library architecture set, CMake looks for
# libraries and their package files in the aarch64 folders (never the x86-64 ones), and finds
# architecture-independent (header-only) packages in the shared folders.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
