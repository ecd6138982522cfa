#pragma once

// Keys without a character, numbered as the toolkit's key state queries expect them.
enum zq_NamedKey : int {
    ShiftRight = 0,
    ShiftLeft,
    ControlRight,
    ControlLeft,
    AltRight,
    AltLeft,
    Enter,
    BackSpace,
    Delete,
    CapsLock,
    Tab,
    PageUp,
    PageDown,
    Home,
    End,
    Insert,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    zq_NamedKeyCount
};

// FLTK's key code for a named key; 0 for a value outside the table.
int zq_NamedKeyCode(int key);
