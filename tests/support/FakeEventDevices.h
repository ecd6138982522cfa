#pragma once

#include "platform/EventDevices.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// Event devices for tests. Each opened device is a non-blocking pipe: the test writes real
// `struct input_event` records into it and the controller layer reads them from the other
// end. The capability and state queries answer from the device's description, which the
// events sent also keep up to date, as the kernel does.
class FakeEventDevices : public platform::EventDevices {
public:
    struct Device {
        std::string name;
        platform::EventDeviceCapabilities capabilities;
        platform::EventDeviceSnapshot now;
        int openError = 0;   // errno that open answers, 0 to open
        bool inSysfs = true; // whether capabilitiesOf knows it
        bool listed = true;  // whether the folder shows it
        bool gone = false;   // queries fail, as for a device pulled out
        std::uint64_t generation = 0;
        int opens = 0;
        int readEnd = -1;
        int writeEnd = -1;
    };

    FakeEventDevices() = default;
    ~FakeEventDevices() override;
    FakeEventDevices(const FakeEventDevices&) = delete;
    FakeEventDevices& operator=(const FakeEventDevices&) = delete;

    // A device named `name` ("event3") in the folder; the reference stays valid.
    Device& add(const std::string& name, const platform::EventDeviceCapabilities& capabilities);
    Device& device(const std::string& name);

    // Writes one event (and keeps the device's state in step); false when not open.
    bool send(const std::string& name, int type, int code, int value);
    bool sendReport(const std::string& name);
    // Writes raw bytes, for events cut in two.
    bool sendBytes(const std::string& name, const void* bytes, std::size_t size);
    // Changes the device's state without sending anything: events the kernel dropped.
    void changeSilently(const std::string& name, int type, int code, int value);
    // The device goes: its node leaves the folder, its queries fail and reading it fails
    // with an error (the descriptor now refers to a folder).
    void pullOut(const std::string& name);
    // Closes the writing end: reading then finds the end of the stream.
    void closeWriter(const std::string& name);
    // Another device behind the same name, as when the kernel reuses a number.
    void replace(const std::string& name, const platform::EventDeviceCapabilities& caps);

    // A gamepad: six axes over this range, a hat of -1 ... 1 and eleven gamepad buttons.
    static platform::EventDeviceCapabilities gamepad(int minimum = -32768, int maximum = 32767);
    // A keyboard with letters and arrows: no absolute axes.
    static platform::EventDeviceCapabilities keyboard();
    // A touchpad: absolute X and Y with touch and tool buttons.
    static platform::EventDeviceCapabilities touchpad();

    std::vector<platform::EventDeviceEntry> list(const std::string& folder) override;
    int open(const std::string& path) override;
    void close(int descriptor) override;
    bool capabilities(int descriptor, platform::EventDeviceCapabilities& result) override;
    bool snapshot(int descriptor, const std::bitset<platform::absoluteAxisCount>& axes,
                  platform::EventDeviceSnapshot& result) override;
    bool capabilitiesOf(const std::string& name,
                        platform::EventDeviceCapabilities& result) override;

    // The folder the fake devices live in, for the pad input's setting.
    static constexpr const char* folder = "/fake/input";

private:
    Device* byDescriptor(int descriptor);
    void closePipe(Device& device);

    std::list<Device> devices;
};
