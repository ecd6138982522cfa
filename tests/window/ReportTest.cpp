/*
 * Exercises error reporting and line printing by capturing the standard streams, reading back
 * written files and looking into the queue of records. A report becomes a record; the immediate
 * modes write it at once, while the queued ones hold it until zq_FlushReport takes the oldest. The
 * mode, the target, the open files and the plugged-in windows are shared by the whole process, so
 * what a test changes has to be put back for the next one. Simulated memory shortage is confined
 * to small scopes that end before the written text is compared.
 */
#include "window/Report.h"

#include "tests/support/CaseName.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/Process.h"
#include "window/Print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The file modes append, so a file left by an earlier run would put its old lines before the
// expected ones. Removing a file that does not exist just fails, and that result is ignored.
std::string outputPath(const std::string& name) {
    const std::string path = testOutputPath(name);
    std::remove(path.c_str());
    return path;
}

// Every test leaves the facility as the game runs it: dropping everything.
class ReportTest : public ::testing::Test {
protected:
    // The queue is emptied first, while the test's own mode and file still apply, so leftovers
    // cannot leak into the next test. zq_FlushReport takes one record at a time and returns false
    // once none is left, which ends the loop.
    void TearDown() override {
        while (zq_FlushReport()) {
        }
        zq_SetReportMode(ReportNone);
        zq_SetReportFile(nullptr);
    }
};

TEST_F(ReportTest, DroppingModeMakesNoRecord) {
    zq_SetReportMode(ReportNone);
    zq_ReportError("zq_MatrixAdmin", "setScale", 1, "Zero Scale Error.");
    EXPECT_TRUE(zq_ReportQueue().empty());
    EXPECT_FALSE(zq_FlushReport());
}

TEST_F(ReportTest, RecordTextNamesOriginAndNumberOnItsOwnLine) {
    // The last member, hasOrigin, decides whether text() puts the class, method and number before
    // the message. With false, as in the second record, both names and the 7 are left out.
    const zq_ErrorRecord record{"zq_AudioStream", "open", 1, "Read Error", true};
    EXPECT_EQ(record.text(), "zq_AudioStream::open -- ErrorCode 1\nRead Error");
    const zq_ErrorRecord bare{"ignored", "ignored", 7, "abc", false};
    EXPECT_EQ(bare.text(), "abc");
    EXPECT_EQ(zq_ErrorRecord{}.number, -1);
}

TEST_F(ReportTest, ImmediateStderrWritesAndEmptiesTheQueue) {
    zq_SetReportMode(ReportStderr);
    ::testing::internal::CaptureStderr();
    zq_ReportError("zq_AudioStream", "open", 1, "Read Error");
    // The newline after "Read Error" is added on writing; text() itself ends without one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zq_AudioStream::open -- ErrorCode 1\nRead Error\n");
    EXPECT_TRUE(zq_ReportQueue().empty());
}

TEST_F(ReportTest, QueuedModeKeepsReportsUntilFlushedOldestFirst) {
    zq_SetReportMode(ReportStdoutQueued);
    ::testing::internal::CaptureStdout();
    zq_ReportText("first");
    zq_ReportText("second");
    zq_ReportError("zq_Color", "init", 1);
    // This capture ends before the first flush, so it shows that queueing alone writes nothing. A
    // second capture then collects what the flushes write.
    const std::string beforeFlush = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(beforeFlush, "");
    EXPECT_EQ(zq_ReportQueue().size(), 3u);

    ::testing::internal::CaptureStdout();
    // Each call writes a single record, so three reports take three successful flushes and the
    // fourth finds the queue empty.
    EXPECT_TRUE(zq_FlushReport());
    EXPECT_TRUE(zq_FlushReport());
    EXPECT_TRUE(zq_FlushReport());
    EXPECT_FALSE(zq_FlushReport());
    // The last report has no message: its origin line ends in one newline, the empty message adds
    // nothing, and writing the record adds the second newline.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "first\nsecond\nzq_Color::init -- ErrorCode 1\n\n");
}

struct StreamCase {
    const char* name;
    int mode;
    bool toStderr;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one ReportTest already has.
class ReportStreamTest : public ReportTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(ReportStreamTest, TextWithoutOriginIsWrittenAlone) {
    zq_SetReportMode(GetParam().mode);
    // The capture has to start before the report, because the immediate modes write inside
    // zq_ReportText.
    GetParam().toStderr ? ::testing::internal::CaptureStderr()
                        : ::testing::internal::CaptureStdout();
    zq_ReportText("abc");
    zq_FlushReport(); // writes in the queued modes, finds nothing in the immediate ones
    const std::string written = GetParam().toStderr ? ::testing::internal::GetCapturedStderr()
                                                    : ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, "abc\n");
}

