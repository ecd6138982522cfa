/*
 * Simulates a folder of input devices that a test controls by name and the reading side by
 * descriptor. A test adds a device, the reader lists and opens it, and only then can events be
 * delivered, because open creates the pipe. State changes are recorded in the device whether or
 * not it is open, and the capability and snapshot queries answer from that record. Listing,
 * opening and the queries depend on separate fields of the device, so a test can make one of them
 * fail while the others work.
 */
#include "tests/support/FakeEventDevices.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include <linux/input.h>

FakeEventDevices::~FakeEventDevices() {
    for (Device& each : devices)
        closePipe(each);
}

FakeEventDevices::Device& FakeEventDevices::add(const std::string& name,
                                                const platform::EventDeviceCapabilities& caps) {
    // The devices live in a std::list, so adding more does not move this one. Callers keep the
    // reference, and list() uses the address as the node number.
    Device& added = devices.emplace_back();
    added.name = name;
    added.capabilities = caps;
    // The current state starts from the axis values in the description; later events change this
    // copy and leave the description alone.
    for (int code = 0; code < platform::absoluteAxisCount; ++code)
        added.now.values[code] = caps.axes[code].value;
    return added;
}

// An unknown name throws, so a misspelt device stops the test instead of silently doing nothing.
FakeEventDevices::Device& FakeEventDevices::device(const std::string& name) {
    for (Device& each : devices)
        if (each.name == name)
            return each;
    throw std::logic_error("no fake device " + name);
}

void FakeEventDevices::replace(const std::string& name,
                               const platform::EventDeviceCapabilities& caps) {
    Device& target = device(name);
    target.capabilities = caps;
    // list() reports this number as the changed field, which lets a reader notice the swap
    // although name and node stay the same. An open pipe and the current state are kept.
    ++target.generation;
}

void FakeEventDevices::changeSilently(const std::string& name, int type, int code, int value) {
    Device& target = device(name);
    // A repeat event, value 2, counts as down like a press. Codes outside the range leave the
    // state alone, though send still writes them to the pipe.
    if (type == EV_KEY && code >= 0 && code < platform::keyCodeCount)
        target.now.keysDown[code] = value != 0;
    if (type == EV_ABS && code >= 0 && code < platform::absoluteAxisCount)
        target.now.values[code] = value;
}

bool FakeEventDevices::send(const std::string& name, int type, int code, int value) {
    // The state is updated first and stays updated even when the write fails or the device is not
    // open.
    changeSilently(name, type, code, value);
    input_event event{};
    event.type = static_cast<std::uint16_t>(type);
    event.code = static_cast<std::uint16_t>(code);
    event.value = value;
    return sendBytes(name, &event, sizeof event);
}

bool FakeEventDevices::sendReport(const std::string& name) {
    return send(name, EV_SYN, SYN_REPORT, 0);
}

bool FakeEventDevices::sendBytes(const std::string& name, const void* bytes, std::size_t size) {
    const Device& target = device(name);
    // A full pipe makes write return -1 and a partial write returns less than size; both count as
    // failure.
    return target.writeEnd >= 0 &&
           write(target.writeEnd, bytes, size) == static_cast<ssize_t>(size);
}

void FakeEventDevices::pullOut(const std::string& name) {
    Device& target = device(name);
    target.listed = false;
    target.gone = true;
    if (target.readEnd >= 0) {
        const int folderDescriptor = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // dup2 keeps the descriptor number that the reader holds and changes what it refers to.
        // Closing it instead would free the number for some unrelated file.
        dup2(folderDescriptor, target.readEnd); // read() now fails with EISDIR
        ::close(folderDescriptor);
    }
}

void FakeEventDevices::closeWriter(const std::string& name) {
    Device& target = device(name);
    if (target.writeEnd >= 0)
        ::close(target.writeEnd);
    // Marks the end as closed, so that closePipe does not close the number again and later sends
    // return false.
    target.writeEnd = -1;
}

platform::EventDeviceCapabilities FakeEventDevices::gamepad(int minimum, int maximum) {
    platform::EventDeviceCapabilities caps;
    for (int code : {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}) {
        caps.absolute.set(code);
        // The resting value is the middle of the range, rounded down: 0 to 255 rests at 127, and
        // the default range rests at -32768 + 32767 = -1.
        caps.axes[code] = {static_cast<std::int32_t>(minimum + (maximum - minimum) / 2), minimum,
                           maximum};
    }
    for (int code : {ABS_HAT0X, ABS_HAT0Y}) {
        caps.absolute.set(code);
        caps.axes[code] = {0, -1, 1};
    }
    for (int code : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT,
                     BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR})
        caps.keys.set(code);
    return caps;
}

