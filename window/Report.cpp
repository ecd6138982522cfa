#include "window/Report.h"

#include <cstdarg>
#include <cstdio>
#include <new>

namespace {

struct zq_ErrorFacility {
    std::deque<zq_ErrorRecord> queue;
    zq_ErrorBrowser errorWindow;
    int mode = ReportNone;
    bool fileOpen = false;
    std::FILE* logFile = nullptr;

    ~zq_ErrorFacility() {
        if (fileOpen)
            std::fclose(logFile);
    }
};

int initCount; // zero before any dynamic initialisation
alignas(zq_ErrorFacility) unsigned char facilityStorage[sizeof(zq_ErrorFacility)];

// A plain pointer, constant-initialised, so that it is valid whenever the facility is,
// including during static destruction.
const zq_ReportWindows* reportWindows = nullptr;

zq_ErrorFacility* facility() {
    if (initCount == 0)
        return nullptr; // before start-up or after shut-down: reports are dropped
    return std::launder(reinterpret_cast<zq_ErrorFacility*>(facilityStorage));
}

bool isImmediate(int mode) {
    return mode == ReportAlert || mode == ReportStderr || mode == ReportStdout ||
           mode == ReportWindow || mode == ReportFile;
}

void enqueue(zq_ErrorRecord record) {
    zq_ErrorFacility* f = facility();
    if (!f || f->mode == ReportNone)
        return;
    f->queue.push_back(std::move(record));
    if (isImmediate(f->mode))
        zq_FlushReport();
}

} // namespace

zq_ReportInit::zq_ReportInit() {
    if (initCount++ == 0)
        new (facilityStorage) zq_ErrorFacility();
}

zq_ReportInit::~zq_ReportInit() {
    if (initCount == 1)
        std::launder(reinterpret_cast<zq_ErrorFacility*>(facilityStorage))->~zq_ErrorFacility();
    --initCount;
}

zq_ErrorBrowser::~zq_ErrorBrowser() {
    if (reportWindows)
        reportWindows->deleteErrorWindow();
}

void zq_SetReportWindows(const zq_ReportWindows* windows) {
    reportWindows = windows;
}

const zq_ReportWindows* zq_GetReportWindows() {
    return reportWindows;
}

std::string zq_ErrorRecord::text() const {
    if (!hasOrigin)
        return message;
    char code[32];
    std::snprintf(code, sizeof code, " -- ErrorCode %d\n", number);
    return className + "::" + methodName + code + message;
}

void zq_ReportError(const char* className, const char* methodName, int number,
                    const char* message) {
    // Reports are made on the way out of refused calls, out-of-memory ones included: a report
    // that finds no memory is dropped rather than thrown at the caller.
    try {
        enqueue({className ? className : "", methodName ? methodName : "", number,
                 message ? message : "", true});
    } catch (const std::bad_alloc&) {
    }
}

void zq_ReportError(const char* className, const char* methodName, int number) {
    zq_ReportError(className, methodName, number, "");
}

void zq_ReportText(const char* message) {
    try {
        zq_ErrorRecord record;
        record.message = message ? message : "";
        record.hasOrigin = false;
        enqueue(std::move(record));
    } catch (const std::bad_alloc&) {
    }
}

void zq_ReportFormatted(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    zq_ReportText(text);
}

bool zq_FlushReport() {
    zq_ErrorFacility* f = facility();
    if (!f || f->mode == ReportNone || f->queue.empty())
        return false;
    const zq_ErrorRecord record = std::move(f->queue.front());
    f->queue.pop_front();
    const std::string text = record.text();
    switch (f->mode) {
    case ReportAlert:
    case ReportAlertQueued:
        if (!reportWindows || !reportWindows->alert(text))
            std::fprintf(stderr, "%s\n", text.c_str());
        break;
    case ReportStderr:
    case ReportStderrQueued:
        std::fprintf(stderr, "%s\n", text.c_str());
        break;
    case ReportStdout:
    case ReportStdoutQueued:
        std::fprintf(stdout, "%s\n", text.c_str());
        break;
    case ReportWindow:
    case ReportWindowQueued:
        if (!reportWindows || !reportWindows->addToErrorWindow(text))
            std::fprintf(stderr, "%s\n", text.c_str());
        break;
    case ReportFile:
        if (f->fileOpen) {
            std::fprintf(f->logFile, "%s\n", text.c_str());
            std::fflush(f->logFile);
        }
        break;
    default:
        break;
    }
    return true;
}

void zq_SetReportMode(int mode) {
    if (zq_ErrorFacility* f = facility())
        f->mode = mode;
}

int zq_GetReportMode() {
    const zq_ErrorFacility* f = facility();
    return f ? f->mode : ReportNone;
}

bool zq_SetReportFile(const char* path) {
    zq_ErrorFacility* f = facility();
    if (!f)
        return false;
    if (f->fileOpen)
        std::fclose(f->logFile);
    f->logFile = path ? std::fopen(path, "a") : nullptr;
    f->fileOpen = f->logFile != nullptr;
    return f->fileOpen;
}

const std::deque<zq_ErrorRecord>& zq_ReportQueue() {
    static const std::deque<zq_ErrorRecord> none;
    const zq_ErrorFacility* f = facility();
    return f ? f->queue : none;
}
