/*
 * Tests the reading side of KernelEventDevices without real input devices: listing a folder,
 * telling a remade node from the old one, opening, and parsing the capability text of sysfs. Plain
 * files in a temporary folder take the place of nodes, which is enough for names and identity, and
 * also shows how the calls fail on something that is no event device.
 */
#include "platform/EventDevices.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <linux/input.h>

namespace {

using platform::KernelEventDevices;

// A folder of plain files standing in for device nodes, removed afterwards.
class NodeFolder {
public:
    NodeFolder() {
        // A writable array, because mkdtemp() replaces the X's in place with the name it created.
        char pattern[] = "/tmp/zq-event-devices-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~NodeFolder() {
        std::error_code ignored;
        // The overload with an error code, so that a failed removal does not throw out of the
        // destructor.
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time.
    NodeFolder(const NodeFolder&) = delete;
    NodeFolder& operator=(const NodeFolder&) = delete;

    std::string make(const std::string& name) const {
        // The stream is a temporary, so the file is written and closed before the path is
        // returned.
        std::ofstream(path + "/" + name) << "not a device";
        return path + "/" + name;
    }

    std::string path;
};

std::vector<std::string> namesOf(const std::vector<platform::EventDeviceEntry>& entries) {
    std::vector<std::string> names;
    for (const platform::EventDeviceEntry& entry : entries)
        names.push_back(entry.name);
    // A folder is listed in no fixed order; sorting makes the comparison stable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(KernelEventDevices, ListsOnlyNumberedEventNodes) {
    NodeFolder folder;
    for (const char* name : {"event0", "event12", "event", "event3x", "mouse0", "js0", "by-id"})
        folder.make(name);
    KernelEventDevices devices;
    EXPECT_EQ(namesOf(devices.list(folder.path)), (std::vector<std::string>{"event0", "event12"}));
    EXPECT_TRUE(devices.list(folder.path + "/missing").empty());
    EXPECT_TRUE(devices.list("").empty());
}

TEST(KernelEventDevices, ANodeMadeAnewIsAnotherNode) {
    NodeFolder folder;
    folder.make("event4");
    folder.make("event5"); // keeps the old node's number from being reused at once
    KernelEventDevices devices;
    const std::vector<platform::EventDeviceEntry> before = devices.list(folder.path);
    unlink((folder.path + "/event4").c_str());
    folder.make("event4");
    const std::vector<platform::EventDeviceEntry> after = devices.list(folder.path);
    const auto find = [](const std::vector<platform::EventDeviceEntry>& entries) {
        return *std::find_if(entries.begin(), entries.end(),
                             [](const auto& entry) { return entry.name == "event4"; });
    };
    EXPECT_FALSE(find(before).sameNode(find(after)));
    // Two listings of an untouched node have to match, or each look would take it for a new
    // device.
    EXPECT_TRUE(find(after).sameNode(find(devices.list(folder.path))));
}

TEST(KernelEventDevices, WhatIsNoEventDeviceAnswersNoCapabilities) {
    NodeFolder folder;
    KernelEventDevices devices;
    const int descriptor = devices.open(folder.make("event0"));
    ASSERT_GE(descriptor, 0);
    platform::EventDeviceCapabilities capabilities;
    // A plain file opens well but does not know the input requests, so the answer has to be false.
    EXPECT_FALSE(devices.capabilities(descriptor, capabilities));
    platform::EventDeviceSnapshot snapshot;
    EXPECT_FALSE(devices.snapshot(descriptor, capabilities.absolute, snapshot));
    devices.close(descriptor);

    // A failed open() returns the negative error number, which keeps it apart from a descriptor.
    EXPECT_EQ(devices.open(folder.path + "/event9"), -ENOENT);
    EXPECT_FALSE(devices.capabilities(-1, capabilities));
    EXPECT_FALSE(devices.capabilitiesOf("event999999", capabilities));
    // The argument is a device name, not a path: one that climbs out of the folder must get no
    // answer.
    EXPECT_FALSE(devices.capabilitiesOf("../../../etc", capabilities));
}

struct BitmapCase {
    const char* name;
    const char* text;
    bool parses;
    std::vector<int> set;   // codes that must be set
    std::vector<int> clear; // codes that must be clear
};

class CapabilityBitmap : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(CapabilityBitmap, ReadsTheWordsMostSignificantFirst) {
    const BitmapCase& row = GetParam();
    std::bitset<platform::keyCodeCount> bits;
    // Rows that do not parse have empty lists, so just the result counts for them.
    ASSERT_EQ(KernelEventDevices::parseBitmap(row.text, bits), row.parses);
    for (int code : row.set)
        EXPECT_TRUE(bits.test(code)) << code;
    for (int code : row.clear)
        EXPECT_FALSE(bits.test(code)) << code;
}

// The last word holds codes 0 to 63, and each one before it the next 64. In the first row the
// leading word starts at code 256, and its digits 7fdb at bit 48, which is code 304, BTN_SOUTH.
// The digit b is 1011: BTN_SOUTH, BTN_EAST and BTN_NORTH set, BTN_C clear. Seventeen digits need
// more than 64 bits and fail. In the last row the 1 stands for code 19 * 64 = 1216, beyond the
// bitset, and has to be dropped.
const BitmapCase bitmapCases[] = {
    // A gamepad's buttons: BTN_SOUTH, EAST, NORTH, WEST, TL, TR, SELECT, START, MODE, THUMBL,
    // THUMBR in the fifth word.
    {"GamepadButtons",
     "7fdb000000000000 0 0 0 0",
     true,
     {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_THUMBR},
     {BTN_C, BTN_Z, BTN_TRIGGER, KEY_ESC}},
    {"AbsoluteAxes", "3003f", true, {ABS_X, ABS_RZ, ABS_HAT0X, ABS_HAT0Y}, {ABS_THROTTLE}},
    {"Nothing", "0", true, {}, {ABS_X}},
    {"Empty", "", false, {}, {}},
    {"NotHexadecimal", "12 zz", false, {}, {}},
    {"WordTooLong", "10000000000000000", false, {}, {}},
    {"MoreWordsThanCodes", "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", true, {}, {0}},
};
INSTANTIATE_TEST_SUITE_P(Texts, CapabilityBitmap, ::testing::ValuesIn(bitmapCases), CaseName());

} // namespace
