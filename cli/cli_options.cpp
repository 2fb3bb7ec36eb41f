#include "cli/cli_options.h"

#include <charconv>
#include <string_view>

#include "platform/default_jobs.h"
#include "results/quoting.h"

namespace tallix::cli {

namespace {

// The --code-page value that asks for detection.
constexpr std::string_view kDetectName = "auto";

// "auto", then every page's name, joined by `separator`, the last one by `last`.
std::string PageNames(std::string_view separator, std::string_view last) {
    std::string names(kDetectName);
    for (std::size_t i = 0; i < kCodePageCount; ++i) {
        names += i + 1 < kCodePageCount ? separator : last;
        names += kCodePages[i].name;
    }
    return names;
}

using Parsed = Result<CliOptions>;

Status SetValue(CliOptions& o, std::string_view name, std::string_view value) {
    if (name == "--code-page") {
        if (value == kDetectName) {
            o.codePage = CodePageChoice{};
        } else if (const auto page = CodePageNamed(value)) {
            o.codePage = CodePageChoice{false, *page};
        } else {
            return Status::Error("invalid code page " + QuoteValue(value) + " (choose " +
                                 PageNames(", ", " or ") + ")");
        }
    } else if (name == "--report") {
        if (value.empty()) return Status::Error("--report needs a file name");
        o.reportPath = std::string(value);
    } else if (name == "--compare") {
        if (value.empty()) return Status::Error("--compare needs ru, en or a norm file");
        o.compare = std::string(value);
    } else if (name == "--format") {
        if (value == "text") {
            o.format = OutputFormat::Text;
        } else if (value == "csv") {
            o.format = OutputFormat::Csv;
        } else if (value == "json") {
            o.format = OutputFormat::Json;
        } else {
            return Status::Error("invalid format " + QuoteValue(value) +
                                 " (choose text, csv or json)");
        }
    } else {  // --jobs
        unsigned n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > kMaxJobs) {
            return Status::Error("invalid number of jobs " + QuoteValue(value) + " (1 to " +
                                 std::to_string(kMaxJobs) + ")");
        }
        o.jobs = n;
    }
    return Status::Ok();
}

bool TakesValue(std::string_view name) {
    return name == "--code-page" || name == "--report" || name == "--format" || name == "--jobs" ||
           name == "--compare";
}

}  // namespace

Parsed ParseCliOptions(int argc, const char* const* argv) {
    CliOptions o;
    bool havePath = false;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (havePath) return Parsed::Error("only one PATH may be given");
            o.path = std::string(arg);
            havePath = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "-V" || arg == "--version") {
            o.version = true;
        } else {
            const auto eq = arg.find('=');
            const std::string_view name = arg.substr(0, eq);
            if (!arg.starts_with("--") || !TakesValue(name)) {
                return Parsed::Error("unknown option " + QuoteValue(arg));
            }
            std::string_view value;
            if (eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Parsed::Error("option " + QuoteValue(name) + " needs a value");
            }
            if (Status s = SetValue(o, name, value); !s) return Parsed::Error(s.error());
        }
    }
    if (o.help || o.version) return o;
    if (!havePath) return Parsed::Error("no PATH given");
    if (o.path.empty()) return Parsed::Error("PATH is empty");
    if (o.jobs == 0) o.jobs = DefaultJobs();
    return o;
}

std::string HelpText() {
    // The value column starts at column 34; values that reach it push the text to the next line.
    std::string pages = PageNames("|", "|");
    if (pages.size() < 20) {
        pages.append(20 - pages.size(), ' ');
    } else {
        pages += "\n" + std::string(34, ' ');
    }
    return "Usage: tallix-cli [options] PATH\n"
           "Counts the Russian letters, English letters, signs and digits of a text file, or of\n"
           "every file lying directly in a folder, and prints each character's count and share.\n"
           "\n"
           "Options:\n"
           "  --code-page " +
           pages +
           "code page of the texts (default auto: detected for\n"
           "                                  every file from its first 10000 bytes)\n"
           "  --report FILE                   also write the statistics report to FILE (code\n"
           "                                  page 1251, CR LF), replacing it\n"
           "  --format text|csv|json          standard output format (default text)\n"
           "  --compare ru|en|NORM.json       also hold the letters against a norm: the shipped\n"
           "                                  Russian or English one, or a norm file (any JSON\n"
           "                                  output of tallix-cli serves as one)\n"
           "  --jobs N                        worker threads (default: available cores;\n"
           "                                  1 = sequential)\n"
           "  -h, --help                      show this help and exit\n"
           "  -V, --version                   show the version and exit\n"
           "  --                              end of options (for a PATH that starts with '-')\n"
           "\n"
           "Output:\n"
           "  text  the statistics as the report shows them, in UTF-8, with the decimal\n"
           "        separator of the locale\n"
           "  csv   one row per character: class,label,count,share,best_share,best_file\n"
           "        (RFC 4180, UTF-8, CR LF, a point as decimal separator)\n"
           "  json  the same per character, plus the totals and every file with its code page,\n"
           "        or with the reason it was skipped or failed (a point as decimal separator)\n"
           "  With --compare every letter adds letter_share (percent of its class's letters),\n"
           "  norm_share and difference; the measures of fit of each letter class (chi-square,\n"
           "  total variation distance, index of coincidence) follow the text and are under\n"
           "  \"compare\" in JSON.\n"
           "  File names are raw bytes. In JSON a byte that is not part of valid UTF-8 is\n"
           "  written as the escape \\udcXX, XX being the byte in hex (as Python's\n"
           "  'surrogateescape' reads it back); in CSV such a byte becomes U+FFFD.\n"
           "  The run's summary goes to standard error, and so does a progress bar on long\n"
           "  runs when standard error is a terminal.\n"
           "\n"
           "Exit status:\n"
           "  0  everything was counted\n"
           "  1  some files of the folder were not counted (each is named on standard error)\n"
           "  2  usage error, nothing could be counted, the report or standard output could\n"
           "     not be written, or out of memory\n"
           "  130, 143  stopped by SIGINT or SIGTERM (nothing written, the old report kept)\n";
}

}  // namespace tallix::cli
