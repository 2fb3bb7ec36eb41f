// Times runs through the window (offscreen, progress bar and caption kept current) beside
// `tallix-cli` with its default jobs on the same cached input, in interleaved rounds, and prints
// the ratio window / cli of each round: its median and its minimum. Two inputs: one 1 GiB text
// and a folder of 20,000 files of 5 KiB. Not part of the test suite: only the ratios against the
// baseline measured in the same rounds mean anything. The run alone (in this process, no window)
// is timed too, for context.
//
//   tallix_window_bench [--rounds N] [--cli PATH] [--only file|folder] [--ngrams]
//
// With --ngrams each round also runs the window with "Считать сочетания букв" checked and prints
// the ratio of that run to the window's run without it (what counting pairs and triples costs).
//
// The data is made once in ${TALLIX_BENCH_DIR:-/tmp/tallix-bench}/window (about 1.1 GiB; delete
// the folder afterwards). The window must stay within 1.1 x the command line on both inputs; the
// exit status is 3 when it does not.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine_text.h"
#include "bench/unattended_window.h"
#include "commands/window_assembly.h"
#include "core/parallel_run.h"
#include "platform/default_jobs.h"
#include "platform/posix_file_system.h"
#include "present/main_window.h"
#include "present/message_boxes.h"

extern char** environ;

