#include "platform/input_text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "core/system_error.h"

namespace tallix {

namespace {

using R = Result<InputText>;

// Why a file of this kind is no input; null for a regular file or a pipe.
const char* Refusal(mode_t mode) {
    if (S_ISREG(mode) || S_ISFIFO(mode)) return nullptr;
    if (S_ISDIR(mode)) return "not a regular file or a pipe (a folder)";
    if (S_ISCHR(mode)) return "not a regular file or a pipe (a character device)";
    if (S_ISBLK(mode)) return "not a regular file or a pipe (a block device)";
    if (S_ISSOCK(mode)) return "not a regular file or a pipe (a socket)";
    return "not a regular file or a pipe";
}

}  // namespace

Result<InputText> ReadInputText(const std::string& path, std::size_t maxBytes) {
    const bool standardInput = path == "-";
    struct stat st {};
    // Refused before opening: opening a device may already act (a tape rewinds), and a folder
    // or a device would only be refused by the read.
    if (!standardInput) {
        if (::stat(path.c_str(), &st) != 0) return R::Error(SystemErrorText(errno));
        if (const char* refusal = Refusal(st.st_mode)) return R::Error(refusal);
    }
    // A named pipe waits here for its writer, as any reader of a pipe does.
    const int fd = standardInput ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return R::Error(SystemErrorText(errno));
    // What was opened is what is judged: the name may have changed hands since the stat.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return R::Error(SystemErrorText(err));
    }
    if (const char* refusal = Refusal(st.st_mode)) {
        ::close(fd);
        return R::Error(refusal);
    }
    InputText input;
    if (S_ISREG(st.st_mode)) {
        input.identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                                      static_cast<std::uint64_t>(st.st_ino)};
        if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
            ::close(fd);
            return R::Error(kInputTooLarge);
        }
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A pipe left non-blocking by whoever gave it: wait for its writer.
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return R::Error(SystemErrorText(err));
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - input.text.size()) {
            ::close(fd);
            return R::Error(kInputTooLarge);
        }
        input.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return input;
}

}  // namespace tallix
