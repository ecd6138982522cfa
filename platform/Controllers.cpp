/*
 * Turns the event streams of Linux input devices into one state per controller slot. A scan lists
 * the folder and passes each node to consider, which opens and checks it and lets take fill the
 * lowest free slot. After that, update drains every open descriptor through readEvents and
 * handleEvent, and resynchronise replaces the whole state at the start and after lost events. A
 * descriptor of -1 marks a free slot everywhere, and release restores that mark, so a slot must
 * not be emptied any other way.
 */
#include "platform/Controllers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <unistd.h>

#include <linux/input.h>

namespace platform {

namespace {

// The position in this array is the axis index in state.axes, axisMoved and ranges, so reordering
// it renumbers the axes for every reader of the state.
constexpr int axisCodes[6] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
constexpr int hatCodes[2] = {ABS_HAT0X, ABS_HAT0Y};
constexpr int firstButton = BTN_MISC;
constexpr int firstGamepadButton = BTN_GAMEPAD;
constexpr int gamepadButtonEnd = BTN_GAMEPAD + 0x10;
constexpr int eventSize = sizeof(input_event);
constexpr int eventsPerRead = 64;
// A device that floods us still leaves the frame loop after this many reads.
constexpr int readsPerUpdate = 16;

// -1, 0 or 1: where a value lies against the middle of its range.
int side(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
    // Comparing doubled values avoids halving an odd sum. For 0 ... 255 the sum is 255, so 127
    // gives 254 and -1, while 128 gives 256 and 1. For -1 ... 1 the value 0 gives 0.
    const std::int64_t twice = 2 * static_cast<std::int64_t>(value);
    const std::int64_t middle = static_cast<std::int64_t>(minimum) + maximum;
    return twice < middle ? -1 : (twice > middle ? 1 : 0);
}

// Puts event9 before event10, which a plain string comparison would reverse.
bool byDeviceNumber(const EventDeviceEntry& a, const EventDeviceEntry& b) {
    // Names are "event" and a number without leading zeros: shorter means smaller.
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

} // namespace

bool Controllers::isController(const EventDeviceCapabilities& capabilities) {
    if (!capabilities.absolute.test(ABS_X) || !capabilities.absolute.test(ABS_Y))
        return false;
    // Joystick and gamepad buttons; touchpads and tablets have digitiser buttons instead.
    for (int code = BTN_JOYSTICK; code < gamepadButtonEnd; ++code)
        if (capabilities.keys.test(code))
            return true;
    return false;
}

std::int32_t Controllers::scaleRange(std::int32_t value, std::int32_t minimum,
                                     std::int32_t maximum) {
    // Also keeps the division below from a zero span, and std::clamp from a minimum above the
    // maximum, which it does not allow.
    if (maximum <= minimum)
        return 0;
    const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum;
    // The offset is never negative, so the division truncates downwards and adding span gives the
    // rounding. For 0 ... 255, the value 128 gives 512255 / 510 = 1004, hence 4, and 127 gives
    // 508255 / 510 = 996, hence -4.
    const std::int64_t offset =
        static_cast<std::int64_t>(std::clamp(value, minimum, maximum)) - minimum;
    // Rounded to the nearest, so that ranges with an even number of steps (0 ... 255) sit
    // symmetrically around 0.
    return static_cast<std::int32_t>(-1000 + (offset * 4000 + span) / (2 * span));
}

std::int32_t Controllers::hatDirection(int horizontal, int vertical) {
    static constexpr std::int32_t directions[3][3] = {
        {31500, 0, 4500},     // up-left, up, up-right
        {27000, -1, 9000},    // left, centred, right
        {22500, 18000, 13500} // down-left, down, down-right
    };
    // Clamping keeps both indices within 0 ... 2. Right and up (1, -1) is column 2 of row 0, which
    // is 4500.
    const int column = std::clamp(horizontal, -1, 1) + 1;
    const int row = std::clamp(vertical, -1, 1) + 1;
    return directions[row][column];
}

int Controllers::buttonCodes(const std::bitset<keyCodeCount>& keys, int (&codes)[32]) {
    int count = 0;
    for (int code = firstGamepadButton; code < gamepadButtonEnd && count < 32; ++code)
        if (keys.test(code))
            codes[count++] = code;
    // The second pass skips the gamepad range, already numbered above, so no code gets two
    // buttons. Keys below BTN_MISC are never numbered, and entries of codes past the returned
    // count are left untouched.
    for (int code = firstButton; code < keyCodeCount && count < 32; ++code)
        if (keys.test(code) && (code < firstGamepadButton || code >= gamepadButtonEnd))
            codes[count++] = code;
    return count;
}

void Controllers::open(const std::string& newFolder, std::uint32_t now) {
    close();
    try {
        folder = newFolder;
    } catch (const std::exception&) {
        // An empty folder makes scan return at once, so running out of memory here leaves no
        // controllers rather than a search in the wrong place.
        folder.clear();
    }
    lastScan = now;
    scan();
}

void Controllers::close() {
    for (Slot& slot : slots)
        release(slot);
    rejected.clear();
}

void Controllers::useDevices(EventDevices* newDevices) {
    // The descriptors came from the old source and must be closed through it, so this has to
    // precede the switch.
    close();
    devices = newDevices;
}

bool Controllers::update(std::uint32_t now) {
    bool nothingLost = true;
    for (Slot& slot : slots) {
        // Cleared before reading, so the flags cover this update alone. Those set by a controller
        // found in the scan below survive until the next update.
        std::fill(std::begin(slot.state.axisMoved), std::end(slot.state.axisMoved), false);
        if (slot.descriptor >= 0 && !readEvents(slot)) {
            // Released before the scan, so the slot can be filled again in this same update. The
            // result is still false then.
            release(slot);
            nothingLost = false;
        }
    }
    // Unsigned difference: right across the clock's wrap.
    if (now - lastScan >= rescanInterval) {
        lastScan = now;
        scan();
    }
    return nothingLost;
}

int Controllers::count() const {
    // Slots below the result may be empty: with slots 0 and 2 in use this returns 3, so a loop
    // over the count still needs isConnected.
    for (int slot = maximumControllers; slot > 0; --slot)
        if (slots[slot - 1].descriptor >= 0)
            return slot;
    return 0;
}

bool Controllers::isConnected(int slot) const {
    return slot >= 0 && slot < maximumControllers && slots[slot].descriptor >= 0;
}

const ControllerState& Controllers::state(int slot) const {
    static const ControllerState empty;
    return isConnected(slot) ? slots[slot].state : empty;
}

bool Controllers::takeRefusal(ControllerRefusal& result) {
    if (!refusalKept || refusalTaken)
        return false;
    // refusalKept stays set, so refuse never stores a second refusal after this one has been
    // handed out.
    refusalTaken = true;
    result = refusal;
    return true;
}

void Controllers::scan() {
    const auto inUse = [](const Slot& slot) { return slot.descriptor >= 0; };
    if (folder.empty() || std::all_of(std::begin(slots), std::end(slots), inUse))
        return;
    try {
        std::vector<EventDeviceEntry> entries = devices->list(folder);
        // The list comes in no particular order, and consider takes the lowest free slot, so this
        // sort decides which controller gets which slot.
        std::sort(entries.begin(), entries.end(), byDeviceNumber);
        // Forget rejections of nodes that have gone, so that the list stays small.
        std::erase_if(rejected, [&](const EventDeviceEntry& old) {
            // A node made anew under an old name no longer matches either, so its rejection is
            // dropped and the new device is examined.
            return std::none_of(entries.begin(), entries.end(),
                                [&](const EventDeviceEntry& entry) { return entry.sameNode(old); });
        });
        for (const EventDeviceEntry& entry : entries)
            consider(entry);
    } catch (const std::exception&) {
        // Out of memory: the next look tries again.
    }
}

void Controllers::consider(const EventDeviceEntry& entry) {
    Slot* freeSlot = nullptr;
    for (Slot& slot : slots) {
        if (slot.descriptor >= 0 && slot.name == entry.name)
            return;
        // The loop goes on after finding a free slot, because a later slot may already hold this
        // device, and opening it again would show one controller twice.
        if (slot.descriptor < 0 && !freeSlot)
            freeSlot = &slot;
    }
    if (!freeSlot)
        return; // a seventeenth controller waits until a slot is free
    for (const EventDeviceEntry& old : rejected)
        if (old.sameNode(entry))
            return;

    const std::string path = folder + "/" + entry.name;
    const int descriptor = devices->open(path);
    if (descriptor < 0) {
        // Other failures (the node just went, no descriptors left) are just tried again.
        if (descriptor == -EACCES || descriptor == -EPERM)
            refuse(entry, path, -descriptor);
        return;
    }
    EventDeviceCapabilities capabilities;
    if (!devices->capabilities(descriptor, capabilities) || !isController(capabilities)) {
        // Closed before push_back, which may throw and would otherwise leak the descriptor.
        devices->close(descriptor);
        rejected.push_back(entry);
        return;
    }
    // take stores the descriptor first, so release closes it after a failure. The entry is not
    // rejected, so the next scan tries it again.
    if (!take(*freeSlot, descriptor, entry, capabilities))
        release(*freeSlot);
}

void Controllers::refuse(const EventDeviceEntry& entry, const std::string& path, int error) {
    // On a desktop the seat may open its game controllers but not its keyboards and mice:
    // only a refused device that may be a controller is worth a hint, and worth trying again
    // at every look, since the seat's access often arrives a moment after the node.
    EventDeviceCapabilities capabilities;
    // A device about which nothing is known counts as a possible controller. This check comes
    // before the one for a kept refusal, so that keyboards and mice are still rejected once a
    // refusal is stored.
    if (devices->capabilitiesOf(entry.name, capabilities) && !isController(capabilities)) {
        rejected.push_back(entry);
        return;
    }
    if (refusalKept)
        return;
    refusal.path = path;
    refusal.error = error;
    // Set last: if copying the path throws, no half-filled refusal counts as kept.
    refusalKept = true;
}

bool Controllers::take(Slot& slot, int descriptor, const EventDeviceEntry& entry,
                       const EventDeviceCapabilities& capabilities) {
    slot.descriptor = descriptor;
    slot.name = entry.name;
    for (int axis = 0; axis < 6; ++axis) {
        const int code = axisCodes[axis];
        slot.axesPresent[code] = capabilities.absolute.test(code);
        slot.ranges[axis] = {capabilities.axes[code].minimum, capabilities.axes[code].maximum};
    }
    for (int axis = 0; axis < 2; ++axis) {
        const int code = hatCodes[axis];
        slot.axesPresent[code] = capabilities.absolute.test(code);
        slot.hatRanges[axis] = {capabilities.axes[code].minimum, capabilities.axes[code].maximum};
    }
    slot.buttonCount = buttonCodes(capabilities.keys, slot.buttonCodes);
    // Needs the descriptor, axes, ranges and button codes set above, since it reads the device's
    // present state through them.
    return resynchronise(slot);
}

void Controllers::release(Slot& slot) {
    if (slot.descriptor >= 0)
        devices->close(slot.descriptor);
    // Also discards a partial event and the dropping flag, which would otherwise corrupt the
    // stream of the next device in this slot.
    slot = Slot{};
}

bool Controllers::readEvents(Slot& slot) {
    static_assert(eventSize <= static_cast<int>(sizeof slot.partial));
    unsigned char buffer[eventsPerRead * eventSize];
    for (int round = 0; round < readsPerUpdate; ++round) {
        const int carried = slot.partialSize;
        // Puts the start of a split event in front of its remainder. With 24-byte events, 60 bytes
        // make two whole events and leave 12, so the next read appends after those 12.
        std::memcpy(buffer, slot.partial, carried);
        const std::size_t wanted = sizeof buffer - carried;
        const ssize_t got = ::read(slot.descriptor, buffer + carried, wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // An empty queue is the normal end of reading; another error means the device is lost.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (got == 0)
            return false; // the end of the stream: nothing will come any more
        const int total = carried + static_cast<int>(got);
        const int whole = total / eventSize;
        for (int index = 0; index < whole; ++index) {
            input_event event{};
            // Copied out because the byte buffer need not be aligned for an input_event.
            std::memcpy(&event, buffer + index * eventSize, eventSize);
            if (!handleEvent(slot, event.type, event.code, event.value))
                return false;
        }
        slot.partialSize = total - whole * eventSize;
        std::memcpy(slot.partial, buffer + whole * eventSize, slot.partialSize);
        // A short read has emptied the queue, which saves a further call just to be told so.
        if (static_cast<std::size_t>(got) < wanted)
            return true;
    }
    return true;
}

bool Controllers::handleEvent(Slot& slot, std::uint16_t type, std::uint16_t code,
                              std::int32_t value) {
    if (slot.dropping) {
        // The kernel's buffer overflowed: the rest of this report is stale or incomplete.
        if (type == EV_SYN && code == SYN_REPORT)
            return resynchronise(slot);
        return true;
    }
    if (type == EV_SYN && code == SYN_DROPPED) {
        // The state keeps its last values until the closing SYN_REPORT brings a fresh snapshot.
        slot.dropping = true;
    } else if (type == EV_KEY) {
        for (int button = 0; button < slot.buttonCount; ++button)
            if (slot.buttonCodes[button] == code)
                slot.state.buttons[button] = value != 0; // 2 is an autorepeat: still down
    } else if (type == EV_ABS) {
        for (int axis = 0; axis < 6; ++axis) {
            if (axisCodes[axis] == code && slot.axesPresent.test(code)) {
                slot.state.axes[axis] =
                    scaleRange(value, slot.ranges[axis].minimum, slot.ranges[axis].maximum);
                slot.state.axisMoved[axis] = true;
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            if (hatCodes[axis] == code && slot.axesPresent.test(code)) {
                // The raw value is kept because an event carries one axis, while the direction
                // needs both.
                slot.hatValues[axis] = value;
                updateHat(slot);
            }
        }
    }
    return true;
}

bool Controllers::resynchronise(Slot& slot) {
    EventDeviceSnapshot snapshot;
    // Fails before anything is changed; the callers pass the failure on, and the slot is released.
    if (!devices->snapshot(slot.descriptor, slot.axesPresent, snapshot))
        return false;
    for (int axis = 0; axis < 6; ++axis) {
        const int code = axisCodes[axis];
        slot.state.axes[axis] = slot.axesPresent.test(code)
                                    ? scaleRange(snapshot.values[code], slot.ranges[axis].minimum,
                                                 slot.ranges[axis].maximum)
                                    : 0;
        slot.state.axisMoved[axis] = true;
    }
    // Runs over all 32 buttons so that those beyond buttonCount read as released.
    for (int button = 0; button < 32; ++button)
        slot.state.buttons[button] =
            button < slot.buttonCount && snapshot.keysDown.test(slot.buttonCodes[button]);
    for (int axis = 0; axis < 2; ++axis)
        slot.hatValues[axis] = snapshot.values[hatCodes[axis]];
    updateHat(slot);
    slot.dropping = false;
    return true;
}

void Controllers::updateHat(Slot& slot) {
    if (!slot.axesPresent.test(ABS_HAT0X) && !slot.axesPresent.test(ABS_HAT0Y)) {
        slot.state.hat = -1;
        return;
    }
    // A missing axis counts as centred, so a hat with X alone still gives left (27000) and right
    // (9000).
    const int horizontal =
        slot.axesPresent.test(ABS_HAT0X)
            ? side(slot.hatValues[0], slot.hatRanges[0].minimum, slot.hatRanges[0].maximum)
            : 0;
    const int vertical =
        slot.axesPresent.test(ABS_HAT0Y)
            ? side(slot.hatValues[1], slot.hatRanges[1].minimum, slot.hatRanges[1].maximum)
            : 0;
    slot.state.hat = hatDirection(horizontal, vertical);
}

} // namespace platform