namespace {

constexpr std::int64_t kBigBytes = std::int64_t{1} << 30;
constexpr int kFolderFiles = 20000;
constexpr std::size_t kSmallBytes = 5 * 1024;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs argv with its output thrown away; false when it fails.
bool RunQuiet(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsFile(const std::string& path, std::int64_t size) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 1 GiB text and the folder of small files, made from the engine benchmark's text.
std::string MakeData(const std::string& dir, std::string& big, std::string& folder) {
    ::mkdir(dir.c_str(), 0755);
    big = dir + "/big.txt";
    folder = dir + "/folder";
    const std::string text = dir + "/text-cp1251.txt";
    if (!IsFile(text, 64 << 20)) {
        std::fprintf(stderr, "generating %s...\n", text.c_str());
        const std::string err =
            tallix::bench::WriteBenchTexts(text, dir + "/text-utf8.txt", std::int64_t{64} << 20);
        if (!err.empty()) return err;
        // The text may come out a little longer: cut it to exactly 64 MiB.
        if (::truncate(text.c_str(), std::int64_t{64} << 20) != 0) return "cannot cut " + text;
        ::unlink((dir + "/text-utf8.txt").c_str());
    }
    const std::string piece = ReadAll(text);
    if (!IsFile(big, kBigBytes)) {
        std::fprintf(stderr, "generating %s...\n", big.c_str());
        std::ofstream out(big, std::ios::binary | std::ios::trunc);
        for (std::int64_t left = kBigBytes; left > 0;
             left -= static_cast<std::int64_t>(piece.size()))
            out.write(piece.data(), static_cast<std::streamsize>(std::min<std::int64_t>(
                                        left, static_cast<std::int64_t>(piece.size()))));
        if (!out) return "cannot write " + big;
    }
    char last[32];
    std::snprintf(last, sizeof last, "/f%05d.txt", kFolderFiles - 1);
    if (!IsFile(folder + last, kSmallBytes)) {
        std::fprintf(stderr, "generating %s...\n", folder.c_str());
        ::mkdir(folder.c_str(), 0755);
        for (int i = 0; i < kFolderFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/f%05d.txt", i);
            std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
            // Different slices, so that the files do not all reach the same shares.
            const std::size_t at =
                (static_cast<std::size_t>(i) * 7919 * 64) % (piece.size() - kSmallBytes);
            out.write(piece.data() + at, static_cast<std::streamsize>(kSmallBytes));
            if (!out) return "cannot write the folder";
        }
    }
    return {};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Input {
    const char* label;
    std::string path;
    std::vector<double> cli, window, ratio, core, ngramRatio;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int rounds = 11;
    std::string cli = TALLIX_CLI_PATH;
    std::string only;
    bool ngrams = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--cli" && i + 1 < argc) {
            cli = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--ngrams") {
            ngrams = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--cli PATH] [--only file|folder] [--ngrams]\n",
                         argv[0]);
            return 2;
        }
    }
    const char* env = std::getenv("TALLIX_BENCH_DIR");
    const std::string dir = std::string(env && *env ? env : "/tmp/tallix-bench") + "/window";
    ::mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0755);
    std::string big, folder;
    if (const std::string err = MakeData(dir, big, folder); !err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    std::vector<Input> inputs;
    if (only.empty() || only == "file") inputs.push_back({"1 GiB file", big, {}, {}, {}, {}, {}});
    if (only.empty() || only == "folder") {
        inputs.push_back({"20000 files", folder, {}, {}, {}, {}, {}});
    }

    tallix::bench::UnattendedWindow unattended;
    tallix::WindowAssembly& parts = unattended.parts;
    tallix::MainWindow& window = parts.window;
    window.Load();
    tallix::MenuCommands& commands = parts.commands;
    window.show();
    QCoreApplication::processEvents();

    auto timeCli = [&](const std::string& path) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunQuiet({cli, path})) {
            std::fprintf(stderr, "%s %s failed\n", cli.c_str(), path.c_str());
            std::exit(1);
        }
        return Seconds(start);
    };
    auto timeWindow = [&](const std::string& path) {
        commands.OpenPath(QByteArray::fromStdString(path));
        const auto start = std::chrono::steady_clock::now();
        window.StartRun();
        const double s = Seconds(start);
        if (unattended.boxes.shown > 0 || !window.lastOutcome().tookPlace()) {
            std::fprintf(stderr, "the window's run over %s failed\n", path.c_str());
            std::exit(1);
        }
        return s;
    };

    // The run alone, without a window or a process, for context.
    auto timeCore = [&](const std::string& path) {
        tallix::StatsState bare;
        bare.Load();
        bare.fileOpened = !IsFolder(path);
        bare.folderOpened = !bare.fileOpened;
        (bare.fileOpened ? bare.filePath : bare.folderPath) = path;
        const auto start = std::chrono::steady_clock::now();
        // The limits the window and the command line take when no jobs are asked for.
        const tallix::RunThreads threads = tallix::ThreadsOfRun(0);
        tallix::RunCountParallel(bare, unattended.fs, threads.jobs, nullptr, threads.limits);
        return Seconds(start);
    };

    // One untimed round brings everything into the cache and the window to its steady state.
    for (const Input& in : inputs) {
        timeCli(in.path);
        timeWindow(in.path);
    }
    for (int r = 0; r < rounds; ++r) {
        for (Input& in : inputs) {
            // Alternated, so that neither always runs first on a state of the machine.
            double c = 0, w = 0;
            if (r % 2 == 0) {
                c = timeCli(in.path);
                w = timeWindow(in.path);
            } else {
                w = timeWindow(in.path);
                c = timeCli(in.path);
            }
            in.cli.push_back(c);
            in.window.push_back(w);
            in.ratio.push_back(w / c);
            in.core.push_back(timeCore(in.path));
            if (ngrams) {
                window.menus().ngramsItem->setChecked(true);
                const double withNgrams = timeWindow(in.path);
                window.menus().ngramsItem->setChecked(false);
                in.ngramRatio.push_back(withNgrams / w);
            }
        }
    }

    std::printf("%d rounds; tallix-cli with its default jobs: %s\n", rounds, cli.c_str());
    std::printf("%-12s %12s %12s %14s %10s %12s\n", "input", "cli median", "window med.",
                "window/cli med", "min", "core only");
    bool within = true;
    for (const Input& in : inputs) {
        const double ratio = Median(in.ratio);
        std::printf("%-12s %10.4f s %10.4f s %14.3f %10.3f %10.4f s\n", in.label, Median(in.cli),
                    Median(in.window), ratio, *std::min_element(in.ratio.begin(), in.ratio.end()),
                    Median(in.core));
        within = within && ratio <= 1.1;
    }
    std::printf("limit: window/cli median <= 1.1 on each input: %s\n",
                within ? "held" : "NOT HELD");
    for (const Input& in : inputs) {
        if (in.ngramRatio.empty()) continue;
        std::printf("%-12s with pairs and triples / without: median %.3f, min %.3f\n", in.label,
                    Median(in.ngramRatio),
                    *std::min_element(in.ngramRatio.begin(), in.ngramRatio.end()));
    }
    return within ? 0 : 3;
}
