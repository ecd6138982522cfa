#pragma once

#include <deque>
#include <string>

// What the facility does with a new report. Any other value queues the report, and
// flushing it removes it without writing anything.
enum zq_ReportMode : int {
    ReportNone = 0,
    ReportAlert = 1,
    ReportAlertQueued = 2,
    ReportStderr = 3,
    ReportStderrQueued = 4,
    ReportStdout = 5,
    ReportStdoutQueued = 6,
    ReportWindow = 7,
    ReportWindowQueued = 8,
    ReportFile = 9,
};

struct zq_ErrorRecord {
    std::string className;
    std::string methodName;
    int number = -1;
    std::string message;
    bool hasOrigin = true;

    // "class::method -- ErrorCode n\nmessage", or the message alone when the record has no origin;
    // empty when the text does not fit in memory.
    std::string text() const;
};

// Owns the error window "ZQ Error Window"; deleting the holder deletes the window.
class zq_ErrorBrowser {
public:
    virtual ~zq_ErrorBrowser();
};

// The facility's windows: the alert dialog, the error window and the message window of
// zq_PrintLine. The facility itself needs no window toolkit; the first zq_Window plugs the
// FLTK ones in. Until then, and whenever one of these answers false (no display to show it
// on), the text goes to standard error instead.
struct zq_ReportWindows {
    bool (*alert)(const std::string& text);
    bool (*addToErrorWindow)(const std::string& text);
    bool (*addToMessageWindow)(const std::string& text);
    void (*clearMessageWindow)();
    void (*deleteErrorWindow)();
    void (*deleteMessageWindow)();
};
// Plugs the windows in (not owned; they must outlive the facility); null unplugs them.
void zq_SetReportWindows(const zq_ReportWindows* windows);
const zq_ReportWindows* zq_GetReportWindows();

// Reports misuse. Mode 0 drops the report; every other mode queues it, and the immediate
// modes (1, 3, 5, 7, 9) then write out the oldest queued record.
void zq_ReportError(const char* className, const char* methodName, int number, const char* message);
void zq_ReportError(const char* className, const char* methodName, int number);
void zq_ReportText(const char* message);
// printf-style; the text is cut at 1023 characters.
void zq_ReportFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Removes the oldest queued record and writes it to the mode's destination.
// False when the mode is 0 or nothing is queued.
bool zq_FlushReport();

void zq_SetReportMode(int mode);
int zq_GetReportMode();

// Opens the log file of mode 9 for appending (closing the previous one); false when it cannot.
bool zq_SetReportFile(const char* path);

// The records not yet written out, oldest first.
const std::deque<zq_ErrorRecord>& zq_ReportQueue();

// Constructs the facility before any static object of a file that includes this header,
// and destroys it after the last of them (a Schwarz counter, as <iostream> does).
struct zq_ReportInit {
    zq_ReportInit();
    ~zq_ReportInit();
    zq_ReportInit(const zq_ReportInit&) = delete;
    zq_ReportInit& operator=(const zq_ReportInit&) = delete;
};
static const zq_ReportInit zq_reportInit;
