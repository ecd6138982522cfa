/*
 * Feeds malformed, truncated and unusual sound files to the players and checks that each is either
 * loaded or refused with the expected report, within a limit on memory. A table describes the
 * cases; most build their bytes in memory from a good file or chunk by chunk, others read stored
 * files, run an encoder or name a special path. Each case is written out, opened by every player
 * of its format and then put through a fixed series of playback calls, whether it opened or not.
 * Separate tests measure the memory of decoding a long Ogg file and verify the measuring tool
 * itself.
 */
#include "audio/AudioOggBuffer.h"
#include "audio/AudioStream.h"
#include "audio/AudioWavBuffer.h"
#include "tests/audio/AllocationPeak.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/ReportCapture.h"
#include "tools/sounds/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string reproducers = ZQ_REPRODUCER_FOLDER;

// What the players hold besides the file and the decoded samples: libvorbis's tables, libogg's
// buffers and OpenAL's copies of the queued blocks.
// About 0.5 MB here for a stream of the test sounds.
constexpr std::size_t allocationSlack = std::size_t{1} << 20;

// Selects the player classes, the file extension and the method name expected in the report.
enum class Player { Wav, Ogg };

// One file and the expected outcome. The bytes come from a function, so they are built when the
// case runs and not while the table is initialised. A row with a path leaves that function empty,
// and it is not called.
struct HostileCase {
    const char* name;
    Player player; // Ogg rows are opened by both Ogg players
    std::function<Bytes()> bytes;
    bool opens;
    // Zero covers two outcomes: files that open, and files that are refused without any report.
    int number = 0; // of the report when it is refused with one; 0 when nothing is reported
    const char* message = "";
    const char* path = nullptr; // a path to open instead of the bytes
};

// Eight bytes: four mono frames, or two in stereo.
const Bytes fourSamples = sampleBytes({100, -100, 200, -200});

Bytes wav(const RiffBytes& riff) {
    return riff.bytes();
}

// 3000 frames are 6000 bytes of samples, one full block and part of a second. Files cut from this
// keep the original header, which then promises more than is there.
Bytes goodWav() {
    return wavFileBytes(levelBlocks(3000));
}

// Meant for shortening: a size beyond the end would append zeros instead.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A chunk whose size is taken from the header rather than from its body.
Bytes chunkBeforeFormat(std::uint32_t declared, std::size_t body, bool padded) {
    // Declared size, body and padding are independent, so the header can lie. RIFF pads odd chunks
    // to an even length: with 5 bytes and a pad byte the format chunk starts at offset 12 + 8 + 6
    // = 26. Without the pad byte it starts at 25, and a reader that skips the padding lands one
    // byte too far. A declared 0xffffffff plus its pad byte wraps to 0 in 32 bits.
    Bytes bytes;
    putTag(bytes, "RIFF");
    // The overall size is left at 0. One of these files must still open, so the reader may not
    // depend on this field.
    putLittle32(bytes, 0);
    putTag(bytes, "WAVE");
    putTag(bytes, "LIST");
    putLittle32(bytes, declared);
    bytes.insert(bytes.end(), body + (padded && body % 2 != 0 ? 1 : 0), 'x');
    const Bytes rest = RiffBytes().format(1, 1, 22050, 16).data(fourSamples).bytes();
    // Skips the 12 bytes of RIFF tag, size and WAVE tag, which have been written above, and keeps
    // the chunks.
    bytes.insert(bytes.end(), rest.begin() + 12, rest.end());
    return bytes;
}

PcmSound tone(double seconds, int channels = 1, int rate = 44100) {
    PcmSound sound = risingTone(seconds * channels * 44100.0 / rate);
    // The mono samples are relabelled as interleaved ones. A stereo frame takes two of them, so at
    // the default rate 20 seconds of stereo start out as 40 seconds of mono.
    sound.channels = channels;
    sound.rate = rate;
    return sound;
}

// Files that are joined into one need different serial numbers, by which Ogg tells its logical
// streams apart.
Bytes ogg(const PcmSound& sound, int serial = 0x5a51) {
    return oggVorbisBytes(sound, 0.3f, serial);
}

// Ogg files placed end to end form a valid chained file, each part being a link with headers of
// its own.
Bytes chain(const Bytes& first, const Bytes& second) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

// Long enough to have the separate pages that the helpers below pick by index; a missing page
// would throw from at().
Bytes longOgg() {
    return ogg(tone(10.0));
}

