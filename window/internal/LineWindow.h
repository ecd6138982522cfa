#pragma once

#include <string>

class Fl_Double_Window;
class Fl_Multi_Browser;

// A 320 x 520 top-level window holding a scrolling list of text lines: the error window and
// the message window are both one of these.
class zq_LineWindow {
public:
    // Creates and shows the window.
    explicit zq_LineWindow(const char* title);
    ~zq_LineWindow();
    zq_LineWindow(const zq_LineWindow&) = delete;
    zq_LineWindow& operator=(const zq_LineWindow&) = delete;

    // Adds one line per newline-separated piece (a last empty piece adds nothing), each
    // followed by three tabs and a space, and scrolls to the last line.
    void addText(const std::string& text);
    void clear();
    int lineCount() const;
    std::string line(int index) const;

private:
    std::string title;
    Fl_Double_Window* window;
    Fl_Multi_Browser* browser;
};
