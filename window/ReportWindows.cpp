/*
 * Supplies the report facility with FLTK windows through a table of function pointers. Functions
 * that show text connect to the display first and answer false without one, so the caller can fall
 * back. Both line windows are made on first use.
 */
#include "window/internal/ReportWindows.h"

#include "window/DisplayConnection.h"
#include "window/Report.h"
#include "window/internal/LineWindow.h"

#include <FL/fl_ask.H>

#include <string>

namespace {

// Plain pointers, constant-initialised: the facility may delete the error window during
// static destruction.
zq_LineWindow* errorWindow = nullptr;
zq_LineWindow* messageWindow = nullptr;

// Taking the pointer by reference lets the new window be stored in the caller's variable.
bool addLines(zq_LineWindow*& window, const char* title, const std::string& text) {
    if (!zq_ConnectDisplay())
        return false;
    if (!window)
        window = new zq_LineWindow(title);
    window->addText(text);
    return true;
}

bool alert(const std::string& text) {
    if (!zq_ConnectDisplay())
        return false;
    // The "%s" keeps percent signs in the text from being read as formatting.
    fl_alert("%s", text.c_str());
    return true;
}

bool addToErrorWindow(const std::string& text) {
    return addLines(errorWindow, "ZQ Error Window", text);
}

bool addToMessageWindow(const std::string& text) {
    return addLines(messageWindow, "ZQ PutStr Window", text);
}

void clearMessageWindow() {
    if (messageWindow)
        messageWindow->clear();
}

void deleteErrorWindow() {
    delete errorWindow;
    // Null makes a repeated delete harmless and lets a later message open a new window.
    errorWindow = nullptr;
}

void deleteMessageWindow() {
    delete messageWindow;
    messageWindow = nullptr;
}

constexpr zq_ReportWindows fltkWindows{alert,
                                       addToErrorWindow,
                                       addToMessageWindow,
                                       clearMessageWindow,
                                       deleteErrorWindow,
                                       deleteMessageWindow};

} // namespace

void zq_PlugInReportWindows() {
    zq_SetReportWindows(&fltkWindows);
}
