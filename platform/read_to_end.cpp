/*
 * Drains a descriptor in pieces of up to 64 KiB; a short read merely loops, and zero bytes mean
 * the end.
 */
#include "platform/read_to_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tallix {

int ReadToEnd(int fd, std::string& out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace tallix
