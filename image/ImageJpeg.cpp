#include "image/Image.h"
#include "window/Report.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// libjpeg reports errors by calling error_exit, which must not return. Ours jumps back to the
// setjmp in one of the small functions below. Those functions and libjpeg's frames hold nothing
// with a destructor, so the jump skips no cleanup; the C++ objects (the pixel vectors) live in
// the callers, which destroy the libjpeg state on every path.

namespace {

// A progressive file may repeat its scans without end; each costs a pass over the picture.
constexpr int maximumScans = 500;
constexpr long maximumDecoderMemory = 512L * 1024 * 1024;
constexpr std::size_t firstOutputBlock = 65536;

struct JpegErrors {
    jpeg_error_mgr manager; // first, so that the library's pointer to it is one to this
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings about recoverable damage are not printed; the picture is kept.
void stayQuiet(j_common_ptr) {}

void limitScans(j_common_ptr info) {
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > maximumScans)
        jumpOut(info);
}

// A cleared (de)compression struct that reports through `errors`.
template <class Info> void prepare(Info& info, JpegErrors& errors) {
    std::memset(&info, 0, sizeof info);
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOut;
    errors.manager.output_message = stayQuiet;
    info.err = &errors.manager;
}

// The compressed bytes go into a vector owned by the caller.
struct VectorDestination {
    jpeg_destination_mgr manager; // first, as with JpegErrors
    std::vector<std::uint8_t>* bytes;
};

bool growTo(j_compress_ptr info, std::size_t size) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    try {
        destination->bytes->resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void startDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    if (!growTo(info, firstOutputBlock))
        jumpOut(reinterpret_cast<j_common_ptr>(info));
    destination->manager.next_output_byte = destination->bytes->data();
    destination->manager.free_in_buffer = destination->bytes->size();
}

boolean emptyDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    const std::size_t used = destination->bytes->size();
    if (!growTo(info, used * 2))
        jumpOut(reinterpret_cast<j_common_ptr>(info));
    destination->manager.next_output_byte = destination->bytes->data() + used;
    destination->manager.free_in_buffer = destination->bytes->size() - used;
    return TRUE;
}

void finishDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    destination->bytes->resize(destination->bytes->size() - destination->manager.free_in_buffer);
}

bool readHeader(jpeg_decompress_struct* info, JpegErrors* errors, jpeg_progress_mgr* progress,
                const std::uint8_t* data, std::size_t size) {
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = maximumDecoderMemory;
    progress->progress_monitor = limitScans;
    info->progress = progress;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(info);
    return true;
}

bool readPixels(jpeg_decompress_struct* info, JpegErrors* errors, std::uint8_t* pixels) {
    if (setjmp(errors->jump))
        return false;
    jpeg_start_decompress(info);
    const std::size_t rowBytes = static_cast<std::size_t>(info->output_width) * 4;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + info->output_scanline * rowBytes;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

bool writePixels(jpeg_compress_struct* info, JpegErrors* errors, VectorDestination* destination,
                 const std::uint8_t* pixels, int width, int height, int quality) {
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(info);
    destination->manager.init_destination = startDestination;
    destination->manager.empty_output_buffer = emptyDestination;
    destination->manager.term_destination = finishDestination;
    info->dest = &destination->manager;
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    while (info->next_scanline < info->image_height) {
        // libjpeg's row type is not const, but compression only reads it.
        JSAMPROW row = const_cast<std::uint8_t*>(pixels) + info->next_scanline * rowBytes;
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

bool zq_Image::readJPEG(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) {
        zq_ReportError("zq_Image", "readJPEG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    jpeg_decompress_struct info;
    JpegErrors errors;
    prepare(info, errors);
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    std::vector<std::uint8_t> decoded;
    if (!readHeader(&info, &errors, &progress, data, size)) {
        jpeg_destroy_decompress(&info);
        zq_ReportError("zq_Image", "readJPEG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    // The header is checked before the picture's memory is taken.
    if (!allocate(decoded, info.output_width, info.output_height, "readJPEG")) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const auto newWidth = static_cast<int>(info.output_width);
    const auto newHeight = static_cast<int>(info.output_height);
    const bool decodedAll = readPixels(&info, &errors, decoded.data());
    jpeg_destroy_decompress(&info);
    if (!decodedAll) {
        zq_ReportError("zq_Image", "readJPEG", zq_ImageFormatError, "Image Format Error.");
        return false;
    }
    take(decoded, newWidth, newHeight);
    return true;
}

bool zq_Image::writeJPEG(std::vector<std::uint8_t>& bytes, int quality) const {
    if (quality < 0 || quality > 100) {
        zq_ReportError("zq_Image", "writeJPEG", zq_ImageQualityError, "JPEG Quality Error.");
        return false;
    }
    if (!nonEmpty("writeJPEG"))
        return false;
    jpeg_compress_struct info;
    JpegErrors errors;
    prepare(info, errors);
    std::vector<std::uint8_t> encoded;
    VectorDestination destination;
    std::memset(&destination.manager, 0, sizeof destination.manager);
    destination.bytes = &encoded;
    const bool written =
        writePixels(&info, &errors, &destination, pixels.data(), width, height, quality);
    jpeg_destroy_compress(&info);
    if (!written) {
        // Compression fails only when memory runs out.
        zq_ReportError("zq_Image", "writeJPEG", zq_ImageMemoryError, "Memory Error.");
        return false;
    }
    bytes.swap(encoded);
    return true;
}
