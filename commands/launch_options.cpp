/*
 * Reads the program's raw argument array in two separate passes: one answers help and version
 * requests, the other turns what remains into absolute paths or an unknown-option error. The first
 * pass ignores options it does not know, so it can run before the toolkit has taken its own; the
 * second rejects them, so it has to run after. Both start at index 1, past the program's name, and
 * stop at argc or at a null entry, whichever comes first.
 */
#include "commands/launch_options.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/program_info.h"
#include "results/quoting.h"

namespace tallix {

LaunchRequest ReadLaunchRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* arg = argv[i];
        // After "--" even "--help" is a path, so `tallix -- --help` asks for the window.
        if (std::strcmp(arg, "--") == 0) break;
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            return LaunchRequest::Help;
        }
        if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) {
            return LaunchRequest::Version;
        }
    }
    return LaunchRequest::OpenWindow;
}

std::string LaunchHelpText() {
    return "Usage: tallix [options] [PATH...]\n"
           "Opens the Tallix window, which counts the Russian letters, English letters, signs\n"
           "and digits of a text file, or of every file lying directly in a folder, and shows\n"
           "each character's count and share. The window speaks Russian.\n"
           "\n"
           "PATH, a text file or a folder, is opened as \"Открыть файл\" or \"Открыть папку\"\n"
           "would open it; of several paths the first is opened and a box names the others.\n"
           "Only one window runs at a time: while one is open, tallix PATH hands PATH to it\n"
           "and brings it to the front.\n"
           "\n"
           "Options:\n"
           "  -h, --help      show this help and exit\n"
           "  -V, --version   show the version and exit\n"
           "  --              end of options (for a PATH that starts with '-')\n"
           "The options of the Qt toolkit (such as -platform NAME) are accepted as well.\n"
           "tallix-cli counts the same way on the command line.\n";
}

std::string LaunchVersionText() {
    return std::string("tallix (Tallix) ") + ProgramInfo::kVersion + "\n";
}

Result<QList<QByteArray>> LaunchPaths(int argc, const char* const* argv) {
    QList<QByteArray> paths;
    bool options = true;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string arg = argv[i];
        // Only the first "--" is dropped: `-- --` gives one path named "--".
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone "-" has size 1 and passes as a path, while "-x" ends the call with an error and
        // no partial list.
        if (options && arg.size() > 1 && arg[0] == '-') {
            return Result<QList<QByteArray>>::Error("unknown option " + QuoteValue(arg));
        }
        if (arg.empty()) continue;
        std::error_code ec;
        const std::filesystem::path given(arg);
        const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
        // When the current folder cannot be found out, the path is kept as given instead of being
        // lost. native() hands over the bytes unchanged, so a name that is not valid UTF-8
        // survives.
        paths << QByteArray::fromStdString(ec ? given.native() : absolute.native());
    }
    return paths;
}

}  // namespace tallix
