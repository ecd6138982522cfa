// Feeds arbitrary bytes to the JPEG reader: it must refuse or read them without a crash, a
// leak or undefined behaviour, and a picture it accepts must be one it can write again.

#include "image/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zq_Image image;
    if (image.readJPEG(data, size)) {
        std::vector<std::uint8_t> bytes;
        image.writeBMP(bytes);
    }
    return 0;
}
