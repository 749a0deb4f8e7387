# cmake --install puts the program and its manual page under the prefix.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(installed bin/payback share/man/man1/payback.1)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
# EMULATOR, when given, runs a program built for another processor.
execute_process(COMMAND ${EMULATOR} "${PREFIX}/bin/payback" --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version MATCHES "^payback ")
  message(FATAL_ERROR "the installed program does not answer --version: ${result} ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
