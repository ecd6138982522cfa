#pragma once

#include "tests/support/Process.h"

#include <string>
#include <vector>

// A private virtual X server (Xvfb) that picks a free display number itself (-displayfd),
// does not reset when its last client leaves, and listens on no TCP port. It is stopped,
// and its socket removed, when the object goes.
class XServer {
public:
    // `options` go to Xvfb after the ones above, e.g. {"-screen", "0", "640x480x24"}.
    explicit XServer(const std::vector<std::string>& options = {"-screen", "0", "1280x1024x24"});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // True once the server accepts connections.
    bool ok() const { return !displayName.empty(); }
    // ":N", or empty when the server did not start; `problem` then says why.
    const std::string& name() const { return displayName; }
    const std::string& problem() const { return failure; }
    // The environment entry that sends a child process to this server.
    std::string environment() const { return "DISPLAY=" + displayName; }

private:
    ChildProcess server;
    std::string displayName;
    std::string failure;
};
