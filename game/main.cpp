/*
 * Checks that windows can open before constructing a Game; otherwise prints the reason and returns
 * 1.
 */
#include "game/Game.h"

#include <cstdio>
#include <string>

int main(int, char**) {
    std::string problem;
    if (!zqut_Application::canOpenWindows(problem)) {
        std::fprintf(stderr, "game: %s\n", problem.c_str());
        return 1;
    }
    Game game;
    game.setup();
    game.run();
    return 0;
}
