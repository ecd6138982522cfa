#include "game/Game.h"

Game::Game() = default;

void Game::setup() {
    resizeWindow(800, 600);
    setBackgroundColor(0.3, 0.6, 0.8);
    show();
}

void Game::run() {
    while (nextFrame(false)) {
    }
}
