#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// OpenAL Soft's wave writer stands in for a sound card: what is played in real time lands in
// a WAV file, complete once the device closes. The configuration has to be in place before
// the first device is opened.
const std::string wavePath = testOutputPath("wave-out-" + std::to_string(getpid()) + ".wav");

bool configureWaveOutput() {
    const std::string configuration = testOutputPath("wave-" + std::to_string(getpid()) + ".conf");
    const std::string text = "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                             "frequency=44100\ndither=false\n[wave]\nfile=" +
                             wavePath + "\n";
    return writeFileBytes(configuration, std::vector<std::uint8_t>(text.begin(), text.end())) &&
           setenv("ALSOFT_CONF", configuration.c_str(), 1) == 0 &&
           setenv("ALSOFT_DRIVERS", "wave", 1) == 0;
}
const bool waveOutput = configureWaveOutput();

// Plays until the sound reports its end, as the frame loop does, then closes the device.
void playToTheEnd(zq_AudioBase& sound) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sound.play() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

// sox's statistics of the left channel without the silence before and after the sound.
double soxStatistic(const std::string& name) {
    const std::string output =
        runProgram("/usr/bin/sox", {wavePath, "-n", "remix", "1", "silence", "1", "1", "0.001",
                                    "reverse", "silence", "1", "1", "0.001", "reverse", "stat"})
            .output;
    std::smatch match;
    if (!std::regex_search(output, match, std::regex(name + ": *([-0-9.]+)")))
        return -1.0;
    return std::stod(match[1]);
}

// Half a second of a 440 Hz sine at half scale, mono.
PcmSound tone() {
    PcmSound sound = risingTone(0.5, 0.5, 0.5);
    return sound;
}

void expectTheToneWasHeard() {
    EXPECT_NEAR(soxStatistic("Length \\(seconds\\)"), 0.5, 0.01);
    EXPECT_NEAR(soxStatistic("Rough   frequency"), 440, 10);
    // A centred mono source plays at about 0.596 of its level on each side.
    EXPECT_NEAR(soxStatistic("RMS     amplitude"), 0.5 / std::sqrt(2.0) * 0.596, 0.01);
}

TEST(WaveOutputTest, WavSoundIsHeardOnceAtItsLevelAndPitch) {
    ASSERT_TRUE(waveOutput);
    {
        zq_AudioWavBuffer sound;
        ASSERT_TRUE(zq_AudioBase::isAudioReady());
        ASSERT_TRUE(sound.open(writeTestFile("wave-tone.wav", wavFileBytes(tone())).c_str()));
        playToTheEnd(sound);
    }
    expectTheToneWasHeard();
}

TEST(WaveOutputTest, StreamedSoundIsHeardOnceAtItsLevelAndPitch) {
    ASSERT_TRUE(waveOutput);
    {
        zq_AudioStream sound;
        ASSERT_TRUE(zq_AudioBase::isAudioReady());
        ASSERT_TRUE(
            sound.open(writeTestFile("wave-tone.ogg", oggVorbisBytes(tone(), 0.6f)).c_str()));
        playToTheEnd(sound);
    }
    expectTheToneWasHeard();
}

} // namespace
