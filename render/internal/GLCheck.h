#pragma once

// Debug builds report any pending OpenGL error at these checkpoints, naming the step and
// its file and line. (A check cannot sit between glBegin and glEnd, so the drawers check
// after each batch rather than after every call.) Release builds compile it out.
#ifdef NDEBUG
#define ZQ_GL_CHECK(step) ((void)0)
#else
#define ZQ_GL_CHECK(step) zq_CheckGLErrors(step, __FILE__, __LINE__)
#endif

// Writes every pending OpenGL error to standard error; false when there was one.
bool zq_CheckGLErrors(const char* step, const char* file, int line);
