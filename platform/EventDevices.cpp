/*
 * Answers questions about event devices in two ways: by ioctl on an open descriptor, or from sysfs
 * text when the device could not be opened. Both ways end in the same bitsets indexed by kernel
 * code, so a caller can judge either result alike. No state is kept between calls: a descriptor
 * from open belongs to the caller until it is handed to close. After a false return the result may
 * be partly written and means nothing.
 */
#include "platform/EventDevices.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace platform {

// The loops below run to ABS_CNT over arrays and bitsets sized by the header's own constants, with
// unchecked indexing, so the two must agree.
static_assert(keyCodeCount == KEY_CNT && absoluteAxisCount == ABS_CNT);

namespace {

constexpr int longBits = sizeof(unsigned long) * CHAR_BIT;
// Rounded up so that a partly used last word still has room: with 64-bit longs, 768 key codes take
// (768 + 63) / 64 = 12 words.
constexpr int keyWords = (KEY_CNT + longBits - 1) / longBits;
constexpr int absoluteWords = (ABS_CNT + longBits - 1) / longBits;

// The kernel packs codes into longs, lowest bit first: with 64-bit longs, code 304 is bit 48 of
// word 4.
template <std::size_t bits> void fromWords(const unsigned long* words, std::bitset<bits>& result) {
    result.reset();
    for (std::size_t code = 0; code < bits; ++code)
        if ((words[code / longBits] >> (code % longBits)) & 1ul)
            result.set(code);
}

bool isEventName(const char* name) {
    // Five matching characters prove that name[5] exists, if only as the terminator; a bare
    // "event" is refused here.
    if (std::strncmp(name, "event", 5) != 0 || name[5] == '\0')
        return false;
    for (const char* digit = name + 5; *digit; ++digit)
        if (*digit < '0' || *digit > '9')
            return false;
    return true;
}

bool readAbsolute(int descriptor, int code, AbsoluteAxis& axis) {
    input_absinfo info{};
    if (ioctl(descriptor, EVIOCGABS(code), &info) < 0)
        return false;
    axis.value = info.value;
    axis.minimum = info.minimum;
    axis.maximum = info.maximum;
    return true;
}

// A file that is missing or unreadable gives an empty line, which parseBitmap refuses because it
// holds no words.
std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

std::vector<EventDeviceEntry> KernelEventDevices::list(const std::string& folder) {
    std::vector<EventDeviceEntry> entries;
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return entries;
    while (const dirent* item = readdir(directory)) {
        if (!isEventName(item->d_name))
            continue;
        struct stat status {};
        // Looked up relative to the open directory; flags of 0 follow a symbolic link to the node
        // itself.
        if (fstatat(dirfd(directory), item->d_name, &status, 0) != 0)
            continue; // gone between the listing and the look
        EventDeviceEntry entry;
        entry.name = item->d_name;
        entry.node = status.st_ino;
        entry.device = status.st_rdev;
        // Seconds and nanoseconds joined in one number, so sameNode also notices a node remade
        // within the same second.
        entry.changed =
            static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
        entries.push_back(std::move(entry));
    }
    closedir(directory);
    return entries;
}

int KernelEventDevices::open(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // 0 is a valid descriptor, so only negative values mean failure: EACCES (13) comes back as
    // -13.
    return descriptor >= 0 ? descriptor : -errno;
}

void KernelEventDevices::close(int descriptor) {
    ::close(descriptor);
}

bool KernelEventDevices::capabilities(int descriptor, EventDeviceCapabilities& result) {
    // Zeroed first, since the kernel may fill fewer bytes than the array holds.
    unsigned long keys[keyWords] = {};
    unsigned long absolute[absoluteWords] = {};
    if (ioctl(descriptor, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0 ||
        ioctl(descriptor, EVIOCGBIT(EV_ABS, sizeof absolute), absolute) < 0)
        return false;
    fromWords(keys, result.keys);
    fromWords(absolute, result.absolute);
    for (int code = 0; code < ABS_CNT; ++code) {
        // Clears what a reused result held for axes this device lacks; an axis that is present but
        // cannot be read fails the whole query.
        result.axes[code] = {};
        if (result.absolute.test(code) && !readAbsolute(descriptor, code, result.axes[code]))
            return false;
    }
    return true;
}

bool KernelEventDevices::snapshot(int descriptor, const std::bitset<absoluteAxisCount>& axes,
                                  EventDeviceSnapshot& result) {
    unsigned long keys[keyWords] = {};
    if (ioctl(descriptor, EVIOCGKEY(sizeof keys), keys) < 0)
        return false;
    fromWords(keys, result.keysDown);
    for (int code = 0; code < ABS_CNT; ++code) {
        // An axis that was not asked for is reported as 0.
        AbsoluteAxis axis;
        if (axes.test(code) && !readAbsolute(descriptor, code, axis))
            return false;
        result.values[code] = axis.value;
    }
    return true;
}

bool KernelEventDevices::capabilitiesOf(const std::string& name, EventDeviceCapabilities& result) {
    const std::string folder = "/sys/class/input/" + name + "/device/capabilities/";
    // parseBitmap fills only key-sized bitsets, so the axes pass through a wide one first. Ranges
    // and values in result.axes are left untouched, as these files do not give them.
    std::bitset<keyCodeCount> absolute;
    if (!parseBitmap(firstLine(folder + "key"), result.keys) ||
        !parseBitmap(firstLine(folder + "abs"), absolute))
        return false;
    for (int code = 0; code < ABS_CNT; ++code)
        result.absolute[code] = absolute[code];
    return true;
}

bool KernelEventDevices::parseBitmap(const std::string& text, std::bitset<keyCodeCount>& result) {
    std::istringstream stream(text);
    const std::vector<std::string> words{std::istream_iterator<std::string>(stream),
                                         std::istream_iterator<std::string>()};
    if (words.empty())
        return false;
    result.reset();
    // The last word holds codes 0 ... longBits - 1.
    for (std::size_t index = 0; index < words.size(); ++index) {
        // Counted from the end: in "1b 0 0" with 64-bit longs, 1b has index 2 and sets codes 128,
        // 129, 131 and 132.
        const std::string& word = words[words.size() - 1 - index];
        // Four bits per digit, so at most 16 digits for a 64-bit long. Without this check
        // std::stoul could throw on a bad or oversized word.
        if (word.size() > longBits / 4 || word.find_first_not_of("0123456789abcdef") != word.npos)
            return false;
        const unsigned long bits = std::stoul(word, nullptr, 16);
        for (int bit = 0; bit < longBits; ++bit) {
            const std::size_t code = index * longBits + bit;
            if (code < result.size() && ((bits >> bit) & 1ul))
                result.set(code);
        }
    }
    return true;
}

} // namespace platform
