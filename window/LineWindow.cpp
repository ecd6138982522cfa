/*
 * Shows text as a list of lines in an FLTK window of its own, which appears on construction. Added
 * text is split at newlines, and callers count lines from zero.
 */
#include "window/internal/LineWindow.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Multi_Browser.H>

namespace {
constexpr const char* lineSuffix = "\t\t\t ";
}

zq_LineWindow::zq_LineWindow(const char* windowTitle) : title(windowTitle) {
    window = new Fl_Double_Window(320, 520, title.c_str());
    try {
        browser = new Fl_Multi_Browser(10, 10, 300, 500);
    } catch (...) {
        // Ends the group on this path too, or later widgets would be added to a deleted window.
        window->end();
        delete window;
        throw;
    }
    // Messages are shown as written: no '@' formatting codes.
    browser->format_char(0);
    window->end();
    window->resizable(browser);
    window->size_range(320, 520, 0, 0);
    window->show();
}

zq_LineWindow::~zq_LineWindow() {
    // The browser is the window's child and is deleted with it.
    delete window;
}

void zq_LineWindow::addText(const std::string& text) {
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            // A final newline adds no blank row: "a\n\nb\n" gives "a", "" and "b".
            if (start < text.size())
                browser->add((text.substr(start) + lineSuffix).c_str());
            break;
        }
        browser->add((text.substr(start, end - start) + lineSuffix).c_str());
        start = end + 1;
    }
    browser->bottomline(browser->size());
}

void zq_LineWindow::clear() {
    browser->clear();
}

int zq_LineWindow::lineCount() const {
    return browser->size();
}

std::string zq_LineWindow::line(int index) const {
    // FLTK counts browser lines from 1.
    const char* text = browser->text(index + 1);
    return text ? text : "";
}