Bytes pagesSwapped() {
    std::vector<OggPage> pages = oggPages(longOgg());
    // The pages themselves stay intact, checksums included, so their order is the only thing
    // wrong: the page numbers run 0, 1, 3, 2.
    std::swap(pages.at(2), pages.at(3));
    return joinPages(pages);
}

Bytes granuleAt(int page, std::int64_t granule) {
    std::vector<OggPage> pages = oggPages(longOgg());
    // Negative indices count from the end, so -1 is the last page: added to the unsigned size it
    // wraps round to size - 1. The checksum is mended as well, because a page with a bad one would
    // be dropped and its granule position not looked at.
    setGranule(pages.at(page < 0 ? pages.size() + page : page), granule);
    return joinPages(pages);
}

// An Ogg Vorbis file by oggenc from what sox synthesises with these output options (libvorbisenc
// leaks memory when it encodes more than two channels: not in this process).
Bytes oggenc(const std::string& name, const std::string& options) {
    const std::string wavPath = testOutputPath(name + ".wav");
    const std::string oggPath = testOutputPath(name + ".ogg");
    std::vector<std::string> soxArguments{"-n"};
    // Options are split at white space, so a single option cannot contain a space. They precede
    // the output path because sox applies them to the file that follows.
    std::istringstream words(options);
    for (std::string option; words >> option;)
        soxArguments.push_back(option);
    soxArguments.insert(soxArguments.end(), {wavPath, "synth", "0.2", "sine", "440"});
    // Removes the result of an earlier run, which could otherwise hide an encoder that wrote
    // nothing.
    std::remove(oggPath.c_str());
    const ProgramRun sox = runProgram("/usr/bin/sox", soxArguments);
    EXPECT_EQ(sox.status, 0) << sox.output;
    const ProgramRun encoder = runProgram("/usr/bin/oggenc", {"-Q", "-o", oggPath, wavPath});
    EXPECT_EQ(encoder.status, 0) << encoder.output;
    const std::string contents = fileContents(oggPath);
    EXPECT_FALSE(contents.empty()) << name;
    return {contents.begin(), contents.end()};
}

Bytes reproducer(const std::string& name) {
    const std::string contents = fileContents(reproducers + "/" + name);
    // Several of these files are expected to be refused, and an empty one could be refused too.
    // This check keeps a missing file from passing as such a case.
    EXPECT_FALSE(contents.empty()) << name;
    return {contents.begin(), contents.end()};
}

// Puts the four-byte mark that starts an Ogg page at every fourth byte with no page behind it. A
// reader searching for pages finds a candidate each time and must still give up; 5000 marks make
// 20000 bytes.
Bytes capitals(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i)
        putTag(bytes, "OggS");
    return bytes;
}

