/*
 * Answers mouse and key queries by forwarding them to a window, with fixed neutral replies while
 * the pointer is null.
 */
#include "app/MouseInput.h"

#include "app/InputState.h"
#include "window/Window.h"

// Without a window the reader answers as for a cursor outside one.
bool zqut_WindowMouseInput::isMouseButtonDown(int button, bool insideOnly) const {
    return window != nullptr && window->isMouseButtonDown(button, insideOnly);
}

void zqut_WindowMouseInput::mousePosition(int& x, int& y, bool insideOnly) const {
    if (window == nullptr) {
        x = y = -1;
        return;
    }
    window->mousePosition(x, y, insideOnly);
}

int zqut_WindowMouseInput::takeWheelDelta() {
    return window == nullptr ? 0 : window->takeWheelDelta();
}

bool zqut_WindowMouseInput::isNamedKeyDown(int key, bool insideOnly) const {
    // The inside test is made on the window at the moment of the call; without insideOnly the
    // cursor's place does not matter.
    if (window == nullptr || (insideOnly && !window->isMouseInside()))
        return false;
    return zqut_NamedKeyDown(key);
}
