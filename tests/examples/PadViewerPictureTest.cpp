#include "app/PadInput.h"
#include "model/Model.h"
#include "render/GraphicsEngine.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "tests/support/FakeEventDevices.h"
#include "tests/support/ImageComparison.h"
#include "tests/support/Process.h"
#include "tools/offscreen/OffscreenGL.h"

#include <gtest/gtest.h>

#include "PadBoard.h"
#include <linux/input.h>

namespace {

// Three controllers held in a fixed state, read through the pad input as the viewer does.
void holdControllers(FakeEventDevices& fake, zqut_PadInput& pad) {
    fake.add("event3", FakeEventDevices::gamepad());
    fake.add("event7", FakeEventDevices::gamepad(0, 255));
    fake.add("event12", FakeEventDevices::gamepad(0, 1023));
    pad.useEventDevices(&fake);
    pad.deviceFolder = FakeEventDevices::folder;
    pad.openControllers();
    const struct {
        const char* device;
        int type;
        int code;
        int value;
    } held[] = {
        {"event3", EV_ABS, ABS_X, 20000},   {"event3", EV_ABS, ABS_Y, -30000},
        {"event3", EV_ABS, ABS_RZ, 32767},  {"event3", EV_ABS, ABS_HAT0X, 1},
        {"event3", EV_ABS, ABS_HAT0Y, -1},  {"event3", EV_KEY, BTN_SOUTH, 1},
        {"event3", EV_KEY, BTN_WEST, 1},    {"event7", EV_ABS, ABS_X, 0},
        {"event7", EV_ABS, ABS_Z, 255},     {"event7", EV_ABS, ABS_RY, 40},
        {"event7", EV_ABS, ABS_HAT0Y, 1},   {"event7", EV_KEY, BTN_START, 1},
        {"event12", EV_ABS, ABS_Y, 1023},   {"event12", EV_ABS, ABS_RX, 800},
        {"event12", EV_KEY, BTN_THUMBR, 1}, {"event12", EV_KEY, BTN_MODE, 1},
    };
    for (const auto& event : held)
        ASSERT_TRUE(fake.send(event.device, event.type, event.code, event.value));
    pad.pollControllers(true);
    ASSERT_EQ(pad.controllerCount(), 3);
}

// The viewer's picture in the README: its board over the application's scene (the default
// camera and light), drawn offscreen from controllers in a fixed state.
TEST(PadViewer, MatchesThePictureInTheDocumentation) {
    OffscreenGL gl(PadBoard::width, PadBoard::height);
    ASSERT_TRUE(gl.ok()) << gl.problem();

    FakeEventDevices fake;
    zqut_PadInput pad;
    holdControllers(fake, pad);
    zqut_PadState records[zqut_PadInput::maximumPads];
    for (int index = 0; index < zqut_PadInput::maximumPads; ++index)
        records[index] = pad.padState(index);

    // The application's scene has a light, so the board is drawn lit; its flat colours
    // come out the same under a light of any kind and direction.
    zq_Scene scene;
    zq_Light light(zq_ParallelLight);
    zq_Model lightModel(&light);
    scene.addModel(&lightModel);
    zq_Model camera;
    camera.glMoveTo(0, 0, 100);
    camera.glFocus(0, 0, 0);
    scene.setCamera(&camera);
    PadBoard board;
    board.addTo(scene);
    board.show(records, pad.controllerCount());

    zq_GraphicsEngine engine;
    engine.attach(PadBoard::width, PadBoard::height);
    engine.setDisplayLink(&scene);
    engine.initGL();
    engine.drawFrame(false);
    const std::string output = testOutputPath("pad_viewer.png");
    ASSERT_TRUE(gl.savePng(output));
    // Fewer differing pixels than one button dot has (64), so that a wrong dot fails while
    // another rasteriser may still round the ends of the bars its own way.
    EXPECT_TRUE(
        comparePngFiles(ZQ_DOCS_PICTURE, output, 8, 48.0 / (PadBoard::width * PadBoard::height)));
}

} // namespace
