// What every windowed example's main does: check that windows can be opened, set the example
// up, then let the framework draw a frame and the example update, until the window is closed.
// The application closes its windows when the example object goes.
#pragma once

#include "app/Application.h"

#include <cstdio>
#include <string>

template <class Example> int runExample(const char* name) {
    std::string problem;
    if (!zqut_Application::canOpenWindows(problem)) {
        std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
        return 1;
    }
    Example example;
    example.setUp();
    while (example.nextFrame(false))
        example.update();
    return 0;
}
