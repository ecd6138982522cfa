// The JPEG reader on arbitrary bytes: it must refuse or read them without a crash, a leak or
// undefined behaviour.

#include "tests/fuzz/ImageFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzImageReader(&zq_Image::readJPEG, "\xff\xd8", data, size);
}
