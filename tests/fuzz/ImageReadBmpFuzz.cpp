// Feeds arbitrary bytes to the BMP reader, as they come and behind the format's signature
// (so that random bytes reach past the first check): it must refuse or read them without a
// crash, a leak or undefined behaviour, and a picture it accepts must be one it can write.

#include "image/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void readAndWrite(const std::uint8_t* data, std::size_t size) {
    zq_Image image;
    if (image.readBMP(data, size)) {
        std::vector<std::uint8_t> bytes;
        image.writeBMP(bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAndWrite(data, size);
    const char signature[] = "BM";
    std::vector<std::uint8_t> withSignature(size + 2);
    std::memcpy(withSignature.data(), signature, 2);
    if (size > 0)
        std::memcpy(withSignature.data() + 2, data, size);
    readAndWrite(withSignature.data(), withSignature.size());
    return 0;
}
