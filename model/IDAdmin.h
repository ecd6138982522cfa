#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hands out small integer IDs from a base upwards and takes them back for reuse, the most
// recently returned first. Taking and returning an ID cost O(1).
class zq_IDAdmin {
public:
    // No ID in use; the largest ID ever handed out is base - 1. The lowest 32-bit integer, for
    // which base - 1 does not exist, is reported ("Base ID Error.", method "zq_IDAdmin") and
    // replaced by the next one.
    explicit zq_IDAdmin(std::int32_t baseID = 0);
    virtual ~zq_IDAdmin() = default;

    // Forgets every ID and starts again from the new base. The lowest 32-bit integer is reported
    // ("Base ID Error.") and changes nothing (false).
    bool reset(std::int32_t baseID);

    // The most recently returned ID when there is one, else one above the largest ever handed out.
    // base - 1, reported, once the largest 32-bit integer has been handed out ("ID Overflow
    // Error.", number 1) or without memory for one more ("Memory Allocation Error.", number 2).
    std::int32_t getNewID();
    // Returns an ID for reuse. False, changing nothing, when it is out of range or not in use.
    bool eraseID(std::int32_t id);
    bool existID(std::int32_t id) const;
    // How many IDs are in use.
    std::int32_t getUsedNum() const;
    // The largest ID in use; base - 1 when none is. Scans down over returned IDs at the top.
    std::int32_t getMaxID() const;

    std::int32_t getBase() const { return base; }

private:
    // The index of an ID in inUse.
    std::size_t slotOf(std::int32_t id) const;

    std::int32_t base;
    std::int32_t max;
    std::vector<std::int32_t> freeIDs; // most recently returned last
    std::vector<std::uint8_t> inUse;   // inUse[i] is 1 while base + i is handed out
};

// The process-wide allocators. They exist before main and until after the last static object
// of any file that includes this header has been destroyed.
// Display links number themselves from 1.
zq_IDAdmin& zq_DisplayIDAdmin();
// Audio sources number themselves from 0; the device shuts down when none is in use.
zq_IDAdmin& zq_AudioSourceIDAdmin();
// Model numbers: 1 for the first call, then one more each call; never reused.
std::int32_t zq_NextModelID();

// Constructs the allocators before any static object of a file that includes this header, and
// destroys them after the last of them: audio sources and display links held in static objects
// return their IDs during static destruction (a Schwarz counter, as <iostream> does).
struct zq_IDAdminInit {
    zq_IDAdminInit();
    ~zq_IDAdminInit();
    zq_IDAdminInit(const zq_IDAdminInit&) = delete;
    zq_IDAdminInit& operator=(const zq_IDAdminInit&) = delete;
};
static const zq_IDAdminInit zq_idAdminInit;
