#pragma once

#include "platform/EventDevices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One controller as a frame sees it: the axes X, Y, Z, Rx, Ry, Rz brought from the device's
// own range to -1000 ... 1000, its first 32 buttons and its first hat.
struct ControllerState {
    std::int32_t axes[6] = {};
    // The axes that moved in the last update (all of them when the controller was found).
    bool axisMoved[6] = {};
    std::uint8_t buttons[32] = {};
    // Hundredths of a degree clockwise from up, -1 when centred.
    std::int32_t hat = -1;
};

// A device node that could not be opened, with the errno of the attempt.
struct ControllerRefusal {
    std::string path;
    int error = 0;
};

// The game controllers among the event devices of a folder: devices with absolute X and Y
// axes and joystick or gamepad buttons, in up to 16 slots. The first look fills the slots in
// the order of the device numbers; a controller keeps its slot while it stays, a lost one
// leaves its slot empty, and a new one takes the lowest empty slot. Reading never blocks.
class Controllers {
public:
    static constexpr int maximumControllers = 16;
    // How often the folder is looked at again for new devices, in milliseconds.
    static constexpr std::uint32_t rescanInterval = 500;

    // `devices` must outlive this object.
    explicit Controllers(EventDevices* source) : devices(source) {}
    ~Controllers() { close(); }
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Releases every controller, then looks for controllers in `folder` at once.
    void open(const std::string& folder, std::uint32_t now);
    // Reads what every controller sent since the last update, and looks for new ones when
    // rescanInterval has passed since the last look. False when a controller was lost in
    // this update.
    bool update(std::uint32_t now);
    void close();
    // Another source of devices for the next open (the current controllers are released).
    void useDevices(EventDevices* newDevices);

    // One past the highest slot in use; 0 without controllers.
    int count() const;
    bool isConnected(int slot) const;
    // The state of a slot; an empty or invalid slot reads as released and centred.
    const ControllerState& state(int slot) const;
    // The first device refused for lack of permission that may be a controller, handed out
    // once in the life of this object; false otherwise.
    bool takeRefusal(ControllerRefusal& refusal);

    // Whether a device with these capabilities is a controller (not a keyboard, mouse,
    // touchpad or tablet).
    static bool isController(const EventDeviceCapabilities& capabilities);
    // A value of an axis with this range mapped onto -1000 ... 1000, rounded; 0 for an axis
    // without a range.
    static std::int32_t scaleRange(std::int32_t value, std::int32_t minimum, std::int32_t maximum);
    // The hat direction of a hat axis pair, each axis -1, 0 or 1 (up and left negative).
    static std::int32_t hatDirection(int horizontal, int vertical);
    // Numbers the device's button codes as buttons 0 ... 31: gamepad buttons first, then the
    // other button codes, each group in code order. Returns how many there are.
    static int buttonCodes(const std::bitset<keyCodeCount>& keys, int (&codes)[32]);

private:
    struct Range {
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
    };
    struct Slot {
        int descriptor = -1;
        std::string name;
        Range ranges[6];
        Range hatRanges[2];
        std::int32_t hatValues[2] = {};
        std::bitset<absoluteAxisCount> axesPresent;
        int buttonCodes[32] = {};
        int buttonCount = 0;
        // After the kernel dropped events, the rest of that report is skipped and the
        // device's state read anew.
        bool dropping = false;
        // A read that ended inside an event leaves its first bytes here.
        unsigned char partial[32] = {};
        int partialSize = 0;
        ControllerState state;
    };

    void scan();
    void consider(const EventDeviceEntry& entry);
    bool take(Slot& slot, int descriptor, const EventDeviceEntry& entry,
              const EventDeviceCapabilities& capabilities);
    bool readEvents(Slot& slot);
    bool handleEvent(Slot& slot, std::uint16_t type, std::uint16_t code, std::int32_t value);
    bool resynchronise(Slot& slot);
    void updateHat(Slot& slot);
    void release(Slot& slot);
    void refuse(const EventDeviceEntry& entry, const std::string& path, int error);

    EventDevices* devices;
    std::string folder;
    Slot slots[maximumControllers];
    // Nodes that are no controllers: looked at again only when they are made anew.
    std::vector<EventDeviceEntry> rejected;
    std::uint32_t lastScan = 0;
    ControllerRefusal refusal;
    bool refusalKept = false;
    bool refusalTaken = false;
};

} // namespace platform
