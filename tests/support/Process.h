#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

// A child process started from a program path, with extra environment settings; no shell
// sees its arguments.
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
    // Hands this descriptor to the next child as its descriptor 3; nothing else is inherited
    // beyond the standard three.
    void passDescriptor(int descriptor) { passedDescriptor = descriptor; }
    // Standard output of the next child goes to this descriptor.
    void redirectOutput(int descriptor) { outputDescriptor = descriptor; }
    // Waits up to `seconds` for the exit; true with the exit status when it exited normally.
    bool waitExit(double seconds, int& exitStatus);
    bool running();
    // Asks the child to end (SIGTERM) and kills it when it has not after `seconds`.
    void stop(double seconds);
    void kill();
    pid_t pid() const { return childPid; }

private:
    pid_t childPid = -1;
    int passedDescriptor = -1;
    int outputDescriptor = -1;
};

// Runs a program with these arguments, no shell involved, for at most `seconds`; answers
// what it wrote to standard output and standard error, and its exit status (-1 when it did
// not exit normally in time).
struct ProgramRun {
    std::string output;
    int status = -1;
};
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      double seconds = 60);

// Appends what the descriptor yields to `text` until its end, until a line is complete when
// `oneLine`, or until `deadline` (steady clock) passes.
void readUntil(int descriptor, std::string& text, bool oneLine,
               std::chrono::steady_clock::time_point deadline);

// Reads a whole file; empty when it cannot be read.
std::string fileContents(const std::string& path);

// A path in the test output folder (the build's test-output, or /tmp).
std::string testOutputPath(const std::string& name);