// The fields are name, player, bytes, whether it opens, then report number and message, and a path
// where there are no bytes. Rows that open matter as much as refusals: they keep the players from
// rejecting odd but playable files. The claim of ten hours is 1587600000 frames, over 3 GB as
// 16-bit mono, made by a file of ten seconds.
const HostileCase hostileCases[] = {
    // RIFF WAVE
    {"ChunkSizeWrappingPastTheEnd", Player::Wav,
     [] { return chunkBeforeFormat(0xffffffffu, 5, true); }, false},
    {"ChunkOfOddSizePadded", Player::Wav, [] { return chunkBeforeFormat(5, 5, true); }, true},
    {"ChunkOfOddSizeNotPadded", Player::Wav, [] { return chunkBeforeFormat(5, 5, false); }, false},
    {"DataSizeOfFourGigabytes", Player::Wav,
     [] { return wav(RiffBytes().format(1, 1, 44100, 16).data(fourSamples, 0xfffffffeu)); }, false,
     1, "Read Error"},
    {"FormatShorterThanSixteenBytes", Player::Wav,
     [] {
         // Eight of the sixteen bytes: format tag 1, one channel and 22050 Hz (0x5622, low byte
         // first). The fields after the rate, among them the sample size, are absent.
         return wav(RiffBytes().chunk("fmt ", {1, 0, 1, 0, 0x22, 0x56, 0, 0}).data(fourSamples));
     },
     false},
    {"DataBeforeFormat", Player::Wav,
     [] { return wav(RiffBytes().data(fourSamples).format(1, 1, 11025, 16)); }, true},
    {"TwoDataChunks", Player::Wav,
     [] { return wav(RiffBytes().format(1, 1, 11025, 16).data(fourSamples).data(fourSamples)); },
     true},
    {"EmptyData", Player::Wav, [] { return wav(RiffBytes().format(1, 2, 44100, 16).data({})); },
     true},
    {"TruncatedInsideTheFormat", Player::Wav, [] { return cut(goodWav(), 30); }, false},
    {"TruncatedInsideTheData", Player::Wav, [] { return cut(goodWav(), goodWav().size() - 100); },
     false, 1, "Read Error"},
    {"EmptyFile", Player::Wav, [] { return Bytes{}; }, false},
    {"BigEndianRifx", Player::Wav,
     [] { return wav(RiffBytes("RIFX").format(1, 1, 22050, 16).data(fourSamples)); }, false},
    {"ExtensibleFormat", Player::Wav,
     [] { return wav(RiffBytes().format(0xfffe, 2, 44100, 24, 40).data(fourSamples)); }, false},
    {"ZeroChannels", Player::Wav,
     [] { return wav(RiffBytes().format(1, 0, 22050, 16).data(fourSamples)); }, false},
    {"SixtyFiveThousandChannels", Player::Wav,
     [] { return wav(RiffBytes().format(1, 65535, 22050, 16).data(fourSamples)); }, false},
    {"FourChannels", Player::Wav,
     [] { return wav(RiffBytes().format(1, 4, 22050, 16).data(fourSamples)); }, false},
    {"ZeroSampleRate", Player::Wav,
     [] { return wav(RiffBytes().format(1, 1, 0, 16).data(fourSamples)); }, false},
    {"SampleRateBeyondThirtyOneBits", Player::Wav,
     [] {
         // The cast keeps the bit pattern, so the header holds 4294967280, which read as a signed
         // 32-bit number is -16.
         return wav(RiffBytes().format(1, 1, static_cast<int>(0xfffffff0u), 16).data(fourSamples));
     },
     false},
    {"ZeroBitSamples", Player::Wav,
     [] { return wav(RiffBytes().format(1, 1, 22050, 0).data(fourSamples)); }, false},
    {"TwentyFourBitStereo", Player::Wav,
     [] { return wav(RiffBytes().format(1, 2, 44100, 24).data(Bytes(600, 0x40))); }, true},
    {"FolderAsWav", Player::Wav, nullptr, false, 0, "", "."},
    {"DevZeroAsWav", Player::Wav, nullptr, false, 0, "", "/dev/zero"},
    // Ogg Vorbis
    {"WavFileAsOgg", Player::Ogg, goodWav, false, 1, "Not Vorbis Error"},
    {"EmptyFileAsOgg", Player::Ogg, [] { return Bytes{}; }, false, 1, "Not Vorbis Error"},
    {"PageCapturesWithoutPages", Player::Ogg, [] { return capitals(5000); }, false, 1,
     "Not Vorbis Error"},
    {"FolderAsOgg", Player::Ogg, nullptr, false, 1, "Read Error", "."},
    {"DevZeroAsOgg", Player::Ogg, nullptr, false, 1, "Read Error", "/dev/zero"},
    {"TruncatedMidPage", Player::Ogg, [] { return cut(longOgg(), longOgg().size() * 3 / 5); },
     true},
    {"ChainOfOneFormat", Player::Ogg, [] { return chain(ogg(tone(0.5), 1), ogg(tone(0.3), 2)); },
     true},
    {"ChainOfTwoRates", Player::Ogg,
     [] { return chain(ogg(tone(0.5), 1), ogg(tone(0.3, 1, 22050), 2)); }, false, 4,
     "Link Format Error"},
    {"ChainOfMonoAndStereo", Player::Ogg,
     [] { return chain(ogg(tone(0.5), 1), ogg(tone(0.3, 2), 2)); }, false, 4, "Link Format Error"},
    {"ChainWithANonVorbisLink", Player::Ogg,
     [] {
         std::vector<OggPage> other = oggPages(ogg(tone(0.3), 2));
         // A page header has 27 bytes and one more for its single segment length, so offset 28 is
         // the first byte of the packet.
         other.at(0)[28] = 'X'; // "\1vorbis" no more
         // The position is 0 on such a first page anyway; the call is there to mend the checksum
         // after the changed byte. Otherwise the page would count as damaged instead of belonging
         // to a stream of another kind.
         setGranule(other.at(0), 0);
         return chain(ogg(tone(0.5), 1), joinPages(other));
     },
     false, 2, "Stream Layout Error"},
    {"MultiplexedStreams", Player::Ogg,
     [] { return interleavePages(ogg(tone(1.0), 1), ogg(tone(1.0), 2)); }, false, 2,
     "Stream Layout Error"},
    {"PagesOutOfOrder", Player::Ogg, pagesSwapped, false, 2, "Stream Layout Error"},
    {"GranuleGoingBack", Player::Ogg, [] { return granuleAt(3, 1); }, false, 2,
     "Stream Layout Error"},
    {"LastGranuleGoingBack", Player::Ogg, [] { return granuleAt(-1, 0); }, false, 2,
     "Stream Layout Error"},
    {"GranuleClaimingTenHours", Player::Ogg, [] { return granuleAt(-1, 10LL * 3600 * 44100); },
     true},
    {"SixChannels", Player::Ogg, [] { return oggenc("six-channels", "-r 44100 -c 6 -b 16"); },
     false, 3, "Format Error"},
    {"ResidueBookOfDimensionZero", Player::Ogg,
     [] { return reproducer("residue-book-of-dimension-0.ogg"); }, false, 1, "Header Error"},
    {"LatticeBookOfDimensionZero", Player::Ogg,
     [] { return reproducer("lattice-book-of-dimension-0.ogg"); }, false, 1, "Header Error"},
    {"CodebooksOfGigabytes", Player::Ogg, [] { return reproducer("codebooks-of-gigabytes.ogg"); },
     false, 1, "Header Error"},
    {"CodebookOfAnIncompleteTree", Player::Ogg,
     [] { return reproducer("incomplete-huffman-tree-divides-by-zero.ogg"); }, false, 1,
     "Header Error"},
    {"DamagedAudioPacketsSeekedInto", Player::Ogg,
     [] { return reproducer("lapped-seek-copies-a-negative-size.ogg"); }, true},
    {"VorbisBehindAnotherStream", Player::Ogg,
     [] { return reproducer("vorbis-behind-another-stream-hangs.ogg"); }, false, 1,
     "Not Vorbis Error"},
    {"ChainWithBrokenHeadersInALink", Player::Ogg,
     [] { return reproducer("chain-of-broken-headers-leaks.ogg"); }, false, 1, "Header Error"},
};

