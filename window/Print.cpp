#include "window/Print.h"

#include "window/Report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
int printTarget = PrintWindow;
std::FILE* printFile = nullptr;

void writeLine(std::FILE* stream, const char* text) {
    std::fprintf(stream, "%s\n", text);
    std::fflush(stream);
}
} // namespace

void zq_PrintLine(const char* text) {
    if (!text)
        text = "";
    switch (printTarget) {
    case PrintStdout:
        writeLine(stdout, text);
        break;
    case PrintWindow: {
        // Without the window toolkit's side, or without a display, standard error stands in.
        const zq_ReportWindows* windows = zq_GetReportWindows();
        if (!windows || !windows->addToMessageWindow(text))
            writeLine(stderr, text);
        break;
    }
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
    std::string text(65536, '\0');
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    zq_PrintLine(text.c_str());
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
