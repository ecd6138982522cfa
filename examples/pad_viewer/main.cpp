// Shows the record of every connected game pad live, as the framework reads it from the
// kernel's event devices: per pad a panel with six axis bars (blue horizontal, green
// vertical, for sticks 1, 2 and 3), the hat's direction lit on a ring of eight, the up,
// down, left and right flags, and 32 button dots. Without controllers, pad 0 comes from
// the keyboard: the arrow keys and the numeric keypad.
// Usage: pad_viewer [DEVICE-FOLDER]   (default /dev/input)
#include "app/Application.h"

#include <cstdio>
#include <string>

#include "PadBoard.h"

class PadViewer : public zqut_Application {
public:
    explicit PadViewer(const char* folder) {
        // Set-up: an 800 x 600 window looking straight at the board.
        resizeWindow(PadBoard::width, PadBoard::height);
        board.addTo(scene);
        if (folder)
            pad.deviceFolder = folder;
    }

    void run() {
        show(); // also opens the pads
        // Draw: each nextFrame draws the board as the previous update left it.
        while (nextFrame(false)) {
            // Update: this frame's records into the board.
            const int count = pad.controllerCount();
            zqut_PadState records[zqut_PadInput::maximumPads];
            for (int index = 0; index < zqut_PadInput::maximumPads; ++index)
                records[index] = pad.padState(index);
            board.show(records, count > 0 ? count : 1);
        }
        // Shut-down: the application closes the pads and the windows when it goes.
    }

private:
    PadBoard board;
};

int main(int argc, char** argv) {
    std::string problem;
    if (!zqut_Application::canOpenWindows(problem)) {
        std::fprintf(stderr, "pad_viewer: %s\n", problem.c_str());
        return 1;
    }
    PadViewer viewer(argc > 1 ? argv[1] : nullptr);
    viewer.run();
    return 0;
}
