#pragma once

#include <fcntl.h>

// Turns O_NONBLOCK on (or off) for the open file behind `fd`; false when the
// system refused.
inline bool setNonBlocking(int fd, bool on = true) noexcept
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}
