#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class zq_AudioBase;

// What the sound targets share: the loopback device, kept open across runs, and the input
// written to an in-memory file that the players open by path.
namespace fuzzSound {

// Opens the loopback device for the sound objects and keeps it open for the whole process.
void initialize();
// The input as a regular file; its path stays the same from run to run.
const std::string& writeInput(const std::uint8_t* data, std::size_t size);
// The same for Ogg input, with the checksum of every page that fits in it made right, so that
// the mutations of a page reach the decoder instead of making libogg skip the page.
const std::string& writeOggInput(const std::uint8_t* data, std::size_t size);
// Mixes the next frames, as the frame loop's time passing does.
void render(std::size_t frames);

// `steps` operations of a game and a toolkit user on an opened sound, chosen by the input's
// bytes: play with time passing, seek to times at, inside and past the ends, pause, stop,
// start, looping on and off; then end.
void drive(zq_AudioBase& sound, const std::uint8_t* data, std::size_t size, int steps);

} // namespace fuzzSound
