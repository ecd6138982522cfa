#include "window/Print.h"

#include "window/Report.h"

#include <cstdarg>
#include <cstdio>

namespace {
int printTarget = PrintWindow;
std::FILE* printFile = nullptr;

void writeLine(std::FILE* stream, const char* text) {
    std::fprintf(stream, "%s\n", text);
    std::fflush(stream);
}

// The window takes the text as a string, and it allocates too: false when either finds no
// memory, as when there is no window to show it in.
bool addToMessageWindow(const char* text) {
    const zq_ReportWindows* windows = zq_GetReportWindows();
    try {
        return windows && windows->addToMessageWindow(text);
    } catch (...) {
        return false;
    }
}
} // namespace

void zq_PrintLine(const char* text) {
    if (!text)
        text = "";
    switch (printTarget) {
    case PrintStdout:
        writeLine(stdout, text);
        break;
    case PrintWindow:
        // Without the window toolkit's side, a display or memory, standard error stands in.
        if (!addToMessageWindow(text))
            writeLine(stderr, text);
        break;
    case PrintStderr:
        writeLine(stderr, text);
        break;
    case PrintFile:
        if (printFile) {
            std::fprintf(printFile, "%s\n", text);
            std::fflush(printFile);
        }
        break;
    default:
        break;
    }
}

void zq_PrintFormatted(const char* format, ...) {
    // Static, so that formatting needs no memory; printing never calls back into this.
    static char text[65536];
    if (!format) {
        zq_PrintLine("");
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    zq_PrintLine(text);
}

void zq_SetPrintTarget(int target) {
    printTarget = target;
}

int zq_GetPrintTarget() {
    return printTarget;
}

bool zq_SetPrintFile(const char* path) {
    if (printFile)
        std::fclose(printFile);
    printFile = path ? std::fopen(path, "a") : nullptr;
    return printFile != nullptr;
}

void zq_ClearPrintWindow() {
    if (const zq_ReportWindows* windows = zq_GetReportWindows())
        windows->clearMessageWindow();
}

void zq_ReleasePrintOutput() {
    if (const zq_ReportWindows* windows = zq_GetReportWindows())
        windows->deleteMessageWindow();
    if (printFile) {
        std::fclose(printFile);
        printFile = nullptr;
    }
}
