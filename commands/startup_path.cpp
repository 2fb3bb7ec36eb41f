/*
 * Turns a single non-empty argument into an absolute path in raw bytes, or leaves it as given when
 * the current folder cannot be found out.
 */
#include "commands/startup_path.h"

#include <filesystem>
#include <system_error>

namespace tallix {

QByteArray StartupPath(int argc, const char* const* argv) {
    if (argc != 2 || argv[1] == nullptr || argv[1][0] == '\0') return {};
    std::error_code ec;
    const std::filesystem::path given(argv[1]);
    const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
    return QByteArray::fromStdString(ec ? given.native() : absolute.native());
}

}  // namespace tallix
