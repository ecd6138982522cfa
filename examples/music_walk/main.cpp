/*
 * Runs the MusicWalk scene through runExample and returns its result to the system.
 */
#include "ExampleLoop.h"
#include "MusicWalk.h"

int main() {
    return runExample<MusicWalk>("music_walk");
}
