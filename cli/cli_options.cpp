/*
 * Turns the argument list into a CliOptions or one error message, and builds the help text.
 * ParseCliOptions walks the arguments once, sets the flags itself and passes options with a value,
 * the short -g included, to Parser::SetValue. TakesValue and MergeTakes decide beforehand which
 * names get that far. Checks that involve several options wait until the walk is over, so the
 * order of the options does not matter to them. The first error ends the parse.
 */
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
        // The joining text goes in front of a page's name, and `last` in front of the final one:
        // with pages a, b and c, ", " and " or " give "auto, a, b or c".
        names += i + 1 < kCodePageCount ? separator : last;
        names += kCodePages[i].name;
    }
    return names;
}

using Parsed = Result<CliOptions>;

// ASCII letters in lower case: option values are read regardless of case.
std::string Lower(std::string_view value) {
    // Works on bytes without the locale, so the bytes of a non-ASCII UTF-8 character pass through
    // unchanged.
    std::string out(value);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Collects the options while the arguments are read. The glob filter is kept apart because
// patterns are still being added to it; ParseCliOptions hands it to o.globs at the end.
struct Parser {
    CliOptions o;
    std::unique_ptr<GlobFilter> globs;

    // Stores one option's value or returns the error to print. The name must be one that
    // TakesValue accepts, since whatever matches no branch is read as --jobs. Keywords are
    // compared in lower case, while paths, patterns and error messages use the value as typed. An
    // option given twice keeps its last value, except --glob, which adds up.
    Status SetValue(std::string_view name, std::string_view raw) {
        const std::string value = Lower(raw);
        if (name == "--code-page") {
            // Assigns a fresh default choice, so a later "auto" also undoes a page named earlier
            // on the command line.
            if (value == kDetectName) {
                // The page table is searched for "utf8", so the spelling with a hyphen is mapped
                // to it first: "UTF-8" becomes "utf-8", then "utf8".
                o.codePage = CodePageChoice{};
            } else if (const auto page = CodePageNamed(value == "utf-8" ? "utf8" : value)) {
                o.codePage = CodePageChoice{false, *page};
            } else {
                return Status::Error("invalid code page " + QuoteValue(raw) + " (choose " +
                                     PageNames(", ", " or ") + ")");
            }
        } else if (name == "--report") {
            if (raw.empty()) return Status::Error("--report needs a file name");
            // Takes the raw text, because lowering the case would name a different file.
            o.reportPath = std::string(raw);
        } else if (name == "--compare") {
            if (raw.empty()) return Status::Error("--compare needs ru, en or a norm file");
            // The two shipped norms are matched regardless of case and stored in lower case;
            // anything else is a path and keeps its case. "RU" thus means the shipped norm, and a
            // file of that name is given as ./RU.
            o.compare = value == "ru" || value == "en" ? value : std::string(raw);
        } else if (name == "--format") {
            if (value == "text") {
                o.format = OutputFormat::Text;
            } else if (value == "csv") {
                o.format = OutputFormat::Csv;
            } else if (value == "json") {
                o.format = OutputFormat::Json;
            } else {
                return Status::Error("invalid format " + QuoteValue(raw) +
                                     " (choose text, csv or json)");
            }
        } else if (name == "--ngrams") {
            if (value != "2" && value != "3") {
                return Status::Error("invalid n-gram length " + QuoteValue(raw) +
                                     " (choose 2 or 3)");
            }
            // The check above leaves a single digit, so the subtraction gives the length itself:
            // '3' - '0' is 3.
            o.ngrams.n = value[0] - '0';
        } else if (name == "--ngram-scope") {
            const auto scope = NgramScopeNamed(value);
            if (!scope) {
                return Status::Error("invalid n-gram scope " + QuoteValue(raw) +
                                     " (choose word or letters)");
            }
            o.ngrams.scope = *scope;
            // Remembered separately, because the scope alone does not show whether it was asked
            // for: naming the default one looks the same as naming none.
            o.ngramScopeGiven = true;
        } else if (name == "--glob") {
            // Made at the first pattern, so a null pointer means that none was given. Patterns are
            // added in command-line order, which matters because the last match decides.
            if (!globs) globs = std::make_unique<GlobFilter>();
            if (Status s = globs->Add(raw); !s) {
                return Status::Error("invalid glob " + QuoteValue(raw) + ": " + s.error());
            }
        } else {  // --jobs
            unsigned n = 0;
            const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), n);
            // from_chars reports an empty value, a sign or an overflow through ec, but stops
            // quietly at the first character that is no digit. The test of `end` catches that
            // case: "4x" parses as 4 with "x" left over and is refused.
            if (ec != std::errc{} || end != raw.data() + raw.size() || n < 1 || n > kMaxJobs) {
                return Status::Error("invalid number of jobs " + QuoteValue(raw) + " (1 to " +
                                     std::to_string(kMaxJobs) + ")");
            }
            // At least 1 here, which leaves 0 free to mean that --jobs was not given.
            o.jobs = n;
        }
        return Status::Ok();
    }
};

