# 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# GoogleTest needs). PAYBACK_TARGET_LIBRARIES is the folder of the libraries
# built for Windows (scripts/windows-libraries.sh): they and the compiler's
# own are the only ones found.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAYBACK_TARGET_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PAYBACK_TARGET_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The mingw runtime is linked into every program: wine finds no DLLs of it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
