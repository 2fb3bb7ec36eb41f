// Times the counting engine over a cached text beside `cat FILE > /dev/null` and numpy's
// bincount, in one run, and prints the ratios. Not part of the test suite: speed depends on the
// machine, so only ratios against baselines measured in the same run mean anything.
//
//   tallix_engine_bench --generate WIN_FILE UTF8_FILE MIB
//   tallix_engine_bench [--reps N] [--python PATH] WIN_FILE [UTF8_FILE]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/engine_text.h"
#include "core/byte_histogram.h"
#include "core/code_tables.h"
#include "core/scanner.h"
#include "platform/posix_file_system.h"

// POSIX leaves it to the program to declare this variable; RunCat passes it on so that the child
// gets the same environment.
extern char** environ;

namespace {

using tallix::CodePage;
using tallix::SlotCounts;

// Wall time of one call of `job` in seconds, so waiting for a child process or for reads counts as
// well. The steady clock is not moved by changes of the system time.
double Seconds(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `cat path > /dev/null` as a child process.
void RunCat(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened on /dev/null in the child only; this program's own standard output,
    // where the results go, is untouched.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The argument list takes pointers to non-const char, hence a string of its own for the name;
    // the list must end with a null pointer.
    std::string cat = "cat";
    std::vector<char*> argv{cat.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // Looks `cat` up through PATH. The call returns an error number instead of setting errno, so
    // anything but 0 is a failure.
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start cat\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting here makes the measured time cover the whole run of cat, and also collects the ended
    // child.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cat failed\n");
        std::exit(1);
    }
}

// Reads the file in 10000-byte blocks and hands each block to `use`.
void ReadBlocks(const std::string& path,
                const std::function<void(const std::uint8_t*, std::size_t)>& use) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    // One buffer serves all reads, so the bytes given to `use` hold only until it returns.
    std::vector<std::uint8_t> buffer(tallix::kBlockSize);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        use(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
}

// Scans the file with the engine and returns its counts, ending the program on an error. It also
// ends the program when the scan reports another page than `expected`: the times and counts of a
// text read in the wrong code page could not be compared with the baselines.
SlotCounts Scan(const std::string& path, bool autoCode, CodePage page,
                CodePage expected = CodePage::Win) {
    tallix::PosixFileSystem fs;
    auto scan = tallix::ScanFile(fs, path, autoCode, page, nullptr);
    if (!scan) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), scan.error().c_str());
        std::exit(1);
    }
    if (scan->page != expected) {
        std::fprintf(stderr, "%s: detected as %s\n", path.c_str(),
                     tallix::CodePageName(scan->page));
        std::exit(1);
    }
    return scan->counts;
}

// Makes one shell word of any text: inside single quotes the shell changes nothing, and a quote in
// the text closes the word, adds an escaped quote and opens it again. So it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What the Python script prints: its best time, then how often each of the 256 byte values occurs.
struct NumpyResult {
    double seconds = 0;
    tallix::ByteCounts counts{};
};

// numpy's fromfile + bincount over the file, best of `reps`, timed inside the interpreter.
std::optional<NumpyResult> RunNumpy(const std::string& python, const std::string& path, int reps) {
    // The script gets the path as argv[1] and the number of runs as argv[2]. Its clock starts
    // after the imports, so the start of the interpreter is not charged to numpy. `minlength=256`
    // makes it print 256 counts even when the highest byte values do not occur in the file.
    const std::string script =
        "import sys, time\n"
        "import numpy as np\n"
        "best = None\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    t = time.perf_counter()\n"
        "    c = np.bincount(np.fromfile(sys.argv[1], dtype=np.uint8), minlength=256)\n"
        "    e = time.perf_counter() - t\n"
        "    best = e if best is None else min(best, e)\n"
        "print(best, *c.tolist())\n";
    // Error output is dropped, since a missing interpreter or numpy is an expected case that shows
    // in the exit status.
    const std::string command = ShellQuote(python) + " -c " + ShellQuote(script) + " " +
                                ShellQuote(path) + " " + std::to_string(reps) + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // A status other than 0, as when numpy cannot be imported, gives no result; main then prints
    // that numpy was skipped.
    if (::pclose(pipe) != 0) return std::nullopt;
    std::istringstream in(out);
    NumpyResult r;
    // The output must hold the time and then all 256 counts; if it ends early or holds something
    // else, there is no result rather than a partly filled one.
    if (!(in >> r.seconds)) return std::nullopt;
    for (auto& c : r.counts) {
        if (!(in >> c)) return std::nullopt;
    }
    return r;
}

