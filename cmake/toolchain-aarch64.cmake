# Cross-compiling for aarch64 Linux (ARM64, the phones' processor) on a Debian x86-64 host:
# Debian's cross compiler (crossbuild-essential-arm64) and the arm64 libraries installed
# beside the native ones through multiarch (/usr/lib/aarch64-linux-gnu). The test programs
# run under qemu-aarch64 (user-mode emulation): ctest, the build's own tools and the tests
# that start this build's programs as children go through it.
# scripts/cross-test.sh installs all of it and uses this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(LIFT_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${LIFT_QEMU_AARCH64}")

# Libraries and packages come from the target's folders only (the multiarch ones under
# /usr, found through CMAKE_LIBRARY_ARCHITECTURE); programs (rsvg-convert, node, openssl)
# are the host's. Header-only packages without an architecture (nlohmann-json, CLI11) keep
# their configuration files under /usr/share and /usr/lib/cmake, which both see.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config reads the arm64 package files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
