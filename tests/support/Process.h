#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// A child process started from a program path, with extra environment settings.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess(); // kills a child that is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program; `environment` entries (NAME=value) are added to or replace ours,
    // and a NAME= entry with nothing after the '=' removes that variable.
    // Standard error goes to `stderrPath` when given.
    bool start(const std::string& program, const std::vector<std::string>& environment = {},
               const std::string& stderrPath = "", const std::vector<std::string>& arguments = {});
    // Waits up to `seconds` for the exit; true with the exit status when it exited normally.
    bool waitExit(double seconds, int& exitStatus);
    bool running();
    void kill();
    pid_t pid() const { return childPid; }

private:
    pid_t childPid = -1;
};

// Runs a shell command and returns its standard output.
std::string commandOutput(const std::string& command);

// The text without trailing newlines and blanks.
std::string trimmed(std::string text);

// The id of the game's visible top-level window "ZQUT Window" of that process, as xdotool
// names it, once it appears; empty after 20 seconds without it.
std::string findGameWindow(const ChildProcess& game);

// Reads a whole file; empty when it cannot be read.
std::string fileContents(const std::string& path);

// A path in the test output folder (the build's test-output, or /tmp).
std::string testOutputPath(const std::string& name);
