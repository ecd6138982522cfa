#pragma once

#include <string>

struct _XDisplay;

namespace platform {

// Opens a connection to the X display named by DISPLAY; null on failure, with `problem`
// saying which display failed.
_XDisplay* openDisplay(std::string& problem);
void closeDisplay(_XDisplay* display);

} // namespace platform