platform::EventDeviceCapabilities FakeEventDevices::keyboard() {
    platform::EventDeviceCapabilities caps;
    for (int code = KEY_ESC; code <= KEY_KPDOT; ++code)
        caps.keys.set(code);
    // The arrow keys have codes above the range set by the loop, so they are added one by one.
    for (int code : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
        caps.keys.set(code);
    return caps;
}

platform::EventDeviceCapabilities FakeEventDevices::touchpad() {
    platform::EventDeviceCapabilities caps;
    for (int code : {ABS_X, ABS_Y, ABS_PRESSURE}) {
        caps.absolute.set(code);
        caps.axes[code] = {0, 0, 4000};
    }
    for (int code : {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOUCH, BTN_TOOL_DOUBLETAP})
        caps.keys.set(code);
    return caps;
}

std::vector<platform::EventDeviceEntry> FakeEventDevices::list(const std::string& where) {
    std::vector<platform::EventDeviceEntry> entries;
    if (where != folder)
        return entries;
    // Newest first, so that the layer has to put them in order itself.
    for (auto each = devices.rbegin(); each != devices.rend(); ++each) {
        if (!each->listed)
            continue;
        platform::EventDeviceEntry entry;
        entry.name = each->name;
        // The address of the list element serves as an identity that is unique among the devices
        // and constant while the fake exists.
        entry.node = reinterpret_cast<std::uintptr_t>(&*each);
        entry.changed = static_cast<std::int64_t>(each->generation);
        entries.push_back(entry);
    }
    return entries;
}

int FakeEventDevices::open(const std::string& path) {
    const std::string prefix = std::string(folder) + "/";
    // The slash belongs to the prefix, so a folder whose name merely starts the same way does not
    // match. "/fake/input/event3" leaves "event3" as the name to look up.
    if (path.compare(0, prefix.size(), prefix) != 0)
        return -ENOENT;
    for (Device& each : devices) {
        // Unlisted devices are passed over, so a device that was pulled out can no longer be
        // opened by its path.
        if (each.name != path.substr(prefix.size()) || !each.listed)
            continue;
        if (each.openError)
            return -each.openError;
        if (each.readEnd >= 0)
            return -EBUSY; // the layer opens a device once
        int ends[2];
        // The first end is for reading and the second for writing. Without O_NONBLOCK, a read from
        // an empty pipe would wait forever in a test that sends nothing more.
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            return -errno;
        each.readEnd = ends[0];
        each.writeEnd = ends[1];
        ++each.opens;
        return each.readEnd;
    }
    return -ENOENT;
}

// Closes both ends and resets them, after which the device can be opened again. A descriptor that
// belongs to no device is ignored.
void FakeEventDevices::close(int descriptor) {
    if (Device* target = byDescriptor(descriptor))
        closePipe(*target);
}

bool FakeEventDevices::capabilities(int descriptor, platform::EventDeviceCapabilities& result) {
    const Device* target = byDescriptor(descriptor);
    if (!target || target->gone)
        return false;
    result = target->capabilities;
    // The description holds the values from when the device was added or replaced, so the current
    // ones are written over them.
    for (int code = 0; code < platform::absoluteAxisCount; ++code)
        result.axes[code].value = target->now.values[code];
    return true;
}

// The set of wanted axes is ignored: the complete current state is copied.
bool FakeEventDevices::snapshot(int descriptor, const std::bitset<platform::absoluteAxisCount>&,
                                platform::EventDeviceSnapshot& result) {
    const Device* target = byDescriptor(descriptor);
    if (!target || target->gone)
        return false;
    result = target->now;
    return true;
}

bool FakeEventDevices::capabilitiesOf(const std::string& name,
                                      platform::EventDeviceCapabilities& result) {
    for (const Device& each : devices) {
        if (each.name == name && each.inSysfs) {
            // Found by name, so no open descriptor is needed. The axis values are those of the
            // description, without later events.
            result = each.capabilities;
            return true;
        }
    }
    return false;
}

FakeEventDevices::Device* FakeEventDevices::byDescriptor(int descriptor) {
    // A device that is not open has -1 as its read end, so without the check for negative numbers
    // a lookup of -1 would find it.
    for (Device& each : devices)
        if (descriptor >= 0 && each.readEnd == descriptor)
            return &each;
    return nullptr;
}

// Can be called repeatedly: ends already at -1 are skipped, which lets the destructor run it on
// devices that were closed before.
void FakeEventDevices::closePipe(Device& target) {
    if (target.readEnd >= 0)
        ::close(target.readEnd);
    if (target.writeEnd >= 0)
        ::close(target.writeEnd);
    target.readEnd = -1;
    target.writeEnd = -1;
}