// Guards SetValue and has to agree with its branches: a name added here without a branch there
// would have its value read as a number of jobs.
bool TakesValue(std::string_view name) {
    return name == "--code-page" || name == "--report" || name == "--format" || name == "--jobs" ||
           name == "--glob" || name == "--compare" || name == "--ngrams" || name == "--ngram-scope";
}

// What merge takes besides its files.
bool MergeTakes(std::string_view name) {
    // Names are compared whole, so of the short options merge accepts just "-h" by itself; a
    // bundle such as "-hV" is refused.
    return name == "--report" || name == "--format" || name == "--compare" || name == "-h" ||
           name == "--help" || name == "--all-characters" || name == "--distances";
}

}  // namespace

// Reads all arguments first and then checks the combination. On success the paths are present and
// not empty and jobs is filled in, unless help or version was asked for, which returns before
// those checks.
Parsed ParseCliOptions(int argc, const char* const* argv) {
    Parser p;
    CliOptions& o = p.o;
    bool optionsEnded = false;
    int i = 0;
    // The word is a command in first place alone: in "-r merge" it is an ordinary path, and so is
    // "./merge" anywhere.
    if (argc > 0 && std::string_view(argv[0]) == "merge") {
        o.merge = true;
        i = 1;
    }
    const auto refused = [&](std::string_view option) {
        // Cuts the value off before the lookup, so "--format=csv" is judged as "--format"; without
        // '=' find gives npos and substr keeps the whole argument.
        return o.merge && !MergeTakes(option.substr(0, option.find('=')));
    };
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is a path, as it stands for standard input. An empty argument is also taken
        // as one, so that arg[0] is not read from it and the check after the loop can refuse it
        // with its own message.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            o.paths.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (refused(arg)) return Parsed::Error("unknown option " + QuoteValue(arg) + " for merge");
        // Flags are compared with the whole argument, so "--help=x" matches none of them and ends
        // in the last branch as an unknown option.
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--recursive") {
            o.recursive = true;
        } else if (arg == "--decompress") {
            o.decompress = true;
        } else if (arg == "--all-characters") {
            o.allCharacters = true;
        } else if (arg == "--distances") {
            o.distances = true;
        } else if (!arg.starts_with("--")) {
            // Short options, several flags at once ("-rz"); -g takes the rest or the next one.
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const char c = arg[k];
                if (c == 'h') {
                    o.help = true;
                } else if (c == 'V') {
                    o.version = true;
                } else if (c == 'r') {
                    o.recursive = true;
                } else if (c == 'z') {
                    o.decompress = true;
                } else if (c == 'g') {
                    // What follows the letter is the pattern, so in "-rg*.txt" the r is a flag and
                    // "*.txt" the value. An '=' would belong to the pattern, unlike with
                    // --glob=PATTERN.
                    std::string_view value = arg.substr(k + 1);
                    if (value.empty()) {
                        if (i + 1 >= argc) return Parsed::Error("option '-g' needs a value");
                        // The next argument is taken whatever it looks like, even with a leading
                        // '-'; advancing i keeps the outer loop from reading it again as a path.
                        value = argv[++i];
                    }
                    // Goes through the long name, so both spellings fill the same filter and give
                    // the same errors.
                    if (Status s = p.SetValue("--glob", value); !s) return Parsed::Error(s.error());
                    // The rest of the argument was the pattern, so its letters must not be read as
                    // further flags.
                    break;
                } else {
                    return Parsed::Error("unknown option " + QuoteValue(arg));
                }
            }
        } else {
            // Splits at the first '=', so a value may contain more of them: "--report=a=b" names
            // the file "a=b".
            const auto eq = arg.find('=');
            const std::string_view name = arg.substr(0, eq);
            if (!TakesValue(name)) return Parsed::Error("unknown option " + QuoteValue(arg));
            std::string_view value;
            // An '=' with nothing after it gives an empty value, which SetValue judges, and does
            // not reach for the next argument: "--report=" is an error even if a path follows.
            if (eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Parsed::Error("option " + QuoteValue(name) + " needs a value");
            }
            if (Status s = p.SetValue(name, value); !s) return Parsed::Error(s.error());
        }
    }
    // Without patterns o.globs stays null, and the run plan is given a null filter.
    if (p.globs && !p.globs->Empty()) o.globs = std::move(p.globs);
    // Returns before the checks below, so that "--help" works without a PATH; an invalid option
    // anywhere on the line has still been reported by then. `o` is a reference into the parser, so
    // it has to be moved explicitly: a plain return would ask for a copy.
    if (o.help || o.version) return std::move(o);
    if (o.ngramScopeGiven && !o.ngrams.on()) return Parsed::Error("--ngram-scope needs --ngrams");
    // Text and CSV have room for one listing in place of the characters, while JSON carries both
    // under different names.
    if (o.allCharacters && o.distances && o.format != OutputFormat::Json) {
        return Parsed::Error(
            "--all-characters and --distances are two listings: give one, or "
            "--format json for both");
    }
    if (o.paths.empty())
        return Parsed::Error(o.merge ? "merge: no JSON file given" : "no PATH given");
    // An empty name typically comes from an unset variable in quotes, and gets its own message
    // instead of a failed file access later.
    for (const std::string& path : o.paths) {
        if (path.empty())
            return Parsed::Error(o.merge ? "merge: a JSON file name is empty" : "PATH is empty");
    }
    // Must come before the next line, after which a default can no longer be told from a number
    // that was given.
    o.jobsGiven = o.jobs != 0;
    if (o.jobs == 0) o.jobs = DefaultJobs();
    return std::move(o);
}

