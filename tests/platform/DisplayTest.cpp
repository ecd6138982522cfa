/*
 * Checks the window query and the server hold of platform/Display.h against a running X server, as
 * their point is what the server does between two clients. The fixture opens two connections, puts
 * a window on the first, and swaps in an error handler that records, so a test can tell which X
 * errors got through to the program. XSync marks the places where one connection's requests must
 * be done before the other one acts.
 */
#include "platform/Display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// After GoogleTest: Xlib's macros None and Bool would hide its names.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

// Global because an Xlib error handler belongs to the whole process and gets no user data.
std::vector<XErrorEvent> handedOn;

// Copies the event, which is Xlib's own and good just for the call. Xlib ignores the result.
int recordError(Display*, XErrorEvent* error) {
    handedOn.push_back(*error);
    return 0;
}

// Two connections to the display: one that acts and one that looks, as two clients do.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        own = platform::openDisplay(problem);
        other = platform::openDisplay(problem);
        ASSERT_TRUE(own && other) << problem;
        window = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 16, 16, 0, 0, 0);
        XMapWindow(own, window);
        // The window has to exist on the server before the other connection names it.
        XSync(own, False);
        handedOn.clear();
        previous = XSetErrorHandler(recordError);
    }
    void TearDown() override {
        // Put back first, so that errors during closing no longer land in the list.
        XSetErrorHandler(previous);
        platform::closeDisplay(other);
        platform::closeDisplay(own);
    }

    std::string problem;
    Display* own = nullptr;
    Display* other = nullptr;
    Window window = 0;
    XErrorHandler previous = nullptr;
};

TEST_F(DisplayTest, WindowExistsUntilAnotherClientDestroysIt) {
    EXPECT_TRUE(platform::windowExists(own, window));
    XDestroyWindow(other, window);
    XSync(other, False);
    EXPECT_FALSE(platform::windowExists(own, window)) << "no event read, the server answered";
    EXPECT_TRUE(handedOn.empty()) << "the query's own error is not the handler's business";
}

TEST_F(DisplayTest, WindowExistsRefusesWhatIsNoWindow) {
    EXPECT_FALSE(platform::windowExists(nullptr, window));
    EXPECT_FALSE(platform::windowExists(own, 0));
    EXPECT_FALSE(platform::windowExists(own, ~0ul));
    EXPECT_TRUE(platform::windowExists(own, DefaultRootWindow(own)));
    EXPECT_TRUE(handedOn.empty());
    platform::holdServer(nullptr);
    platform::releaseServer(nullptr);
}

TEST_F(DisplayTest, ErrorsOfEarlierRequestsStillReachTheHandler) {
    const Window gone = XCreateSimpleWindow(own, window, 0, 0, 4, 4, 0, 0, 0);
    XDestroyWindow(own, gone);
    XMapWindow(own, gone); // fails on the server; the error arrives with the next reply
    // The query waits for a reply, so the older error arrives in the midst of it. It must swallow
    // its own error alone and pass this one on.
    EXPECT_TRUE(platform::windowExists(own, window));
    XSync(own, False);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].request_code, X_MapWindow);
    EXPECT_EQ(handedOn[0].resourceid, gone);
}

TEST_F(DisplayTest, HoldingTheServerMakesOtherClientsWaitUntilItIsReleased) {
    platform::holdServer(own);
    // The hold must be in force before the thread sends its request.
    XSync(own, False);
    std::atomic<bool> answered = false;
    // The thread uses just the other connection and the main thread just its own, so no Display is
    // shared between threads.
    std::thread looker([&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(other, window, &attributes);
        answered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(answered) << "another client's request was carried out during the hold";
    // No request of our own follows: the release alone must reach the server.
    platform::releaseServer(own);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(answered) << "still held after the release";
    // Frees the server after a failed release, or join() would wait forever.
    if (!answered) {
        XUngrabServer(own);
        XSync(own, False);
    }
    looker.join();
}

} // namespace
