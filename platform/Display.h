#pragma once

#include <string>

struct _XDisplay;

namespace platform {

// Opens a connection to the X display named by DISPLAY; null on failure, with `problem`
// saying which display failed (empty when that does not fit in memory).
_XDisplay* openDisplay(std::string& problem);
void closeDisplay(_XDisplay* display);

// Whether the server still has this window. Another client may destroy it, and with a
// top-level window all of its children, at any moment; only a round trip tells. The query's
// own error is kept from the installed error handler; other errors still reach it.
bool windowExists(_XDisplay* display, unsigned long window);

// From holdServer until releaseServer no other client's request is carried out, so that what
// a check found stays true for the requests that rely on it. Hold it briefly: every other
// client waits meanwhile.
void holdServer(_XDisplay* display);
void releaseServer(_XDisplay* display);

} // namespace platform
