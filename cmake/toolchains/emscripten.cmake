# WebAssembly with emscripten: its own toolchain file, found where em-config
# says emscripten lives, with node as the emulator of the tests. emscripten
# 3.1.6's programs under node 18 and later need the old fetch off to read
# their own WebAssembly; the emulator emcmake would set asks for a flag that
# node 20 refuses.
find_program(PAYBACK_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAYBACK_NODE} --no-experimental-fetch)
find_program(PAYBACK_EM_CONFIG em-config REQUIRED NO_CMAKE_FIND_ROOT_PATH)
execute_process(COMMAND ${PAYBACK_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE payback_emscripten_root
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${payback_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