const StreamCase streamCases[] = {
    {"Stderr", ReportStderr, true},
    {"StderrQueued", ReportStderrQueued, true},
    {"Stdout", ReportStdout, false},
    {"StdoutQueued", ReportStdoutQueued, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, ReportStreamTest, ::testing::ValuesIn(streamCases), CaseName());

TEST_F(ReportTest, UnknownModeQueuesAndFlushDropsWithoutWriting) {
    // 42 is no known mode. The record stays queued, and a flush removes it and returns true
    // although nothing is written. Other tests use the same number to fill the queue and look at
    // its records without any output.
    zq_SetReportMode(42);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    zq_ReportText("lost");
    EXPECT_EQ(zq_ReportQueue().size(), 1u);
    EXPECT_TRUE(zq_FlushReport());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(zq_ReportQueue().empty());
}

TEST_F(ReportTest, FileModeAppendsOnlyWhenALogFileIsOpen) {
    zq_SetReportMode(ReportFile);
    // With no log file set, the record is used up rather than kept for later: "nowhere" is missing
    // from the file compared at the end of this test.
    zq_ReportText("nowhere");
    EXPECT_TRUE(zq_ReportQueue().empty());

    const std::string path = outputPath("report-log.txt");
    ASSERT_TRUE(zq_SetReportFile(path.c_str()));
    zq_ReportError("zq_Perspective", "setFovy", 1, "Fovy Angle Error.");
    zq_ReportText("second");
    ASSERT_TRUE(zq_SetReportFile(path.c_str())); // reopening appends
    zq_ReportText("third");
    // Nothing closes the log before this read, so a line must have reached the file by the time
    // its report call returns.
    EXPECT_EQ(readFile(path),
              "zq_Perspective::setFovy -- ErrorCode 1\nFovy Angle Error.\nsecond\nthird\n");
}

TEST_F(ReportTest, UnopenableLogFileLeavesFileModeSilent) {
    EXPECT_FALSE(zq_SetReportFile("/nonexistent-folder/log.txt"));
    // A failed open leaves no file behind, so file mode acts as if none had been set: the report
    // is consumed and goes nowhere.
    zq_SetReportMode(ReportFile);
    zq_ReportText("nowhere");
    EXPECT_TRUE(zq_ReportQueue().empty());
}

TEST_F(ReportTest, ReportThatFindsNoMemoryIsDroppedInsteadOfThrown) {
    zq_SetReportMode(ReportStderrQueued);
    const std::string message(200, 'm'); // beyond any short-string buffer
    // The result is kept in a flag and checked after the guard's scope, since a failing
    // expectation needs memory for its own message.
    bool threw = false;
    {
        // Allocations fail while this guard lives. The message is built before it, so the shortage
        // hits the reporting calls and not the test's own string.
        const auto failing = FailingAllocation::above(0);
        try {
            zq_ReportError("zq_Class", "method", 1, message.c_str());
            zq_ReportText(message.c_str());
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_TRUE(zq_ReportQueue().empty());
    // A dropped report must not leave the facility stuck: once memory is back, the next one is
    // queued as usual.
    zq_ReportError("zq_Class", "method", 2, "After.");
    EXPECT_EQ(zq_ReportQueue().size(), 1u);
}

// Flushing is called by the user as well as on the way out of refused calls.
TEST_F(ReportTest, WritingQueuedRecordsToAStreamNeedsNoMemory) {
    const std::string path = outputPath("report-no-memory.txt");
    // The file is opened before memory runs out, so that only the flushing is put to the test.
    ASSERT_TRUE(zq_SetReportFile(path.c_str()));
    zq_SetReportMode(42);                // queues only
    const std::string message(200, 'm'); // beyond any short-string buffer
    zq_ReportError("zq_Class", "method", 1, message.c_str());
    zq_ReportText(message.c_str());
    // The mode in force at the flush decides where a record goes, not the one it was reported
    // under: both were queued under 42 and now go to the file.
    zq_SetReportMode(ReportFile);
    bool threw = false;
    {
        const auto failing = FailingAllocation::above(0);
        try {
            EXPECT_TRUE(zq_FlushReport());
            EXPECT_TRUE(zq_FlushReport());
            EXPECT_FALSE(zq_FlushReport());
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    // Without memory, text() yields an empty string for a message this long, so a flush that
    // relied on it could not produce these lines.
    EXPECT_EQ(readFile(path),
              "zq_Class::method -- ErrorCode 1\n" + message + "\n" + message + "\n");
}

TEST_F(ReportTest, RecordTextThatFindsNoMemoryIsEmpty) {
    // The record is made before the guard, because copying its 200-character message needs memory.
    const zq_ErrorRecord record{"zq_Class", "method", 1, std::string(200, 'm'), true};
    // The starting value tells a returned empty string from an assignment that never took place.
    std::string text = "unchanged";
    bool threw = false;
    {
        const auto failing = FailingAllocation::above(0);
        try {
            text = record.text();
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(text, "");
}

TEST_F(ReportTest, NullFormatsAndTextsAreEmpty) {
    zq_SetReportMode(42);
    zq_ReportFormatted(nullptr);
    zq_ReportText(nullptr);
    // Null names count as empty, which leaves just the "::" between them, and the null message
    // leaves nothing after the origin line.
    zq_ReportError(nullptr, nullptr, 3, nullptr);
    ASSERT_EQ(zq_ReportQueue().size(), 3u);
    EXPECT_EQ(zq_ReportQueue()[0].message, "");
    EXPECT_EQ(zq_ReportQueue()[2].text(), ":: -- ErrorCode 3\n");
}

TEST_F(ReportTest, FormattedReportIsCutAt1023Characters) {
    zq_SetReportMode(42);
    // The 2000 characters alone exceed the limit, so the "-5" after them is lost too. The
    // temporary string lives until the end of the full statement, so its pointer stays valid
    // during the call.
    zq_ReportFormatted("%s-%d", std::string(2000, 'x').c_str(), 5);
    ASSERT_EQ(zq_ReportQueue().size(), 1u);
    EXPECT_EQ(zq_ReportQueue().front().message, std::string(1023, 'x'));
    EXPECT_FALSE(zq_ReportQueue().front().hasOrigin);
}

// This program makes no OpenGL window, so no windows are plugged in: the dialog and window
// targets write to standard error, whether or not there is a display.
struct WindowTargetCase {
    const char* name;
    int reportMode; // 0: a line through the message window's print target instead
};

class WindowTargetWithoutWindows : public ReportTest,
                                   public ::testing::WithParamInterface<WindowTargetCase> {};

TEST_P(WindowTargetWithoutWindows, WritesToStandardError) {
    // Plugged-in windows are shared by the process, so a test that installs some has to take them
    // out again before this one runs.
    ASSERT_EQ(zq_GetReportWindows(), nullptr);
    ::testing::internal::CaptureStderr();
    if (GetParam().reportMode == ReportNone) {
        zq_SetPrintTarget(PrintWindow);
        zq_PrintLine("printed line");
        // Clearing and releasing must also work with no windows plugged in. Both run inside the
        // capture, so any text they wrote would break the comparison.
        zq_ClearPrintWindow();
        zq_ReleasePrintOutput();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "printed line\n");
        return;
    }
    zq_SetReportMode(GetParam().reportMode);
    zq_ReportError("zq_Test", "call", 2, "Reported text");
    zq_FlushReport();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zq_Test::call -- ErrorCode 2\nReported text\n");
    EXPECT_TRUE(zq_ReportQueue().empty());
}

const WindowTargetCase windowTargetCases[] = {
    {"Alert", ReportAlert},        {"QueuedAlert", ReportAlertQueued},
    {"Window", ReportWindow},      {"QueuedWindow", ReportWindowQueued},
    {"MessageWindow", ReportNone},
};
INSTANTIATE_TEST_SUITE_P(Targets, WindowTargetWithoutWindows,
                         ::testing::ValuesIn(windowTargetCases), CaseName());

// Windows plugged in by another toolkit: each text reaches them, and one that cannot show
// anything hands the text to standard error.
struct RecordedWindows {
    // The callbacks take no argument that could lead to an object, so the texts and the flags are
    // static and last beyond a single test.
    static inline std::string alerts;
    static inline std::string errorLines;
    static inline std::string messageLines;
    static inline bool showing = true;
    static inline int deletions = 0;

    // Returning false tells the facility that the text was not shown, and it then writes the text
    // to standard error itself. A refused text is not recorded.
    static bool record(std::string& shown, const std::string& text) {
        if (!showing)
            return false;
        shown += text;
        return true;
    }
    static bool alert(const std::string& text) { return record(alerts, text); }
    static bool addToErrorWindow(const std::string& text) { return record(errorLines, text); }
    static bool addToMessageWindow(const std::string& text) { return record(messageLines, text); }
    static void clearMessageWindow() { messageLines.clear(); }
    static void deleteWindow() { ++deletions; }
};
// The table is handed over by address, so it has static storage. The last two entries, the delete
// functions, share one counter.
constexpr zq_ReportWindows recordedWindows{RecordedWindows::alert,
                                           RecordedWindows::addToErrorWindow,
                                           RecordedWindows::addToMessageWindow,
                                           RecordedWindows::clearMessageWindow,
                                           RecordedWindows::deleteWindow,
                                           RecordedWindows::deleteWindow};

TEST_F(ReportTest, PluggedInWindowsGetTheirTextsUnlessTheyCannotShowThem) {
    zq_SetReportWindows(&recordedWindows);
    zq_SetReportMode(ReportAlert);
    zq_ReportText("to the dialog");
    zq_SetReportMode(ReportWindowQueued);
    zq_ReportText("to the window");
    EXPECT_TRUE(RecordedWindows::errorLines.empty()) << "queued until flushed";
    EXPECT_TRUE(zq_FlushReport());
    zq_SetPrintTarget(PrintWindow);
    zq_PrintLine("printed");
    // The windows get the bare text; the newline seen in the stream tests is not part of it.
    EXPECT_EQ(RecordedWindows::alerts, "to the dialog");
    EXPECT_EQ(RecordedWindows::errorLines, "to the window");
    EXPECT_EQ(RecordedWindows::messageLines, "printed");
    zq_ClearPrintWindow();
    EXPECT_EQ(RecordedWindows::messageLines, "");
    zq_ReleasePrintOutput();
    // Of the two delete entries that share the counter, releasing the print output calls just one.
    EXPECT_EQ(RecordedWindows::deletions, 1);

    // From here the callbacks refuse every text. The print target is still PrintWindow from above,
    // so the printed line falls back to standard error as well.
    RecordedWindows::showing = false;
    ::testing::internal::CaptureStderr();
    zq_SetReportMode(ReportWindow);
    zq_ReportText("no display");
    zq_PrintLine("no display either");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no display\nno display either\n");

    // Unplugged again because the setting outlives the test, and WindowTargetWithoutWindows
    // requires that no windows are set.
    zq_SetReportWindows(nullptr);
    EXPECT_EQ(zq_GetReportWindows(), nullptr);
}

class PrintTest : public ::testing::Test {
protected:
    // Print settings outlive a test too, so the window target is put back and the file is given
    // up.
    void TearDown() override {
        zq_SetPrintTarget(PrintWindow);
        zq_SetPrintFile(nullptr);
    }
};

TEST_F(PrintTest, StandardStreamsGetTheTextAndANewline) {
    zq_SetPrintTarget(PrintStdout);
    ::testing::internal::CaptureStdout();
    zq_PrintFormatted("Vector = (%g, %g, %g)", 0.5, 2.0, -1.0);
    // %g drops needless decimals, so 2.0 appears as 2. The newline comes from the facility, not
    // from the format.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Vector = (0.5, 2, -1)\n");

    zq_SetPrintTarget(PrintStderr);
    ::testing::internal::CaptureStderr();
    zq_PrintLine("to stderr");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST_F(PrintTest, FileTargetAppendsOnlyWhenAFileIsOpen) {
    zq_SetPrintTarget(PrintFile);
    zq_PrintLine("nowhere");
    EXPECT_FALSE(zq_SetPrintFile("/nonexistent-folder/print.txt"));

    const std::string path = outputPath("print.txt");
    ASSERT_TRUE(zq_SetPrintFile(path.c_str()));
    zq_PrintLine("one");
    // Formatted prints are cut at 65535 characters, far later than formatted reports with their
    // 1023. Of the 70000 characters 4465 are lost, yet the newline still follows.
    zq_PrintFormatted("%s", std::string(70000, 'y').c_str());
    EXPECT_EQ(readFile(path), "one\n" + std::string(65535, 'y') + "\n");
}

TEST_F(PrintTest, PrintingToAFileNeedsNoMemory) {
    zq_SetPrintTarget(PrintFile);
    const std::string path = outputPath("print-no-memory.txt");
    ASSERT_TRUE(zq_SetPrintFile(path.c_str()));
    bool threw = false;
    {
        const auto failing = FailingAllocation::above(0);
        try {
            zq_PrintFormatted("%s = %d", "answer", 42);
            zq_PrintLine("plain");
            // A null format prints as an empty line, which is the extra newline at the end of the
            // expected text.
            zq_PrintFormatted(nullptr);
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(readFile(path), "answer = 42\nplain\n\n");
}

TEST_F(PrintTest, UnknownTargetWritesNothing) {
    // An unknown target is stored and returned as given instead of being replaced by a default,
    // and lines sent to it are dropped.
    zq_SetPrintTarget(0);
    EXPECT_EQ(zq_GetPrintTarget(), 0);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    zq_PrintLine("lost");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace
