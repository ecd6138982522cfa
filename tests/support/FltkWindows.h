#pragma once

#include <FL/Fl_Window.H>

#include <string>
#include <vector>

// The shown top-level window with this label, or null.
Fl_Window* findShownWindow(const std::string& label);

// Handles events for about this long, so that windows appear and redraws happen.
void pumpEvents(double seconds);

// The lines of the first Fl_Browser child of a window.
std::vector<std::string> browserLines(Fl_Window* window);