// The sounds are local to the test body, so they are gone before the loopback device checks for
// failed OpenAL calls.
class HostileFileTest : public ::testing::TestWithParam<HostileCase> {
protected:
    LoopbackAudio audio;
};

// Plays, seeks, pauses and loops what opened, as the game and a toolkit user would: seeks past
// the end and back to the start, into the sound while it plays, and to the end while it loops.
void exercise(zq_AudioBase& sound, LoopbackAudio& audio) {
    // Comes before anything has played. For the shortest files half a second is already past the
    // end; for the longer ones it is inside the sound.
    sound.seek(0.5);
    playInSlices(sound, audio, 1, 256);
    // A negative time goes back to the start, here with a source that may be playing or may have
    // finished.
    sound.seek(-3.0);
    playInSlices(sound, audio, 1, 512);
    // The next slices call play, which has to resume a paused source or cope with one that has
    // ended.
    sound.pause();
    playInSlices(sound, audio, 3, 1280);
    sound.seek(0.001);
    sound.start();
    playInSlices(sound, audio, 1, 1024);
    // Differs from pause in that the following play meets a stopped source with blocks possibly
    // still queued.
    sound.stop();
    playInSlices(sound, audio, 1, 256);
    sound.setLoopMode(true);
    playInSlices(sound, audio, 1, 2048);
    // Leaves nothing to play while looping is on. Three slices follow, so that a later call can
    // find the end and restart.
    sound.seek(1e9);
    playInSlices(sound, audio, 3, 2048);
    sound.end();
}

