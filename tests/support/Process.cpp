/*
 * Starts programs, collects their output and sees that they end. A positive childPid means there
 * is a child to wait for; waitExit and kill set it to -1 once they have collected the child, after
 * which both return at once. runProgram ties the parts together with a pipe: it starts the
 * program, reads until the output ends or the deadline passes, then fetches the exit status. A
 * child still running after that is killed by the destructor.
 */
#include "tests/support/Process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <sys/wait.h>

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& environment,
                         const std::string& stderrPath, const std::vector<std::string>& arguments) {
    // Everything that allocates memory is prepared before the fork, since the child may not
    // allocate.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const std::string& setting : environment)
            replaced = replaced || setting.substr(0, setting.find('=')) == name;
        if (!replaced)
            variables.push_back(variable);
    }
    for (const std::string& setting : environment) {
        // A setting that ends in = is not passed on, but its name has already displaced the
        // inherited variable, so HOME= unsets HOME.
        if (!setting.empty() && setting.back() != '=')
            variables.push_back(setting);
    }
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int passed = passedDescriptor;
    const int output = outputDescriptor;
    passedDescriptor = -1;
    outputDescriptor = -1;

    childPid = fork();
    if (childPid < 0)
        return false;
    if (childPid == 0) {
        // Only async-signal-safe calls from here on: the parent may have threads.
        if (output >= 0) {
            // dup2 clears close-on-exec on the copy, so the output stays open in the new program.
            dup2(output, 1);
            dup2(output, 2);
        }
        if (!stderrPath.empty()) {
            const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                close(fd);
            }
        }
        if (passed == 3)
            fcntl(3, F_SETFD, 0); // dup2 onto itself would keep close-on-exec
        else if (passed >= 0)
            dup2(passed, 3);
        // Closes what else was inherited; 3 stays open when a descriptor was passed.
        close_range(passed >= 0 ? 4 : 3, ~0U, 0);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. start still returns true in the parent, which sees exit
        // status 127 later. _exit leaves the buffered output and exit handlers copied from the
        // parent alone.
        _exit(127);
    }
    return true;
}

bool ChildProcess::waitExit(double seconds, int& exitStatus) {
    if (childPid <= 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // Polled before the deadline is checked, so even a wait of 0 seconds notices a child that
        // has ended.
        const pid_t done = waitpid(childPid, &status, WNOHANG);
        if (done == childPid) {
            childPid = -1;
            // Ended by a signal: false like a timeout, but the child is collected.
            if (!WIFEXITED(status))
                return false;
            exitStatus = WEXITSTATUS(status);
            return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ChildProcess::running() {
    return childPid > 0 && waitpid(childPid, nullptr, WNOHANG) == 0;
}

void ChildProcess::stop(double seconds) {
    if (childPid <= 0)
        return;
    ::kill(childPid, SIGTERM);
    int status = 0;
    // A child ended by SIGTERM itself also gives false here, but kill() then finds no child and
    // does nothing.
    if (!waitExit(seconds, status))
        kill();
}

void ChildProcess::kill() {
    if (childPid <= 0)
        return;
    ::kill(childPid, SIGKILL);
    // Collects the child, which would otherwise stay behind as a zombie.
    waitpid(childPid, nullptr, 0);
    childPid = -1;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      double seconds) {
    ProgramRun run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return run;
    ChildProcess child;
    child.redirectOutput(ends[1]);
    const bool started = child.start(program, {}, "", arguments);
    // The pipe reports its end only when no writer is left, this process included.
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        return run;
    }
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
    readUntil(ends[0], run.output, false, end);
    close(ends[0]);
    const double wait =
        std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (!child.waitExit(wait > 0 ? wait : 0, run.status))
        run.status = -1;
    return run;
}

void readUntil(int descriptor, std::string& text, bool oneLine,
               std::chrono::steady_clock::time_point deadline) {
    // With oneLine, text may end up holding more than the line, and a newline already in it ends
    // the call at once.
    while (!oneLine || text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return;
        char buffer[4096];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0)
            return; // the end: the writer closed it or ended
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string fileContents(const std::string& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Only joins the path; the folder is not created.
std::string testOutputPath(const std::string& name) {
    return std::string(ZQ_TEST_OUTPUT_DIR) + "/" + name;
}
