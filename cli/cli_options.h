#pragma once

#include <optional>
#include <string>

#include "core/code_page.h"
#include "core/result.h"

namespace tallix::cli {

enum class OutputFormat { Text, Csv, Json };

/// The command line, parsed.
struct CliOptions {
    std::string path;                       ///< the file or folder to count
    CodePageChoice codePage;                ///< --code-page: detection (auto) or a page
    std::optional<std::string> reportPath;  ///< --report FILE
    /// --compare: "ru" or "en" for a shipped norm, anything else a norm file's path.
    std::optional<std::string> compare;
    OutputFormat format = OutputFormat::Text;
    unsigned jobs = 0;  ///< worker threads; 0 until defaulted
    bool help = false;
    bool version = false;
};

/// Parses the arguments after the program name. Options may be given as "--opt VALUE" or
/// "--opt=VALUE"; "--" ends the options, so that a PATH may begin with a dash. A usage error
/// comes back as its message (without the program's name).
Result<CliOptions> ParseCliOptions(int argc, const char* const* argv);

/// The text of --help.
std::string HelpText();

}  // namespace tallix::cli
