#include "tests/support/CaseName.h"
#include "tests/support/FltkWindows.h"
#include "tests/support/Image.h"
#include "tests/support/ImageComparison.h"
#include "tests/support/PngFile.h"
#include "tests/support/XClient.h"

#include <FL/x.H>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "CameraControl.h"
#include "LinesAndGuides.h"
#include "MusicWalk.h"
#include "Orbits.h"

namespace {

bool allBlack(const Image& shot) {
    return shot.countNear({0, 0, 0}, 0) == static_cast<long>(shot.width) * shot.height;
}

// An example run in this process as its main runs it, for a fixed number of frames, then its
// top-level window read back from the X server. The window's first frames reach the server
// some time after they are drawn: the state stays, and frames are drawn again until two
// captures in a row agree.
template <class Example> class Pictured : public Example {
public:
    Image picture(int frames) {
        this->setUp();
        for (int drawn = 0; drawn < frames; ++drawn) {
            if (!this->nextFrame(true))
                return {};
            this->update();
        }
        XClient display;
        const XWindowId window = fl_xid(this->mainWindow.get());
        Image previous;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (!this->nextFrame(true))
                return {};
            pumpEvents(0.05);
            Image shot = display.capture(window);
            if (!allBlack(shot) && shot.pixels == previous.pixels)
                return shot;
            previous = std::move(shot);
        }
        return {};
    }
};

template <class Example> Image pictureOf(int frames) {
    Pictured<Example> example;
    return example.picture(frames);
}

struct ExampleCase {
    const char* name;
    Image (*picture)(int frames);
    int frames; // the animated ones are pictured at a frame where their motion shows
};

class ExamplePicture : public ::testing::TestWithParam<ExampleCase> {};

// The README shows these pictures; each example still draws what it shows there. Every
// channel within 8, and fewer differing pixels than the moon covers (about 50), so that
// another rasteriser may round edges its own way but a model in the wrong place fails.
TEST_P(ExamplePicture, MatchesTheOneInTheDocumentation) {
    const ExampleCase& example = GetParam();
    const Image shot = example.picture(example.frames);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    Image expected;
    std::string problem;
    ASSERT_TRUE(
        loadPng(std::string(ZQ_DOCS_PICTURES) + "/" + example.name + ".png", expected, problem))
        << problem;
    EXPECT_TRUE(compareImages(expected, shot, 8, 32.0 / (640 * 480)));
}

const ExampleCase examples[] = {
    {"orbits", pictureOf<Orbits>, 90},
    {"lines_and_guides", pictureOf<LinesAndGuides>, 3},
    {"camera_control", pictureOf<CameraControl>, 3},
    {"music_walk", pictureOf<MusicWalk>, 60},
};
INSTANTIATE_TEST_SUITE_P(Examples, ExamplePicture, ::testing::ValuesIn(examples), CaseName());

} // namespace
