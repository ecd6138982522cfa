#include "tests/support/XServer.h"

#include <chrono>
#include <fcntl.h>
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
    if (started)
        readUntil(ends[0], number, true,
                  std::chrono::steady_clock::now() + std::chrono::seconds(startSeconds));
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
