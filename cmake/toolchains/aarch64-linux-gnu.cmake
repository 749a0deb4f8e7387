# ARM64 Linux with Debian's cross compiler; the tests run under qemu's
# user-mode emulator, named here so that no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
find_program(PAYBACK_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAYBACK_QEMU})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