TEST_P(HostileFileTest, LoadsOrIsRefusedCleanlyWithinTheFilesSize) {
    const HostileCase& row = GetParam();
    std::string path;
    // Stays 0 for rows with a path. Reading /dev/zero without a limit would therefore break the
    // allocation bound.
    std::size_t fileSize = 0;
    if (row.path != nullptr) {
        path = row.path;
    } else {
        const Bytes bytes = row.bytes();
        fileSize = bytes.size();
        path =
            writeTestFile(currentTestName() + (row.player == Player::Wav ? ".wav" : ".ogg"), bytes);
    }
    const std::vector<const char*> classes =
        row.player == Player::Wav ? std::vector<const char*>{"zq_AudioWavBuffer"}
                                  : std::vector<const char*>{"zq_AudioStream", "zq_AudioOggBuffer"};
    // The two Ogg players get the same file and must agree on whether it opens and on what they
    // report, apart from the class name.
    for (const char* className : classes) {
        SCOPED_TRACE(className);
        std::unique_ptr<zq_AudioBase> sound;
        if (row.player == Player::Wav)
            sound = std::make_unique<zq_AudioWavBuffer>();
        else if (std::string(className) == "zq_AudioStream")
            sound = std::make_unique<zq_AudioStream>();
        else
            sound = std::make_unique<zq_AudioOggBuffer>();
        // Null unless the sound is the buffered Ogg player, whose decoded samples are added to the
        // allowance below.
        const auto* buffered = dynamic_cast<const zq_AudioOggBuffer*>(sound.get());

        // Starts after the file has been written and the sound constructed, so that building the
        // test data does not count.
        const AllocationPeak peak;
        ReportCapture capture;
        ASSERT_EQ(sound->open(path.c_str()), row.opens);
        // Nothing may be reported for a row without a number. Otherwise exactly one report is
        // expected, which names the class and the method: ReadBuffer for WAV, open for Ogg.
        if (row.number == 0)
            EXPECT_TRUE(capture.empty());
        else
            EXPECT_TRUE(reportedOnce(capture, className,
                                     row.player == Player::Wav ? "ReadBuffer" : "open", row.number,
                                     row.message));
        const std::size_t kept = buffered != nullptr ? buffered->getData().size() : 0;
        // Runs after a refused open as well: such a sound must still accept every call. The
        // answers are ignored; failed OpenAL calls and the memory peak decide.
        exercise(*sound, audio);
        if (AllocationPeak::available()) {
            // The limit grows with the real size of the file and of the decoded samples, not with
            // sizes claimed in headers.
            EXPECT_LE(peak.bytes(), fileSize + kept + allocationSlack)
                << "file " << fileSize << ", kept " << kept;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(hostileCases), CaseName());

class BufferedOggMemoryTest : public ::testing::Test {
protected:
    LoopbackAudio audio;
    zq_AudioOggBuffer sound;
};

TEST_F(BufferedOggMemoryTest, DecodingAllocatesTheDecodedSizeOnce) {
    if (!AllocationPeak::available())
        GTEST_SKIP() << "sanitizer builds keep their own allocator";
    // 20 seconds of stereo: 3.5 MB decoded.
    const std::string path = writeTestFile(currentTestName() + ".ogg", ogg(tone(20.0, 2)));
    // Created after the encoder has finished, whose memory would otherwise raise the peak.
    const AllocationPeak peak;
    ASSERT_TRUE(sound.open(path.c_str()));
    const std::size_t kept = sound.getData().size();
    // Four bytes a frame for 16-bit stereo: 20 * 44100 * 4 = 3528000 bytes. This guards the upper
    // bound below, which a sound that decoded too little would meet easily.
    EXPECT_GE(kept, std::size_t{20 * 44100 * 4});
    // Growing by doubling would hold the old and the new buffer at once.
    EXPECT_LE(peak.bytes(), kept + allocationSlack);
}

TEST_F(BufferedOggMemoryTest, SoundsBeyondTheLimitAreRefusedBeforeTheyAreDecoded) {
    if (!AllocationPeak::available())
        GTEST_SKIP() << "sanitizer builds keep their own allocator";
    const std::string path = writeTestFile(currentTestName() + ".ogg", ogg(tone(20.0, 2)));
    // The limit is 1048576 bytes, less than a third of what the file decodes to.
    sound.setDecodedSizeLimit(std::size_t{1} << 20);
    const AllocationPeak peak;
    ReportCapture capture;
    EXPECT_FALSE(sound.open(path.c_str()));
    EXPECT_EQ(capture.records().size(), 1u);
    // Even the file's own size is not added here. Decoding first and comparing afterwards would
    // take about 3.5 MB and exceed this.
    EXPECT_LE(peak.bytes(), allocationSlack);
}

// Tests the measuring tool on known amounts. 3 MiB through new and 1 MiB through malloc are held
// together, so the peak must reach 4 MiB; missing either kind of allocation would leave it lower.
TEST(AllocationPeakTest, SeesWhatIsHeldAtOnceThroughNewAndMalloc) {
    if (!AllocationPeak::available())
        GTEST_SKIP() << "sanitizer builds keep their own allocator";
    const AllocationPeak peak;
    {
        const std::vector<std::uint8_t> first(3 << 20);
        void* second = std::malloc(1 << 20);
        // Escapes, so that the compiler cannot drop the pair of calls.
        asm volatile("" : : "g"(second) : "memory");
        std::free(second);
    }
    EXPECT_GE(peak.bytes(), std::size_t{4} << 20);
    EXPECT_LT(peak.bytes(), std::size_t{5} << 20);
    // A new measurement starts from the present state and does not inherit the earlier peak, so
    // tests can follow one another in a process.
    const AllocationPeak later;
    EXPECT_LT(later.bytes(), std::size_t{1} << 16);
}

} // namespace
