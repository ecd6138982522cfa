/*
 * Lets a test look at an FLTK program's windows from inside: find one by its label, run the event
 * loop for a while and read a list's text.
 */
#include "tests/support/FltkWindows.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>

#include <chrono>

Fl_Window* findShownWindow(const std::string& label) {
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
        // FLTK gives null for a window without a label, and comparing a string with null is
        // undefined.
        if (window->label() && label == window->label())
            return window;
    }
    return nullptr;
}

void pumpEvents(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        Fl::wait(0.01);
}

std::vector<std::string> browserLines(Fl_Window* window) {
    std::vector<std::string> lines;
    for (int i = 0; i < window->children(); ++i) {
        auto* browser = dynamic_cast<Fl_Browser*>(window->child(i));
        if (!browser)
            continue;
        // Fl_Browser counts its lines from 1.
        for (int line = 1; line <= browser->size(); ++line)
            lines.emplace_back(browser->text(line) ? browser->text(line) : "");
        break;
    }
    return lines;
}
