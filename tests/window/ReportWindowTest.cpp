/*
 * Runs reporting and printing against real FLTK windows and compares the lines in their browsers
 * with the texts sent. Constructing one OpenGL window plugs the windows in for the whole suite; a
 * test then picks a mode, sends text, lets FLTK process events and finds the window by its title.
 * The message window is released after each test, but the error window is not, so lines from
 * earlier tests can still be in it.
 */
#include "tests/support/FailingAllocation.h"
#include "tests/support/FltkWindows.h"
#include "window/Print.h"
#include "window/Report.h"
#include "window/Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ReportWindowTest : public ::testing::Test {
protected:
    // The facility's windows are plugged in by the first OpenGL window and stay after it.
    static void SetUpTestSuite() { zq_Window(0, 0, 64, 64, "ZQ Window"); }

    void TearDown() override {
        while (zq_FlushReport()) {
        }
        zq_SetReportMode(ReportNone);
        zq_SetPrintTarget(PrintWindow);
        zq_ReleasePrintOutput();
    }
};

TEST_F(ReportWindowTest, ErrorWindowShowsEachLineOfTheRecord) {
    zq_SetReportMode(ReportWindow);
    zq_ReportError("zq_AudioStream", "open", 1, "Read Error");
    pumpEvents(0.1);

    Fl_Window* window = findShownWindow("ZQ Error Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w(), 320);
    EXPECT_EQ(window->h(), 520);
    ASSERT_EQ(window->children(), 1);
    auto* browser = dynamic_cast<Fl_Browser*>(window->child(0));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->x(), 10);
    EXPECT_EQ(browser->y(), 10);
    EXPECT_EQ(browser->w(), 300);
    EXPECT_EQ(browser->h(), 500);
    // The newline inside the record splits it into two browser lines, and each gets three tabs and
    // a space appended. The exact comparison needs an error window that no earlier test has
    // written to.
    EXPECT_EQ(browserLines(window),
              (Lines{"zq_AudioStream::open -- ErrorCode 1\t\t\t ", "Read Error\t\t\t "}));
}

// The windows and their lines allocate, and so does FLTK: whichever request fails, the text goes
// to standard error instead, nothing is thrown, and the next text is shown as usual.
TEST_F(ReportWindowTest, TextsThatFindNoMemoryAreNotThrownAtTheCaller) {
    const std::string text = "first line\n" + std::string(200, 't');
    zq_SetReportMode(ReportWindow);
    pumpEvents(0.05);
    // Each pass moves the failure one request further, from 0 to 39, so that different steps of
    // making the windows and adding lines are hit.
    for (long failing = 0; failing < 40; ++failing) {
        zq_ReleasePrintOutput(); // the message window is made again, in the failing window
        bool threw = false;
        {
            const auto failure = FailingAllocation::at(failing);
            try {
                zq_PrintLine(text.c_str());
                zq_ReportError("zq_Class", "method", 1, text.c_str());
            } catch (...) {
                threw = true;
            }
        }
        EXPECT_FALSE(threw) << "request " << failing;
    }
    // Lines the loop managed to add go away with the old window, so "after" must be the only one
    // in the new window.
    zq_ReleasePrintOutput();
    zq_PrintLine("after");
    pumpEvents(0.05);
    Fl_Window* window = findShownWindow("ZQ PutStr Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(browserLines(window), Lines{"after\t\t\t "});
}

TEST_F(ReportWindowTest, QueuedWindowModeWritesOnlyWhenFlushed) {
    zq_SetReportMode(ReportWindowQueued);
    zq_ReportText("later");
    Fl_Window* before = findShownWindow("ZQ Error Window");
    // The error window may not exist yet, or may hold lines of earlier tests, so the check is for
    // the old lines plus one.
    const Lines linesBefore = before ? browserLines(before) : Lines{};
    ASSERT_TRUE(zq_FlushReport());
    pumpEvents(0.05);
    Fl_Window* window = findShownWindow("ZQ Error Window");
    ASSERT_NE(window, nullptr);
    Lines expected = linesBefore;
    expected.push_back("later\t\t\t ");
    EXPECT_EQ(browserLines(window), expected);
}

TEST_F(ReportWindowTest, MessageWindowSplitsLinesAndKeepsInnerEmptyOnes) {
    zq_SetPrintTarget(PrintWindow);
    // The newline at the end does not start a fourth line, while the empty line between a and b is
    // kept and holds only the appended tabs and space.
    zq_PrintLine("a\n\nb\n");
    pumpEvents(0.1);
    Fl_Window* window = findShownWindow("ZQ PutStr Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(browserLines(window), (Lines{"a\t\t\t ", "\t\t\t ", "b\t\t\t "}));

    // FLTK browsers normally read a leading "@b" as a switch to bold, so this checks that such
    // text stays as it is.
    zq_PrintLine("@b not a format");
    EXPECT_EQ(browserLines(window).back(), "@b not a format\t\t\t ");

    zq_ClearPrintWindow();
    EXPECT_TRUE(browserLines(window).empty());
}

TEST_F(ReportWindowTest, LastOpenGLWindowTakesTheMessageWindowWithIt) {
    // The suite's own window was a temporary and is already gone, so destroying this one destroys
    // the last.
    auto glWindow = std::make_unique<zq_Window>(0, 0, 64, 64, "ZQ Window");
    zq_PrintLine("shown");
    pumpEvents(0.05);
    ASSERT_NE(findShownWindow("ZQ PutStr Window"), nullptr);

    glWindow.reset();
    pumpEvents(0.05);
    EXPECT_EQ(findShownWindow("ZQ PutStr Window"), nullptr);

    // The message window has to come back without any OpenGL window, and without the earlier line
    // "shown".
    zq_PrintLine("again");
    pumpEvents(0.05);
    Fl_Window* window = findShownWindow("ZQ PutStr Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(browserLines(window), (Lines{"again\t\t\t "}));
}

// The alert dialog is modal: a timer finds it, reads its text and closes it.
struct AlertProbe {
    std::string seen;
    bool closed = false;
};

// Looks through the direct children of every shown window for a label containing "ErrorCode". If
// there is none yet, it sets itself up again for 0.05 seconds later; once found, it stops
// repeating.
void closeAlert(void* data) {
    auto* probe = static_cast<AlertProbe*>(data);
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
        for (int i = 0; i < window->children(); ++i) {
            const char* label = window->child(i)->label();
            if (label && std::string(label).find("ErrorCode") != std::string::npos) {
                probe->seen = label;
                probe->closed = true;
                // Hiding the dialog ends its modal loop, which lets the waiting zq_ReportError
                // call return.
                window->hide();
                return;
            }
        }
    }
    Fl::repeat_timeout(0.05, closeAlert, data);
}

TEST_F(ReportWindowTest, AlertModeShowsTheRecordInAModalDialog) {
    AlertProbe probe;
    // The timer must be set before the report, because that call does not return until the dialog
    // is closed.
    Fl::add_timeout(0.1, closeAlert, &probe);
    zq_SetReportMode(ReportAlert);
    zq_ReportError("zq_Color", "init", 1, "Color Value Error,");
    // The probe is a local variable, so no timer that still points to it may be left pending.
    Fl::remove_timeout(closeAlert, &probe);
    EXPECT_TRUE(probe.closed);
    EXPECT_EQ(probe.seen, "zq_Color::init -- ErrorCode 1\nColor Value Error,");
    EXPECT_TRUE(zq_ReportQueue().empty());
}

} // namespace
