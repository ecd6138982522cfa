#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A fuzz input taken apart value by value from the front; zeros once it is used up.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}
    template <class Value> Value next() {
        Value value{};
        const std::size_t count = std::min(sizeof value, size - used);
        std::memcpy(&value, data + used, count);
        used += count;
        return value;
    }
    // A value in first ... last.
    std::int64_t inRange(std::int64_t first, std::int64_t last) {
        const std::uint64_t span = static_cast<std::uint64_t>(last - first) + 1;
        return first + static_cast<std::int64_t>(next<std::uint32_t>() % span);
    }
    std::size_t restSize() const { return size - used; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t used = 0;
};
