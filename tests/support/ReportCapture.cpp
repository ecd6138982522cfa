/*
 * Puts reporting into a mode where reports stay queued, so that a test can look at the queue
 * itself; the queue is emptied on entry and again on exit, so one capture's reports do not reach
 * the next.
 */
#include "tests/support/ReportCapture.h"

namespace {
// A mode outside the table: reports are queued and flushing drops them unwritten.
constexpr int captureMode = 100;

void dropQueued() {
    while (zq_FlushReport()) {
    }
}
} // namespace

ReportCapture::ReportCapture() {
    zq_SetReportMode(captureMode);
    dropQueued();
}

ReportCapture::~ReportCapture() {
    // Emptied before the mode changes, while a flush still drops reports unwritten.
    dropQueued();
    zq_SetReportMode(ReportNone);
}

::testing::AssertionResult reportedOnce(const ReportCapture& capture, const std::string& className,
                                        const std::string& methodName, int number,
                                        const std::string& message) {
    const auto& records = capture.records();
    // The size check comes first because front() on an empty queue is undefined.
    if (records.size() != 1)
        return ::testing::AssertionFailure() << records.size() << " reports instead of one";
    const zq_ErrorRecord& r = records.front();
    if (r.className != className || r.methodName != methodName || r.number != number ||
        r.message != message || !r.hasOrigin)
        return ::testing::AssertionFailure() << "reported " << r.className << "::" << r.methodName
                                             << " " << r.number << " \"" << r.message << "\"";
    return ::testing::AssertionSuccess();
}
