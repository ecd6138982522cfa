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

std::string textOf(const zq_ErrorRecord& record) {
    if (!record.hasOrigin)
        return record.message;
    char code[32];
    std::snprintf(code, sizeof code, " -- ErrorCode %d\n", record.number);
    return record.className + "::" + record.methodName + code + record.message;
}

// The text of a record written straight to a stream, so that writing needs no memory.
void writeRecord(std::FILE* stream, const zq_ErrorRecord& record) {
    if (record.hasOrigin)
        std::fprintf(stream, "%s::%s -- ErrorCode %d\n%s\n", record.className.c_str(),
                     record.methodName.c_str(), record.number, record.message.c_str());
    else
        std::fprintf(stream, "%s\n", record.message.c_str());
}

// The dialog and the window take the text as one string, and they allocate too: false when
// either finds no memory, as when there is no window to show it in.
bool showRecord(bool (*show)(const std::string&), const zq_ErrorRecord& record) {
    try {
        return show(textOf(record));
    } catch (...) {
        return false;
    }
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
    try {
        return textOf(*this);
    } catch (const std::bad_alloc&) {
        return std::string(); // an empty string needs no memory
    }
}

void zq_ReportError(const char* className, const char* methodName, int number,
                    const char* message) {
    // Reports are made on the way out of refused calls, out-of-memory ones included: a report
    // that finds no memory is dropped rather than thrown at the caller.
    try {
        enqueue({className ? className : "", methodName ? methodName : "", number,
                 message ? message : "", true});
    } catch (...) {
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
    } catch (...) {
    }
}

void zq_ReportFormatted(const char* format, ...) {
    char text[1024];
    if (!format) {
        zq_ReportText("");
        return;
    }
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
    // Moving a record's strings allocates nothing.
    const zq_ErrorRecord record = std::move(f->queue.front());
    f->queue.pop_front();
    switch (f->mode) {
    case ReportAlert:
    case ReportAlertQueued:
        if (!reportWindows || !showRecord(reportWindows->alert, record))
            writeRecord(stderr, record);
        break;
    case ReportStderr:
    case ReportStderrQueued:
        writeRecord(stderr, record);
        break;
    case ReportStdout:
    case ReportStdoutQueued:
        writeRecord(stdout, record);
        break;
    case ReportWindow:
    case ReportWindowQueued:
        if (!reportWindows || !showRecord(reportWindows->addToErrorWindow, record))
            writeRecord(stderr, record);
        break;
    case ReportFile:
        if (f->fileOpen) {
            writeRecord(f->logFile, record);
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
