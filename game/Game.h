#pragma once

#include "app/Application.h"

// The game: the stage, the player and the sounds on top of the application framework.
class Game : public zqut_Application {
public:
    Game();

    // Configures and shows the windows and builds the stage; called once before run.
    void setup();
    // The frame loop; returns once the window is gone.
    void run();
};
