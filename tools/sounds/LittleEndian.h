/*
 * Builds each multi-byte number from single bytes, low byte first, so the output doesn't depend on
 * the host's byte order.
 */
#pragma once

#include <cstdint>
#include <vector>

// Appends RIFF's little-endian numbers and four-character tags to a byte buffer.
inline void putLittle16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xff));
}

inline void putLittle32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    putLittle16(bytes, value & 0xffff);
    putLittle16(bytes, value >> 16);
}

// No terminator is looked for or appended, so tags need four characters, padded like "fmt ".
inline void putTag(std::vector<std::uint8_t>& bytes, const char* tag) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}
