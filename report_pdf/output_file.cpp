#include "report_pdf/output_file.h"

#include "report_pdf/output_name.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr unsigned mostNumbers = 10000;

std::runtime_error failure(const std::string& what, const std::string& name, int error) {
    return std::runtime_error(what + " " + name + ": " + std::strerror(error));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string writeNewFile(const std::string& wanted, std::string_view bytes) {
    for (unsigned number = 0; number < mostNumbers; ++number) {
        const std::string name = numberedName(wanted, number);
        // O_EXCL: the name is ours only if no file had it, even one made
        // this very moment by another run.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            throw failure("no se puede crear", name, errno);
        }
        const bool written = writeAll(fd, bytes);
        const int writeError = errno;
        const bool closed = close(fd) == 0;
        if (!written || !closed) {
            const int error = written ? errno : writeError;
            unlink(name.c_str());
            throw failure("no se puede escribir", name, error);
        }
        return name;
    }
    throw std::runtime_error("no queda un nombre libre para " + wanted);
}
