#pragma once

#include <string>

namespace platform {

// Whether an X display can be opened; on failure `problem` says which display failed.
bool canOpenDisplay(std::string& problem);

} // namespace platform
