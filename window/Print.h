#pragma once

// Where zq_PrintLine writes: standard output, standard error, the message window
// "ZQ PutStr Window" (the default) or the print file.
enum zq_PrintTarget : int {
    PrintStdout = 1,
    PrintStderr = 2,
    PrintWindow = 3,
    PrintFile = 4,
};

// Writes one text to the print target; any other target value writes nothing.
void zq_PrintLine(const char* text);
// printf-style; the text is cut at 65535 characters.
void zq_PrintFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

void zq_SetPrintTarget(int target);
int zq_GetPrintTarget();

// Opens the print file for appending (closing the previous one); false when it cannot.
bool zq_SetPrintFile(const char* path);

// Empties the message window's list, if the window exists.
void zq_ClearPrintWindow();

// Deletes the message window and closes the print file; the last OpenGL window calls it.
// A later message creates them again.
void zq_ReleasePrintOutput();
