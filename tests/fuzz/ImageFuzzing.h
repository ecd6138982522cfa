#pragma once

#include "image/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Feeds the bytes to one of zq_Image's readers as they come and again behind the format's
// signature, so that random bytes also reach past the first check. A picture the reader
// accepts is written again, which reads every pixel it made.
inline int fuzzImageReader(bool (zq_Image::*read)(const std::uint8_t*, std::size_t),
                           const char* signature, const std::uint8_t* data, std::size_t size) {
    const auto readAndWrite = [read](const std::uint8_t* bytes, std::size_t length) {
        zq_Image image;
        if ((image.*read)(bytes, length)) {
            std::vector<std::uint8_t> written;
            image.writeBMP(written);
        }
    };
    readAndWrite(data, size);
    const std::size_t signatureSize = std::strlen(signature);
    std::vector<std::uint8_t> withSignature(size + signatureSize);
    std::memcpy(withSignature.data(), signature, signatureSize);
    if (size > 0)
        std::memcpy(withSignature.data() + signatureSize, data, size);
    readAndWrite(withSignature.data(), withSignature.size());
    return 0;
}
