/*
 * Tests the virtual X server and the client connection against real Xvfb processes. The server
 * tests check display numbers, sockets and a failed start. The fixture gives each of its tests a
 * fresh server, a client under test and a second connection that owns a window, so what the client
 * does is checked from the other side and the reverse. The last test runs the client with no
 * display at all.
 */
#include "tests/support/XServer.h"

#include "tests/support/XClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

// After GoogleTest: Xlib's macros None and Bool would hide its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string socketOf(const std::string& displayName) {
    // Drops the colon: ":7" gives "/tmp/.X11-unix/X7". The name must not be empty.
    return "/tmp/.X11-unix/X" + displayName.substr(1);
}

TEST(XServer, EachServerTakesAFreeNumberAndRemovesItsSocketWhenItStops) {
    // Declared outside the block so that the name outlives the server it came from.
    std::string first;
    {
        const XServer one;
        const XServer two({"-screen", "0", "320x200x24"});
        ASSERT_TRUE(one.ok()) << one.problem();
        ASSERT_TRUE(two.ok()) << two.problem();
        EXPECT_NE(one.name(), two.name());
        EXPECT_EQ(two.environment(), "DISPLAY=" + two.name());
        // Declared after the servers, so it disconnects before they are stopped.
        XClient client(two.name());
        ASSERT_TRUE(client.ok());
        EXPECT_EQ(client.geometry(client.root()), (WindowGeometry{0, 0, 320, 200}));
        first = one.name();
        EXPECT_TRUE(std::filesystem::exists(socketOf(first)));
    }
    // Both servers were destroyed at the end of the block, so the socket must be gone and a
    // connection refused.
    EXPECT_FALSE(std::filesystem::exists(socketOf(first)));
    EXPECT_FALSE(XClient(first).ok());
}

TEST(XServer, AServerThatCannotStartSaysSo) {
    const XServer broken({"-no-such-option"});
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(broken.name(), "");
    EXPECT_NE(broken.problem(), "");
}

// A private server with a plain window of a known colour, looked at from a second connection
// as the tests look at the game's windows.
class XClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.problem();
        ASSERT_TRUE(client.ok());
        // A connection separate from the client's, so the window belongs to another X client, as a
        // tested program's would.
        owner = XOpenDisplay(server.name().c_str());
        ASSERT_NE(owner, nullptr);
        const int screen = DefaultScreen(owner);
        window = XCreateSimpleWindow(owner, RootWindow(owner, screen), 30, 40, 64, 48, 0, 0,
                                     0x4c99cc); // (76, 153, 204)
        XStoreName(owner, window, "rig window");
        XSelectInput(owner, window, KeyPressMask);
        XMapWindow(owner, window);
        // The requests must have reached the server before the client's connection asks about the
        // window.
        XSync(owner, False);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the connection may not have
        // been opened. Closing it destroys the window too.
        if (owner)
            XCloseDisplay(owner);
    }

    // Whether the server's keymap holds this key down, as the toolkit's keyboard reads it.
    bool held(const char* key) {
        // The keymap has one bit for each of 256 key codes: code 38 is bit 6 of byte 4.
        char keys[32];
        XQueryKeymap(owner, keys);
        const KeyCode code = XKeysymToKeycode(owner, XStringToKeysym(key));
        return keys[code / 8] & (1 << (code % 8));
    }

    // The order matters: the client is built from the server's name, and members are destroyed in
    // reverse, so the client disconnects before the server stops.
    XServer server{{"-screen", "0", "640x480x24"}};
    XClient client{server.name()};
    Display* owner = nullptr;
    Window window = 0;
};

