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
    // How far an ID lies above the base: its mark is that bit of inUse.
    std::size_t slotOf(std::int32_t id) const;
    bool marked(std::size_t slot) const { return (inUse[slot / 64] >> (slot % 64)) & 1; }
    void mark(std::size_t slot, bool used);
    // How many IDs were ever handed out.
    std::size_t handedOut() const {
        return static_cast<std::size_t>(static_cast<std::int64_t>(max) - base + 1);
    }

    std::int32_t base;
    std::int32_t max;
    std::vector<std::int32_t> freeIDs; // most recently returned last
    // One bit per ID ever handed out, set while it is in use: a mark looked up at random then
    // lies in a table an eighth the size of one with a byte per ID.
    std::vector<std::uint64_t> inUse;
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
