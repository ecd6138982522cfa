/*
 * Runs OpenAL without sound hardware: opens a loopback device with a current context, mixes frames
 * on request and closes both. The two pointers are file-level state shared by the functions, so
 * one device is open at a time and close comes before the next open.
 */
#include "tests/audio/LoopbackDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace {

ALCdevice* device = nullptr;
ALCcontext* context = nullptr;

} // namespace

bool LoopbackDevice::open(std::string& failure) {
    device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr) {
        failure = "no loopback device";
        return false;
    }
    // Pairs of name and value, ended by a zero.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 0};
    context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        failure = "no loopback context";
        // The context may exist without having become current; it is destroyed before its device.
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return false;
    }
    return true;
}

void LoopbackDevice::close() {
    // A context should not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

bool LoopbackDevice::isOpen() {
    return device != nullptr;
}

std::vector<float> LoopbackDevice::render(std::size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    if (device != nullptr)
        alcRenderSamplesSOFT(device, out.data(), static_cast<ALCsizei>(frames));
    return out;
}
