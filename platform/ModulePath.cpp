/*
 * Finds the running executable through the /proc link, and its folder by cutting that path at the
 * last slash.
 */
#include "platform/ModulePath.h"

#include <unistd.h>
#include <vector>

namespace platform {

std::string modulePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink truncates silently, so a completely filled buffer may hold a cut path and is
        // doubled for another try.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

bool enterModuleFolder() {
    const std::string path = modulePath();
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    return chdir(folder.c_str()) == 0;
}

} // namespace platform
