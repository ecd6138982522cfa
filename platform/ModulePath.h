#pragma once

#include <string>

namespace platform {

// The running executable's full path; empty when it cannot be obtained.
std::string modulePath();

// Makes the folder that holds the executable the current directory. Leaves the current
// directory as it was and returns false when the path is unknown or cannot be entered.
bool enterModuleFolder();

} // namespace platform
