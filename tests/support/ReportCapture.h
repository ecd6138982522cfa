#pragma once

#include "window/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Collects the reports made while it lives, without writing them anywhere, and restores
// the dropping mode afterwards.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::deque<zq_ErrorRecord>& records() const { return zq_ReportQueue(); }
    bool empty() const { return records().empty(); }
};

// Passes when exactly one report was made, with these fields.
::testing::AssertionResult reportedOnce(const ReportCapture& capture, const std::string& className,
                                        const std::string& methodName, int number,
                                        const std::string& message);
