#include "report_pdf/output_file.h"

#include "report_pdf/output_name.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned mostNumbers = 10000;

// The hidden file of the run, for the signal handler to remove.
char pendingTemporary[4096];
volatile std::sig_atomic_t temporaryPending = 0;

extern "C" void removeTemporaryAndEnd(int signalNumber) {
    if (temporaryPending != 0) {
        unlink(pendingTemporary);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

std::string reasonOf(int error) { return std::strerror(error); }

// The folder part of a name: "." for a bare name, "/" for one just under it.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Hard links are missing on some file systems (FAT, some network ones).
bool noHardLinksHere(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
           error == EXDEV;
}

PdfOutput::Refused cannot(const std::string& what, const std::string& name, int error) {
    return {what + " " + name + ": " + reasonOf(error)};
}

}  // namespace

void removeTemporaryFileOnSignals() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signalNumber, removeTemporaryAndEnd);
    }
}

PdfOutput::PdfOutput(const std::string& requested, const std::string& defaultName) {
    if (requested.empty()) {
        openNewFile(defaultName);
        return;
    }
    struct stat named {};
    struct stat output {};
    const bool exists = stat(requested.c_str(), &named) == 0;
    if (requested == "-" || (exists && fstat(STDOUT_FILENO, &output) == 0 && sameFile(named, output))) {
        fd_ = STDOUT_FILENO;
        shownPlace_ = requested == "-" ? "en la salida estándar" : "en " + requested;
    } else if (exists && S_ISDIR(named.st_mode)) {
        openNewFile(inFolder(requested, defaultName));
        return;
    } else if (!exists && requested.back() == '/') {
        throw cannot("no se puede usar la carpeta", requested, errno);
    } else if (exists && (S_ISCHR(named.st_mode) || S_ISFIFO(named.st_mode))) {
        // A FIFO waits here for its reader, as the user's pipe should.
        fd_ = open(requested.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            throw cannot("no se puede abrir", requested, errno);
        }
        ownsFd_ = true;
        shownPlace_ = "en " + requested;
    } else if (exists && !S_ISREG(named.st_mode)) {
        throw Refused{requested + " no es un archivo común, una carpeta, un dispositivo de caracteres ni una FIFO"};
    } else {
        openNewFile(requested);
        return;
    }
    if (isatty(fd_) == 1) {
        throw Refused{"no escribe el PDF en una terminal: envíelo a un archivo, a un programa como lp, "
                      "o dé el nombre del PDF",
                      true};
    }
}

void PdfOutput::openNewFile(const std::string& wanted) {
    wanted_ = wanted;
    shownPlace_ = wanted;
    temporary_ = inFolder(folderOf(wanted), ".payback-pdf-XXXXXX");
    fd_ = mkstemp(temporary_.data());
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        throw cannot("no se puede crear", wanted, error);
    }
    ownsFd_ = true;
    if (temporary_.size() < sizeof pendingTemporary) {
        std::memcpy(pendingTemporary, temporary_.c_str(), temporary_.size() + 1);
        temporaryPending = 1;
    }
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // mkstemp makes the file for its owner alone; the PDF gets the usual
    // permissions, as any file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
}

PdfOutput::~PdfOutput() {
    if (ownsFd_ && fd_ >= 0) {
        close(fd_);
    }
    dropTemporary();
}

void PdfOutput::dropTemporary() {
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
        temporaryPending = 0;
    }
}

bool PdfOutput::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Standard output handed over non-blocking: wait for room.
                pollfd room{fd_, POLLOUT, 0};
                poll(&room, 1, -1);
                continue;
            }
            writeError_ = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string PdfOutput::failure() const { return "no se puede escribir " + shownPlace_ + ": " + reasonOf(writeError_); }

std::string PdfOutput::commit() {
    if (ownsFd_) {
        const int closed = close(fd_);
        fd_ = -1;
        if (closed != 0) {
            writeError_ = errno;
            throw Refused{failure()};
        }
    }
    if (temporary_.empty()) {
        return shownPlace_;
    }
    for (unsigned number = 0; number < mostNumbers; ++number) {
        const std::string name = numberedName(wanted_, number);
        // A link never replaces a file: the name is ours only if no file
        // had it, even one made this very moment by another run.
        if (link(temporary_.c_str(), name.c_str()) == 0) {
            dropTemporary();
            return name;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (!noHardLinksHere(errno)) {
            throw cannot("no se puede escribir", name, errno);
        }
        // Without links: take the name with a new empty file, then put the
        // PDF in its place.
        const int placeholder = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (placeholder < 0) {
            if (errno == EEXIST) {
                continue;
            }
            throw cannot("no se puede crear", name, errno);
        }
        close(placeholder);
        if (rename(temporary_.c_str(), name.c_str()) != 0) {
            const int error = errno;
            unlink(name.c_str());
            throw cannot("no se puede escribir", name, error);
        }
        temporary_.clear();
        temporaryPending = 0;
        return name;
    }
    throw Refused{"no queda un nombre libre para " + wanted_};
}
