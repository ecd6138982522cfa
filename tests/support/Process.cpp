#include "tests/support/Process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <sys/wait.h>

extern char** environ;

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& environment,
                         const std::string& stderrPath, const std::vector<std::string>& arguments) {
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
        if (setting.back() != '=')
            variables.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    childPid = fork();
    if (childPid < 0)
        return false;
    if (childPid == 0) {
        if (!stderrPath.empty()) {
            const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                close(fd);
            }
        }
        execve(program.c_str(), argv.data(), envp.data());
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
        const pid_t done = waitpid(childPid, &status, WNOHANG);
        if (done == childPid) {
            childPid = -1;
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

void ChildProcess::kill() {
    if (childPid <= 0)
        return;
    ::kill(childPid, SIGKILL);
    waitpid(childPid, nullptr, 0);
    childPid = -1;
}

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string findGameWindow(const ChildProcess& game) {
    return trimmed(commandOutput("timeout 20 xdotool search --sync --onlyvisible --pid " +
                                 std::to_string(game.pid()) +
                                 " --name '^ZQUT Window$' | head -n 1"));
}

std::string fileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string testOutputPath(const std::string& name) {
    return std::string(ZQ_TEST_OUTPUT_DIR) + "/" + name;
}
