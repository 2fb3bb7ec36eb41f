#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/ngrams.h"
#include "core/result.h"
#include "platform/glob_filter.h"

namespace tallix::cli {

enum class OutputFormat { Text, Csv, Json };

/// The command line, parsed.
struct CliOptions {
    /// `tallix-cli merge JSON...`: the JSON outputs of runs merged into one run's results.
    bool merge = false;
    /// The files and folders to count, in order ("-" is standard input); for merge, the JSON
    /// files.
    std::vector<std::string> paths;
    CodePageChoice codePage;  ///< --code-page: detection (auto) or a page
    bool recursive = false;   ///< -r: go down into subfolders
    bool decompress = false;  ///< -z: read compressed files as their content
    /// -g: the patterns that choose the files of the folders given; empty when none was given.
    std::shared_ptr<const GlobFilter> globs;
    std::optional<std::string> reportPath;  ///< --report FILE
    /// --compare: "ru" or "en" for a shipped norm, anything else a norm file's path.
    std::optional<std::string> compare;
    OutputFormat format = OutputFormat::Text;
    /// --ngrams N and --ngram-scope: the letter pairs or triples counted beside the characters.
    NgramMode ngrams;
    bool ngramScopeGiven = false;
    /// --all-characters: every character the texts contain, in place of the classes in text
    /// and CSV, as "all_characters" besides them in JSON.
    bool allCharacters = false;
    /// --distances: every counted file with its distance from the run's letters (or the
    /// --compare norm's), in place of the classes in text and CSV, per file in JSON.
    bool distances = false;
    unsigned jobs = 0;       ///< worker threads; 0 until defaulted
    bool jobsGiven = false;  ///< --jobs was given (otherwise jobs is DefaultJobs())
    bool help = false;
    bool version = false;
};

/// Parses the arguments after the program name. Options may be given as "--opt VALUE" or
/// "--opt=VALUE", short ones as "-g VALUE" and flags together ("-rz"); option values are read
/// regardless of case. "--" ends the options, so that a PATH may begin with a dash; "merge" as
/// the first argument makes a merge. A usage error comes back as its message (without the
/// program's name).
Result<CliOptions> ParseCliOptions(int argc, const char* const* argv);

/// The text of --help.
std::string HelpText();

}  // namespace tallix::cli
