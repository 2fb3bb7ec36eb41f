// Times the listing of folders alone, without counting: the folder read into its sorted listing
// (ReadListing), the entries of ListFolder and those of a ListTree that does not go down, beside
// a bare getdents64 loop over the same folder that only counts its entries. Prints the median
// time of each, its ratio to the bare loop of the same round, and the heap the listing holds at
// its peak and when done, per entry. Not part of the test suite.
//
//   tallix_listing_bench [--rounds N] [--before BENCH] [--raw] FOLDER...
//
// --before BENCH runs another build of this program (say the one before a change) once in every
// round, interleaved with this one's rows, and prints this build's time over its time per row.
// --raw prints each round's times as lines "FOLDER ROW SECONDS" (what --before reads).

#include <fcntl.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_file_system.h"

// Heap in use and its peak, counted by the program's operator new and delete.
namespace {
std::atomic<std::size_t> heapNow{0};
std::atomic<std::size_t> heapPeak{0};

void* Take(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = heapNow += malloc_usable_size(p);
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    heapNow -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace {

using tallix::PosixFileSystem;

double Seconds(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] void Die(const std::string& text) {
    std::fprintf(stderr, "tallix_listing_bench: %s\n", text.c_str());
    std::exit(1);
}

int OpenFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Die("cannot open " + path);
    return fd;
}

// The floor: the folder's entries read by the kernel into one large buffer, only counted.
std::size_t CountEntries(const std::string& path) {
    const int fd = OpenFolder(path);
    std::vector<char> buffer(1 << 20);
    std::size_t count = 0;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (n < 0) Die("getdents64 failed on " + path);
        if (n == 0) break;
        for (long at = 0; at < n;) {
            unsigned short length = 0;
            std::copy_n(buffer.data() + at + 16, sizeof length, reinterpret_cast<char*>(&length));
            ++count;
            at += length;
        }
    }
    ::close(fd);
    return count;
}

std::size_t Listing(const std::string& path) {
    const int fd = OpenFolder(path);
    auto listed = tallix::ReadListing(fd, true);
    ::close(fd);
    if (!listed) Die(listed.error());
    return listed->items.size();
}

std::size_t Folder(const std::string& path) {
    PosixFileSystem fs;
    auto listed = fs.ListFolder(path);
    if (!listed) Die(listed.error());
    return listed->size();
}

std::size_t Tree(const std::string& path) {
    PosixFileSystem fs;
    auto listed = fs.ListTree(path, {false, nullptr});
    if (!listed) Die(listed.error());
    return listed->entries.size();
}

struct Row {
    const char* name;
    std::size_t (*run)(const std::string&);
};
const Row kRows[] = {
    {"getdents", CountEntries}, {"listing", Listing}, {"ListFolder", Folder}, {"ListTree", Tree}};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `bench --raw --rounds 1 folders...` and adds its times to `into` (folder, row).
void RunBefore(const std::string& bench, const std::vector<std::string>& folders,
               std::map<std::pair<std::string, std::string>, std::vector<double>>& into) {
    std::string command = "'" + bench + "' --raw --rounds 1";
    for (const std::string& f : folders) command += " '" + f + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) Die("cannot start " + bench);
    char folder[4096], row[64];
    double seconds = 0;
    while (std::fscanf(pipe, "%4095s %63s %lf", folder, row, &seconds) == 3) {
        into[{folder, row}].push_back(seconds);
    }
    if (::pclose(pipe) != 0) Die(bench + " failed");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    bool raw = false;
    std::string before;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--before" && i + 1 < argc) {
            before = argv[++i];
        } else if (arg == "--raw") {
            raw = true;
        } else if (!arg.empty() && arg[0] != '-') {
            folders.push_back(arg);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--before BENCH] [--raw] FOLDER...\n",
                         argv[0]);
            return 2;
        }
    }
    if (folders.empty()) Die("no folder given");

    std::map<std::pair<std::string, std::string>, std::vector<double>> times, beforeTimes;
    std::map<std::string, std::size_t> entries;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& folder : folders) {
            for (const Row& row : kRows) {
                std::size_t n = 0;
                const double s = Seconds([&] { n = row.run(folder); });
                times[{folder, row.name}].push_back(s);
                if (row.run == CountEntries) entries[folder] = n - 2;  // "." and ".."
                if (raw) std::printf("%s %s %.9f\n", folder.c_str(), row.name, s);
            }
        }
        if (!before.empty()) RunBefore(before, folders, beforeTimes);
    }
    if (raw) return 0;

    for (const std::string& folder : folders) {
        const double n = static_cast<double>(std::max<std::size_t>(entries[folder], 1));
        std::printf("%s: %zu entries, %d rounds\n", folder.c_str(), entries[folder], rounds);
        std::printf("  %-11s %9s %9s %11s %11s%s\n", "row", "median ms", "x floor", "peak B/ent",
                    "held B/ent", before.empty() ? "" : "  x before (median, min)");
        const std::vector<double>& floor = times[{folder, "getdents"}];
        for (const Row& row : kRows) {
            const std::vector<double>& t = times[{folder, row.name}];
            std::vector<double> ratios;
            for (std::size_t r = 0; r < t.size(); ++r) ratios.push_back(t[r] / floor[r]);
            // The heap of one more run, untimed: its peak, and what the result holds.
            const std::size_t start = heapNow.load();
            heapPeak = start;
            std::size_t held = 0;
            if (row.run == Listing) {
                const int fd = OpenFolder(folder);
                auto listed = tallix::ReadListing(fd, true);
                held = heapNow.load() - start;
                ::close(fd);
            } else if (row.run == Folder) {
                PosixFileSystem fs;
                auto listed = fs.ListFolder(folder);
                held = heapNow.load() - start;
            } else if (row.run == Tree) {
                PosixFileSystem fs;
                auto listed = fs.ListTree(folder, {false, nullptr});
                held = heapNow.load() - start;
            } else {
                row.run(folder);
            }
            const double peak = static_cast<double>(heapPeak.load() - start);
            std::printf("  %-11s %9.2f %9.2f %11.1f %11.1f", row.name, Median(t) * 1e3,
                        Median(ratios), peak / n, static_cast<double>(held) / n);
            const auto b = beforeTimes.find({folder, row.name});
            if (b != beforeTimes.end() && b->second.size() == t.size()) {
                std::vector<double> vs;
                for (std::size_t r = 0; r < t.size(); ++r) vs.push_back(t[r] / b->second[r]);
                std::printf("  %.3f, %.3f", Median(vs), *std::min_element(vs.begin(), vs.end()));
            }
            std::printf("\n");
        }
    }
    return 0;
}