TEST_F(XClientTest, KeysAndButtonsReachTheServersState) {
    EXPECT_TRUE(client.keyDown("Shift_L"));
    EXPECT_TRUE(client.keyDown("z"));
    EXPECT_TRUE(held("Shift_L"));
    EXPECT_TRUE(held("z"));
    EXPECT_TRUE(client.keyUp("z"));
    EXPECT_FALSE(held("z"));
    EXPECT_TRUE(client.tap("Return", 0.01));
    EXPECT_FALSE(held("Return"));
    EXPECT_TRUE(client.keyUp("Shift_L"));
    // An empty name, an unknown one and two names in one string are no keysyms.
    for (const char* unknown : {"", "NoSuchKey", "Left Right"})
        EXPECT_FALSE(client.keyDown(unknown)) << unknown;

    EXPECT_TRUE(client.moveMouse(50, 60));
    EXPECT_TRUE(client.buttonDown(1));
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(owner, window, &root, &child, &x, &y, &windowX, &windowY, &mask);
    EXPECT_EQ(x, 50);
    // The window starts at x 30 and has no border, so 50 on the screen is 20 inside it.
    EXPECT_EQ(windowX, 20);
    EXPECT_TRUE(mask & Button1Mask);
    EXPECT_TRUE(client.buttonUp(1));
    // Just outside the accepted 1 to 9 on both sides, and the extremes of int.
    for (int button : {0, -1, 10, INT_MAX, INT_MIN})
        EXPECT_FALSE(client.click(button)) << button;
}

TEST_F(XClientTest, FindsViewableWindowsByTitleAndProcess) {
    EXPECT_EQ(client.findWindow("rig window", 0, 5), window);
    // Zero seconds still makes one full pass over the tree, so this is a real search that finds no
    // match.
    EXPECT_EQ(client.findWindow("rig", 0, 0), 0u) << "the whole title";
    const auto start = std::chrono::steady_clock::now();
    // The title matches but the window has no process id property, so the search runs out its 0.2
    // seconds; the next check shows that it does not go on much longer.
    EXPECT_EQ(client.findWindow("rig window", 1, 0.2), 0u) << "no _NET_WM_PID of process 1";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    XUnmapWindow(owner, window);
    XSync(owner, False);
    EXPECT_EQ(client.findWindow("rig window", 0, 0), 0u) << "not viewable";
}

TEST_F(XClientTest, CapturesGeometryFocusAndClosing) {
    EXPECT_EQ(client.geometry(window), (WindowGeometry{30, 40, 64, 48}));
    const Image shot = client.capture(window);
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    // Tolerance 0: every pixel must have exactly the background colour.
    EXPECT_EQ(shot.countNear({76, 153, 204}, 0), 64 * 48);
    EXPECT_EQ(shot.at(0, 0).a, 255);
    const Image screen = client.capture(client.root());
    EXPECT_EQ(screen.at(30, 40), (Rgba{76, 153, 204}));
    // One pixel left of the window's edge, which pins down its position in the grab of the root.
    EXPECT_EQ(screen.at(29, 40), (Rgba{0, 0, 0})) << "Xvfb's black root";

    EXPECT_TRUE(client.focus(window));
    EXPECT_TRUE(client.askToClose(window));
    XEvent event;
    // Blocks until an event comes. Client messages arrive whatever the event mask, and no key was
    // pressed in this test, so the close request is the first.
    XNextEvent(owner, &event);
    EXPECT_EQ(event.type, ClientMessage);
    EXPECT_EQ(static_cast<Atom>(event.xclient.data.l[0]),
              XInternAtom(owner, "WM_DELETE_WINDOW", False));

    EXPECT_TRUE(client.destroy(window));
    // Every call on the vanished window fails instead of ending the process.
    EXPECT_FALSE(client.destroy(window));
    // Returns at the first X error, without the 5 seconds of waiting.
    EXPECT_FALSE(client.focus(window));
    EXPECT_FALSE(client.askToClose(window));
    EXPECT_EQ(client.geometry(window), WindowGeometry{});
    EXPECT_TRUE(client.capture(window).empty());
    // An id that no client here has created, unlike the destroyed window above.
    EXPECT_TRUE(client.capture(0x7fffffff).empty());
}

TEST(XClient, WithoutADisplayEveryCallFails) {
    // No server can be reached under this name, so the connection stays null and each call below
    // has to return before it touches Xlib.
    XClient client("/nonexistent/zq-no-display:0");
    EXPECT_FALSE(client.ok());
    EXPECT_FALSE(client.keyDown("a"));
    EXPECT_FALSE(client.moveMouse(0, 0));
    EXPECT_FALSE(client.click(1));
    EXPECT_EQ(client.findWindow("anything", 0, 0), 0u);
    EXPECT_FALSE(client.waitForWindowManager(0));
    EXPECT_EQ(client.root(), 0u);
    EXPECT_TRUE(client.capture(1).empty());
}

} // namespace
