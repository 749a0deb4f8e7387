# openpty and login_tty for the harness that runs the program in a
# pseudo-terminal: <pty.h> with <utmp.h> and libutil on Linux, <util.h> on
# macOS and NetBSD, <libutil.h> on FreeBSD. The target payback_pty carries
# the header choice and the library, where the system has one.
include(CheckIncludeFileCXX)
check_include_file_cxx(pty.h PAYBACK_HAVE_PTY_H)
check_include_file_cxx(util.h PAYBACK_HAVE_UTIL_H)
check_include_file_cxx(libutil.h PAYBACK_HAVE_LIBUTIL_H)
find_library(PAYBACK_UTIL_LIBRARY util)

add_library(payback_pty INTERFACE)
if(PAYBACK_HAVE_PTY_H)
  target_compile_definitions(payback_pty INTERFACE PAYBACK_HAVE_PTY_H=1)
elseif(PAYBACK_HAVE_UTIL_H)
  target_compile_definitions(payback_pty INTERFACE PAYBACK_HAVE_UTIL_H=1)
elseif(PAYBACK_HAVE_LIBUTIL_H)
  target_compile_definitions(payback_pty INTERFACE PAYBACK_HAVE_LIBUTIL_H=1)
else()
  message(WARNING "no <pty.h>, <util.h> or <libutil.h>: the pseudo-terminal harness will not build")
endif()
if(PAYBACK_UTIL_LIBRARY)
  target_link_libraries(payback_pty INTERFACE ${PAYBACK_UTIL_LIBRARY})
endif()
