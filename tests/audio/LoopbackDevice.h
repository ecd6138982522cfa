#pragma once

#include <cstddef>
#include <string>
#include <vector>

// OpenAL Soft's loopback device with a current context: stereo float output at 44100 Hz that
// advances only when frames are rendered, the same on every run. Its open and close fit
// zq_AudioDevice.
struct LoopbackDevice {
    static constexpr int rate = 44100;

    static bool open(std::string& failure);
    static void close();
    static bool isOpen();
    // Mixes the next frames: left and right interleaved; silence while the device is closed.
    static std::vector<float> render(std::size_t frames);
};
