/*
 * Runs a program as a child process under chosen conditions and collects its exit status and both
 * output streams. RunCli puts the path of the built program and a default message language in
 * front and hands over to RunProgram. That prepares pipes, environment and argument arrays before
 * the fork; the child then rearranges its descriptors, limits and user and executes the program.
 * The parent meanwhile feeds input and drains both outputs in one poll loop, so neither side
 * blocks the other, and reaps the child before it returns.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace tallix::test {

namespace {

// Inherited entries whose name, the part before '=', occurs in extra are dropped and extra is
// appended. With LC_ALL=C in extra, an inherited LC_ALL=ru_RU.UTF-8 goes, while LC_ALLX would
// stay.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extra) replaced |= x.substr(0, x.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace

// When a pipe or the terminal cannot be set up, the result goes back as constructed, with status
// -1 and empty streams.
ProcessResult RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
    // Close-on-exec matters: the program keeps only the copies made by dup2, which lose the flag.
    // If it inherited the writing end of its own input pipe, it would never see the end of its
    // input.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return result;
    const bool inputPipe = options.stdinBytes || options.silentInput;
    if (inputPipe && ::pipe2(inPipe, O_CLOEXEC) != 0) return result;
    int master = -1;
    std::string slave;
    if (options.terminal) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
        slave = ::ptsname(master);
    }
    // The pointer arrays below point into these strings, so env and argv must stay unchanged until
    // the child has executed the program.
    const std::vector<std::string> env = MergedEnvironment(options.env);
    std::vector<char*> cargv, cenv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // This path, like stdoutPath, is opened before the chdir and the change of user, so a
        // relative one counts from the test's folder.
        const int in =
            inputPipe ? inPipe[0]
                      : ::open(options.stdinPath.empty() ? "/dev/null" : options.stdinPath.c_str(),
                               O_RDONLY);
        ::dup2(in, 0);
        // Standard error first: with standard output closed, the terminal must not take its 1.
        if (options.terminal) {
            ::dup2(::open(slave.c_str(), O_RDWR | O_NOCTTY), 2);
        } else {
            ::dup2(errPipe[1], 2);
        }
        switch (options.out) {
            case Output::Pipe:
                if (!options.stdoutPath.empty()) {
                    const int fd =
                        ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    ::dup2(fd, 1);
                } else {
                    ::dup2(outPipe[1], 1);
                }
                break;
            case Output::ReaderGone: {
                int gone[2];
                if (::pipe(gone) != 0) ::_exit(126);
                ::close(gone[0]);
                ::dup2(gone[1], 1);
                ::close(gone[1]);
                break;
            }
            case Output::Closed:
                ::close(1);
                break;
        }
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        if (options.stack != 0) {
            // Soft and hard limit are set alike, so an unprivileged program cannot raise its own
            // again.
            const rlimit limit{options.stack, options.stack};
            if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(126);
        }
        if (options.addressSpace != 0) {
            const rlimit limit{options.addressSpace, options.addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        if (options.unprivileged && ::geteuid() == 0) {
            // The order is fixed: once setuid has given up root, the groups can no longer be
            // changed.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(126);
            }
        }
        ::signal(SIGPIPE, SIG_DFL);  // the test process may ignore it (below)
        ::execvpe(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // poll skips negative descriptors, so -1 marks a slot that is unused or finished.
    pollfd fds[3] = {{outPipe[0], POLLIN, 0},
                     {options.terminal ? master : errPipe[0], POLLIN, 0},
                     {options.stdinBytes ? inPipe[1] : -1, POLLOUT, 0}};
    if (options.terminal) ::close(errPipe[0]);
    std::size_t written = 0;
    if (options.stdinBytes) {
        ::signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end the test
        ::close(inPipe[0]);
        ::fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
        if (options.stdinBytes->empty()) {
            ::close(inPipe[1]);
            fds[2].fd = -1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    // With a signal or timeout pending, poll wakes every 10 ms to look at the clock; otherwise it
    // sleeps until something happens.
    const bool timed = options.signal != 0 || options.timeout.count() != 0;
    bool signalled = options.signal == 0;
    bool killed = false;
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    // open counts the output streams that have not ended; the state of the input does not hold the
    // loop.
    while (open > 0) {
        const auto ran = std::chrono::steady_clock::now() - start;
        if (options.timeout.count() != 0 && ran > options.timeout) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (!signalled && ran >= options.after) {
            ::kill(pid, options.signal);
            signalled = true;
        }
        if (::poll(fds, 3, timed ? 10 : -1) < 0) break;
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const std::string& bytes = *options.stdinBytes;
            // A write may take only part of the bytes; written marks where the next one goes on.
            // An event without POLLOUT means the reader is gone, and -1 leads to the close below.
            const ssize_t n =
                (fds[2].revents & POLLOUT)
                    ? ::write(fds[2].fd, bytes.data() + written, bytes.size() - written)
                    : -1;
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == bytes.size()) {
                ::close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);  // a terminal's master reports EIO once the child is gone
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Descriptors are left here after a timeout, a failed poll, or input not fully taken. Closing
    // them before waitpid lets a child still reading its input reach the end.
    for (const pollfd& p : fds) {
        if (p.fd >= 0) ::close(p.fd);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // Closed only after the child has ended, since closing the writing end sooner would end the
    // silent input.
    if (options.silentInput) {
        ::close(inPipe[0]);
        ::close(inPipe[1]);
    }
    if (killed) return result;
    // A child ended by SIGTERM, 15, gives 143.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

ProcessResult RunCli(const std::vector<std::string>& args, const ProcessOptions& options) {
    std::vector<std::string> argv = {TALLIX_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // Messages in English unless the test names the language: LANGUAGE comes before the
    // locale's variables, so a test may still set LC_ALL for the numbers alone.
    bool language = false;
    for (const std::string& e : options.env) language |= e.starts_with("LANGUAGE=");
    if (language) return RunProgram(argv, options);
    ProcessOptions english = options;
    // MergedEnvironment lets this replace a LANGUAGE inherited from the caller's environment.
    english.env.insert(english.env.begin(), "LANGUAGE=en");
    return RunProgram(argv, english);
}

}  // namespace tallix::test
