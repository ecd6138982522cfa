#include "tests/support/CaseName.h"
#include "window/Print.h"
#include "window/Report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Each case runs in a child process that has no X display to talk to; the windows and the
// alert dialog are then replaced by standard error.
struct NoDisplayCase {
    const char* name;
    const char* display; // null: DISPLAY unset
    int reportMode;      // 0: a line through the default print target instead of a report
};

void writeThroughTheFacility(const NoDisplayCase& which) {
    if (which.display)
        setenv("DISPLAY", which.display, 1);
    else
        unsetenv("DISPLAY");
    if (which.reportMode == ReportNone) {
        zq_PrintLine("printed line");
    } else {
        zq_SetReportMode(which.reportMode);
        zq_ReportError("zq_Test", "call", 2, "Reported text");
        zq_FlushReport();
    }
    std::exit(0);
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(NoDisplay, WritesToStandardErrorInsteadOfEndingTheProgram) {
    const std::string expected = GetParam().reportMode == ReportNone
                                     ? "^printed line\n$"
                                     : "^zq_Test::call -- ErrorCode 2\nReported text\n$";
    EXPECT_EXIT(writeThroughTheFacility(GetParam()), ::testing::ExitedWithCode(0), expected);
}

const NoDisplayCase noDisplayCases[] = {
    {"PrintUnset", nullptr, ReportNone},
    {"PrintNowhere", "/nonexistent/zq-no-display:0", ReportNone},
    {"AlertUnset", nullptr, ReportAlert},
    {"AlertNowhere", "/nonexistent/zq-no-display:0", ReportAlert},
    {"QueuedAlertNowhere", "/nonexistent/zq-no-display:0", ReportAlertQueued},
    {"WindowUnset", nullptr, ReportWindow},
    {"QueuedWindowNowhere", "/nonexistent/zq-no-display:0", ReportWindowQueued},
};
INSTANTIATE_TEST_SUITE_P(Outputs, NoDisplay, ::testing::ValuesIn(noDisplayCases), CaseName());

} // namespace