std::string HelpText() {
    // The value column starts at column 34; values that reach it push the text to the next line.
    std::string pages = PageNames("|", "|");
    // The option's name with its indent and space takes 14 columns, so 20 more reach column 34. A
    // list of exactly 20 characters would touch the description, so it goes to the other branch
    // and wraps too.
    if (pages.size() < 20) {
        pages.append(20 - pages.size(), ' ');
    } else {
        pages += "\n" + std::string(34, ' ');
    }
    // One string throughout: the literals join at compile time around `pages`, the one part that
    // is computed. Limits, defaults and exit statuses are typed into the text, so a change to them
    // in the code has to be repeated here by hand.
    return "Usage: tallix-cli [options] PATH...\n"
           "       tallix-cli merge [--format F] [--report FILE] [--compare N] [--all-characters]\n"
           "                        [--distances] JSON...\n"
           "Counts the Russian letters, English letters, signs and digits of text files, and\n"
           "prints each character's count and share. PATH is a file, a folder (its files are\n"
           "counted) or '-' for standard input; several PATHs are counted as one run, in the\n"
           "order given, a folder's files in name order.\n"
           "\n"
           "Options:\n"
           "  --code-page " +
           pages +
           "code page of the texts (default auto: detected for\n"
           "                                  every file from its first 10000 bytes)\n"
           "  -r, --recursive                 count the files of subfolders too (depth first,\n"
           "                                  in name order; links to folders not followed)\n"
           "  -g, --glob PATTERN              count only the files of the folders that match\n"
           "                                  PATTERN; !PATTERN leaves them out (repeatable, the\n"
           "                                  last match decides; gitignore rules, relative to\n"
           "                                  the folder given; files given by name always count)\n"
           "  -z, --decompress                read gzip, bzip2, xz and zstd files (known by their\n"
           "                                  first bytes) as their content, one layer deep\n"
           "  --report FILE                   also write the statistics report to FILE (code\n"
           "                                  page 1251, CR LF), replacing it\n"
           "  --format text|csv|json          standard output format (default text)\n"
           "  --compare ru|en|NORM.json       also hold the letters against a norm: the shipped\n"
           "                                  Russian or English one, or a norm file (any JSON\n"
           "                                  output of tallix-cli serves as one)\n"
           "  --ngrams 2|3                    also count the letter pairs (2) or triples (3),\n"
           "                                  overlapping, case folded\n"
           "  --ngram-scope word|letters      where an n-gram lies: within a word (default: n\n"
           "                                  letters of one class next to each other), or over\n"
           "                                  the letters of one class, skipping everything else\n"
           "  --all-characters                list every character the texts contain, each file\n"
           "                                  read in its code page: its count, share, code\n"
           "                                  point, Unicode name and general category (a byte\n"
           "                                  that is not valid UTF-8 is an entry of its own)\n"
           "  --distances                     list every counted file with the distance of its\n"
           "                                  letters from the run's (or the --compare norm's),\n"
           "                                  most distant first: mis-encoded, foreign or binary\n"
           "                                  files come to the top\n"
           "  --jobs N                        worker threads (default: available cores;\n"
           "                                  1 = sequential)\n"
           "  -h, --help                      show this help and exit\n"
           "  -V, --version                   show the version and exit\n"
           "  --                              end of options (for a PATH that starts with '-')\n"
           "  Option values may be given in any case (--code-page UTF-8, --format JSON).\n"
           "\n"
           "Merge:\n"
           "  'tallix-cli merge' reads the --format json outputs of runs and gives exactly what\n"
           "  one run over all their files, in the order given, would give: counts, shares,\n"
           "  best shares and their files, report. A file named 'merge' is given as ./merge.\n"
           "\n"
           "Output:\n"
           "  text  the statistics as the report shows them, in UTF-8, with the decimal\n"
           "        separator of the locale\n"
           "  csv   one row per character: class,label,count,share,best_share,best_file\n"
           "        (RFC 4180, UTF-8, CR LF, a point as decimal separator)\n"
           "  json  the same per character with its highest_share (the highest share any one\n"
           "        file reached, unrounded, which merge needs), plus the totals and every file\n"
           "        with its code page and whether it looks binary, or with the reason it was\n"
           "        skipped, failed or changed while it was read (a point as decimal separator)\n"
           "  With --compare every letter adds letter_share (percent of its class's letters),\n"
           "  norm_share and difference; the measures of fit of each letter class (chi-square,\n"
           "  total variation distance, index of coincidence) follow the text and are under\n"
           "  \"compare\" in JSON.\n"
           "  With --ngrams the text adds the n-grams of each class after the characters, most\n"
           "  frequent first; CSV lists the n-grams instead of the characters, one row each:\n"
           "  class,ngram,count,share (percent of its class's n-grams); JSON adds them under\n"
           "  \"ngrams\", which merge adds up (runs of different n-grams are not merged). The\n"
           "  report stays the characters' report. With --compare and a norm that carries\n"
           "  n-grams of the same length and scope, every n-gram adds norm_share and each\n"
           "  class the distance (total variation) of the n-gram shares.\n"
           "  Files are named by their path relative to the folder given. A file met again\n"
           "  under another name (a link) is counted once and named as skipped. File names are\n"
           "  raw bytes. In JSON a byte that is not part of valid UTF-8 is written as the\n"
           "  escape \\udcXX, XX being the byte in hex (as Python's 'surrogateescape' reads it\n"
           "  back); in CSV such a byte becomes U+FFFD.\n"
           "  With --all-characters text and CSV list every character instead, most frequent\n"
           "  first (CSV: char,code_point,name,category,count,share), and JSON adds them as\n"
           "  \"all_characters\"; merge --all-characters merges those of its inputs.\n"
           "  With --distances text and CSV list every counted file instead (CSV:\n"
           "  path,distance,letters): the total variation distance of its letter shares, in\n"
           "  percent; JSON gives every file's \"letters\" and \"distance\".\n"
           "  JSON gives every counted file's uncounted_chars (characters in none of the\n"
           "  classes) and its detection: the page, the runner-up page, the margin between\n"
           "  them (natural-log units) and whether it is ambiguous for the text's length.\n"
           "  The run's summary goes to standard error: files not counted, subfolders left out,\n"
           "  files that look binary (a NUL byte among their first 10000 bytes), characters in\n"
           "  none of the classes, files of an ambiguous code page; so does a progress bar on\n"
           "  long runs when standard error is a terminal.\n"
           "\n"
           "Exit status:\n"
           "  0  everything was counted\n"
           "  1  some files were not counted, changed while they were read, or had trailing\n"
           "     garbage after their compressed data (each is named on standard error)\n"
           "  2  usage error, nothing could be counted, the report or standard output could\n"
           "     not be written, or out of memory\n"
           "  130, 143  stopped by SIGINT or SIGTERM (nothing written, the old report kept)\n";
}

}  // namespace tallix::cli