// Folds counts per byte value into counts per slot: bytes that the table sends to the same slot
// are added up. Slot 0 is cleared, as in the plain loop in main, so that the result can be
// compared with the engine's counts.
SlotCounts SlotsFromBytes(const tallix::ByteCounts& bytes, const tallix::ByteTable& table) {
    SlotCounts s{};
    for (int b = 0; b < 256; ++b) s[table[b]] += static_cast<tallix::Count>(bytes[b]);
    s[0] = 0;
    return s;
}

// Size in bytes, taken from the position at the file's end; -1 when the file cannot be opened.
std::int64_t FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The word is only printed: a missed target does not change the exit status, while differing
// counts do.
const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--generate") {
        const std::int64_t mib = std::atoll(args[3].c_str());
        // The size is given in MiB and shifted to bytes: 300 becomes 300 << 20 = 314572800.
        const std::string error = tallix::bench::WriteBenchTexts(args[1], args[2], mib << 20);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    int reps = 5;
    std::string python = "/usr/bin/python3";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--reps" && i + 1 < args.size()) {
            // At least one run, because the times start at infinity and the counts at zero. Text
            // that is not a number reads as 0 and so becomes 1.
            reps = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i] == "--python" && i + 1 < args.size()) {
            python = args[++i];
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty() || files.size() > 2) {
        std::fprintf(stderr,
                     "usage: %s [--reps N] [--python PATH] WIN_FILE [UTF8_FILE]\n"
                     "       %s --generate WIN_FILE UTF8_FILE MIB\n",
                     argv[0], argv[0]);
        // 2 stands for a wrong command line, 1 for a run that failed.
        return 2;
    }
    const std::string& winFile = files[0];
    const std::int64_t winBytes = FileSize(winFile);
    std::printf("text: %s, %.1f MiB, cp1251\n", winFile.c_str(),
                static_cast<double>(winBytes) / (1 << 20));

    // Starting from infinity, the first round sets each time and later rounds can only lower it.
    // The minimum is kept because other work on the machine can only add time.
    const double inf = std::numeric_limits<double>::infinity();
    double cat = inf, plainRead = inf, readCount = inf, engine = inf, scalar = inf;
    SlotCounts engineCounts{}, scalarCounts{};
    // Untimed: it brings the file into the page cache, so that the first round does not pay for
    // the disk, and it stops the program early if the text is not detected as cp1251.
    Scan(winFile, true, CodePage::Win);  // warm-up
    // Each round runs all five jobs in turn, so a slow spell of the machine touches the engine and
    // its baselines alike.
    for (int r = 0; r < reps; ++r) {
        cat = std::min(cat, Seconds([&] { RunCat(winFile); }));
        // Reading with an empty `use` gives the cost of the reads alone, which is later subtracted
        // from the time with the histogram.
        plainRead = std::min(plainRead, Seconds([&] {
                                 ReadBlocks(winFile, [](const std::uint8_t*, std::size_t) {});
                             }));
        readCount = std::min(readCount, Seconds([&] {
                                 tallix::ByteHistogram histogram;
                                 ReadBlocks(winFile, [&](const std::uint8_t* p, std::size_t n) {
                                     histogram.Add(p, n);
                                 });
                                 const auto totals = histogram.Totals();
                                 // Looking at a total gives the counting a visible use, so that it
                                 // cannot be optimized away as dead work.
                                 if (totals[' '] == 0) std::fprintf(stderr, "no spaces?\n");
                             }));
        engine =
            std::min(engine, Seconds([&] { engineCounts = Scan(winFile, true, CodePage::Win); }));
        // One table lookup and one increment per byte. Besides its time, this loop supplies the
        // reference counts that the engine is checked against.
        scalar = std::min(scalar, Seconds([&] {
                              SlotCounts s{};
                              ReadBlocks(winFile, [&](const std::uint8_t* p, std::size_t n) {
                                  for (std::size_t i = 0; i < n; ++i) ++s[tallix::kWinTable[p[i]]];
                              });
                              s[0] = 0;
                              scalarCounts = s;
                          }));
    }
    // The check comes before any time is printed, as the speed of a wrong count means nothing.
    if (engineCounts != scalarCounts) {
        std::fprintf(stderr, "the engine's counts differ from the plain loop's\n");
        return 1;
    }
    // Decimal gigabytes per second over the cp1251 file's size: 500000000 bytes in 0.1 s give
    // 5.00.
    auto rate = [&](double s) { return static_cast<double>(winBytes) / s / 1e9; };
    std::printf("best of %d runs each\n", reps);
    std::printf("  cat FILE > /dev/null        %8.4f s  %6.2f GB/s\n", cat, rate(cat));
    std::printf("  read loop, 10000-byte reads %8.4f s  %6.2f GB/s  (context)\n", plainRead,
                rate(plainRead));
    std::printf(
        "  read loop + ByteHistogram   %8.4f s  %6.2f GB/s  (context; counting alone "
        "%.4f s, %.2f GB/s)\n",
        readCount, rate(readCount), readCount - plainRead, rate(readCount - plainRead));
    std::printf("  engine (ScanFile)           %8.4f s  %6.2f GB/s\n", engine, rate(engine));
    std::printf("  plain ++count[table[b]]     %8.4f s  %6.2f GB/s  (context)\n", scalar,
                rate(scalar));

    // Lower is better: 0.070 s against 0.028 s for cat gives 2.50. Only 3.5 decides the printed
    // word; the aim of 2.5 is not tested.
    const double engineOverCat = engine / cat;
    std::printf("engine / cat   = %.2f  (target <= 3.5, aim 2.5: %s)\n", engineOverCat,
                Verdict(engineOverCat <= 3.5));

    if (files.size() == 2) {
        // The same characters in UTF-8: the counts must agree, and the time is compared both
        // per character (the same text) and per byte.
        const std::string& utf8File = files[1];
        const std::int64_t utf8Bytes = FileSize(utf8File);
        double utf8 = inf;
        SlotCounts utf8Counts{};
        // Win is still the page passed in, but the scan must report UTF-8, which shows that
        // detection settled on it.
        Scan(utf8File, true, CodePage::Win, CodePage::Utf8);  // warm-up
        for (int r = 0; r < reps; ++r) {
            utf8 = std::min(utf8, Seconds([&] {
                                utf8Counts = Scan(utf8File, true, CodePage::Win, CodePage::Utf8);
                            }));
        }
        // Both files hold the same characters, so every slot must agree although the bytes differ.
        if (utf8Counts != engineCounts) {
            std::fprintf(stderr, "the UTF-8 text's counts differ from the cp1251 text's\n");
            return 1;
        }
        const double utf8Rate = static_cast<double>(utf8Bytes) / utf8 / 1e9;
        std::printf("  engine, UTF-8 (%.1f MiB)     %8.4f s  %6.2f GB/s\n",
                    static_cast<double>(utf8Bytes) / (1 << 20), utf8, utf8Rate);
        // With equal numbers of characters the ratio of times is the ratio of throughputs: 0.040 s
        // against 0.050 s gives 0.80. Per byte the figure is higher, because the UTF-8 file has
        // more bytes for the same text. The target applies to the figure per character.
        const double perCharacter = engine / utf8;
        std::printf(
            "utf8 / cp1251 throughput: %.2f per character, %.2f per byte (target >= 0.5: %s)\n",
            perCharacter, utf8Rate / rate(engine), Verdict(perCharacter >= 0.5));
    }

    if (auto np = RunNumpy(python, winFile, reps)) {
        // numpy counts raw bytes, so its counts go through the same table before they are
        // compared.
        if (SlotsFromBytes(np->counts, tallix::kWinTable) != engineCounts) {
            std::fprintf(stderr, "numpy's counts differ from the engine's\n");
            return 1;
        }
        std::printf("  numpy fromfile + bincount   %8.4f s  %6.2f GB/s\n", np->seconds,
                    rate(np->seconds));
        const double engineOverNumpy = engine / np->seconds;
        std::printf("engine / numpy = %.3f (target <= 0.1: %s)\n", engineOverNumpy,
                    Verdict(engineOverNumpy <= 0.1));
    } else {
        // numpy is optional: without it the run still ends with 0.
        std::printf("numpy: not available through %s, skipped\n", python.c_str());
    }
    return 0;
}
