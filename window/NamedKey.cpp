/*
 * Translates the toolkit-independent key numbers into FLTK codes by table lookup.
 */
#include "window/NamedKey.h"

#include <FL/Enumerations.H>

int zq_NamedKeyCode(int key) {
    // Entries must follow the enum's order, since the key is the index: F1 is 20 and finds FL_F +
    // 1.
    static constexpr int codes[zq_NamedKeyCount] = {
        FL_Shift_R,   FL_Shift_L, FL_Control_R, FL_Control_L, FL_Alt_R,   FL_Alt_L,     FL_Enter,
        FL_BackSpace, FL_Delete,  FL_Caps_Lock, FL_Tab,       FL_Page_Up, FL_Page_Down, FL_Home,
        FL_End,       FL_Insert,  FL_Left,      FL_Right,     FL_Up,      FL_Down,      FL_F + 1,
        FL_F + 2,     FL_F + 3,   FL_F + 4,     FL_F + 5,     FL_F + 6,   FL_F + 7,     FL_F + 8,
        FL_F + 9,     FL_F + 10,  FL_F + 11,    FL_F + 12,
    };
    if (key < 0 || key >= zq_NamedKeyCount)
        return 0;
    return codes[key];
}
