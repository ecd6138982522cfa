#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The kernel's numbering of key and button codes (KEY_CNT) and of absolute axes (ABS_CNT).
constexpr int keyCodeCount = 0x300;
constexpr int absoluteAxisCount = 0x40;

// One device node of an event-device folder, with what tells a node made anew for another
// device from the one seen before under the same name.
struct EventDeviceEntry {
    std::string name; // "event7"
    std::uint64_t node = 0;
    std::uint64_t device = 0;
    std::int64_t changed = 0;

    bool sameNode(const EventDeviceEntry& other) const {
        return name == other.name && node == other.node && device == other.device &&
               changed == other.changed;
    }
};

struct AbsoluteAxis {
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// What a device can report: its key and button codes, its absolute axes with their ranges,
// and the axes' values at the time of the query.
struct EventDeviceCapabilities {
    std::bitset<keyCodeCount> keys;
    std::bitset<absoluteAxisCount> absolute;
    AbsoluteAxis axes[absoluteAxisCount];
};

// What a device reports now.
struct EventDeviceSnapshot {
    std::bitset<keyCodeCount> keysDown;
    std::int32_t values[absoluteAxisCount] = {};
};

// Discovery and the queries on event devices, apart from reading their events, which
// always goes through read() on the descriptor. Tests replace it with fakes behind pipes.
class EventDevices {
public:
    virtual ~EventDevices() = default;

    // The nodes named event<number> in the folder, in no particular order; empty when the
    // folder cannot be read.
    virtual std::vector<EventDeviceEntry> list(const std::string& folder) = 0;
    // A non-blocking descriptor for reading the device, or minus the errno of the failure.
    virtual int open(const std::string& path) = 0;
    virtual void close(int descriptor) = 0;
    // False when the descriptor is no event device (or has gone).
    virtual bool capabilities(int descriptor, EventDeviceCapabilities& result) = 0;
    // The keys down and the values of the axes given; false when the device has gone.
    virtual bool snapshot(int descriptor, const std::bitset<absoluteAxisCount>& axes,
                          EventDeviceSnapshot& result) = 0;
    // The capabilities of a device that could not be opened, from what the system tells
    // everyone; false when it tells nothing about it.
    virtual bool capabilitiesOf(const std::string& name, EventDeviceCapabilities& result) = 0;
};

// The kernel's evdev interface, with sysfs for devices the user may not open.
class KernelEventDevices : public EventDevices {
public:
    std::vector<EventDeviceEntry> list(const std::string& folder) override;
    int open(const std::string& path) override;
    void close(int descriptor) override;
    bool capabilities(int descriptor, EventDeviceCapabilities& result) override;
    bool snapshot(int descriptor, const std::bitset<absoluteAxisCount>& axes,
                  EventDeviceSnapshot& result) override;
    bool capabilitiesOf(const std::string& name, EventDeviceCapabilities& result) override;

    // A sysfs capability file ("1b 0 0 0 ffff0000 0 0 0 0": hexadecimal words of the
    // kernel's long, the most significant first) as bits; false when the text is not one.
    static bool parseBitmap(const std::string& text, std::bitset<keyCodeCount>& result);
};

} // namespace platform
