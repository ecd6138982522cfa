/*
 * Runs the camera example through the shared loop until its window closes.
 */
#include "CameraControl.h"
#include "ExampleLoop.h"

int main() {
    return runExample<CameraControl>("camera_control");
}
