#include "tests/support/XServer.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Xvfb writes the display number once it accepts connections, in about 0.1 s; a loaded
// machine may take much longer.
constexpr int startSeconds = 20;
} // namespace

XServer::XServer(const std::vector<std::string>& options) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure = "no pipe for the display number";
        return;
    }
    std::vector<std::string> arguments = {"-displayfd", "3", "-nolisten", "tcp", "-noreset"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    server.passDescriptor(ends[1]);
    const bool started = server.start("/usr/bin/Xvfb", {}, "/dev/null", arguments);
    close(ends[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(startSeconds);
    while (started && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd readable{ends[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[16];
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count <= 0)
            break; // the server ended before it was ready
        number.append(buffer, static_cast<std::size_t>(count));
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos || number.size() < 2) {
        failure = started ? "Xvfb ended or gave no display number within " +
                                std::to_string(startSeconds) + " s"
                          : "Xvfb could not be started";
        server.kill();
        return;
    }
    displayName = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
    // SIGTERM lets Xvfb remove its socket and lock file; a kill would leave them behind.
    server.stop(5.0);
}
