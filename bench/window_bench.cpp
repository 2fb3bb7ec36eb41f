// Times a run through the window (offscreen, progress bar and caption kept current) over a
// large cached text beside `tallix-cli --jobs 1` on the same file, in one run, and prints the
// ratio. Not part of the test suite: only the ratio against the baseline measured in the same
// run means anything.
//
//   tallix_window_bench [--reps N] [--cli PATH] [FILE]
//
// Without FILE it takes the engine benchmark's text, ${TALLIX_BENCH_DIR:-/tmp/tallix-bench}/
// engine-cp1251.txt, generating it the same way when it is missing (delete the folder
// afterwards). The window must stay within 1.1 x the command line.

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
#include <string>
#include <vector>

#include "bench/engine_text.h"
#include "commands/window_assembly.h"
#include "core/run_count.h"
#include "platform/posix_file_system.h"
#include "present/main_window.h"
#include "present/message_boxes.h"

extern char** environ;

namespace {

class CountingBoxes final : public tallix::MessageBoxes {
  public:
    void Show(QWidget*, const QString& text, const QString&) override {
        std::fprintf(stderr, "message box: %s\n", text.toUtf8().constData());
        ++shown;
    }
    int shown = 0;
};

class NoDialogs final : public tallix::FileDialogs {
  public:
    QString OpenFile(QWidget*, const QStringList&) override { return {}; }
    QString SaveFile(QWidget*, const QStringList&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
};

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

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int reps = 3;
    constexpr std::int64_t kMib = 256;
    std::string cli = TALLIX_CLI_PATH;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (file.empty() && a[0] != '-')
            file = a;
        else {
            std::fprintf(stderr, "usage: %s [--reps N] [--cli PATH] [FILE]\n", argv[0]);
            return 2;
        }
    }
    if (file.empty()) {
        const char* dir = std::getenv("TALLIX_BENCH_DIR");
        const std::string data = dir && *dir ? dir : "/tmp/tallix-bench";
        file = data + "/engine-cp1251.txt";
        if (!Exists(file)) {
            std::fprintf(stderr, "generating %s (%lld MiB)...\n", file.c_str(),
                         static_cast<long long>(kMib));
            ::mkdir(data.c_str(), 0755);
            const std::string err =
                tallix::bench::WriteBenchTexts(file, data + "/engine-utf8.txt", kMib << 20);
            if (!err.empty()) {
                std::fprintf(stderr, "%s\n", err.c_str());
                return 1;
            }
        }
    }
    if (!RunQuiet({"cat", file})) {  // brings the file into the cache
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }

    CountingBoxes boxes;
    tallix::PosixFileSystem fs;
    NoDialogs dialogs;
    tallix::WindowAssembly parts(boxes, fs, dialogs);
    tallix::MainWindow& window = parts.window;
    window.Load();
    tallix::MenuCommands& commands = parts.commands;
    commands.OpenPath(QByteArray::fromStdString(file));
    window.show();
    QCoreApplication::processEvents();

    // The run alone, without a window, for context.
    tallix::StatsState bare;
    bare.Load();
    bare.filePath = file;
    bare.fileOpened = true;
    double bestCli = 1e300, bestWindow = 1e300, bestCore = 1e300;
    for (int r = 0; r < reps; ++r) {
        // Alternated, so that both see the same state of the machine.
        auto start = std::chrono::steady_clock::now();
        if (!RunQuiet({cli, "--jobs", "1", file})) {
            std::fprintf(stderr, "%s failed\n", cli.c_str());
            return 1;
        }
        bestCli = std::min(bestCli, Seconds(start));
        start = std::chrono::steady_clock::now();
        window.StartRun();
        bestWindow = std::min(bestWindow, Seconds(start));
        if (boxes.shown > 0 || !window.lastOutcome().tookPlace()) return 1;
        start = std::chrono::steady_clock::now();
        tallix::RunCount(bare, fs);
        bestCore = std::min(bestCore, Seconds(start));
    }
    struct stat st {};
    ::stat(file.c_str(), &st);
    const double mb = static_cast<double>(st.st_size) / 1e6;
    std::printf("file          %s (%.0f MB)\n", file.c_str(), mb);
    std::printf("tallix-cli -j1 %8.3f s  %7.0f MB/s\n", bestCli, mb / bestCli);
    std::printf("core run only %8.3f s  %7.0f MB/s  (no window, for context)\n", bestCore,
                mb / bestCore);
    std::printf("window run    %8.3f s  %7.0f MB/s\n", bestWindow, mb / bestWindow);
    std::printf("window / cli  %8.3f   (must stay within 1.1)\n", bestWindow / bestCli);
    return bestWindow / bestCli <= 1.1 ? 0 : 3;
}
