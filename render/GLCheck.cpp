/*
 * Prints OpenGL's pending errors to stderr and returns whether there were none.
 */
#include "render/internal/GLCheck.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

bool zq_CheckGLErrors(const char* step, const char* file, int line) {
    bool clean = true;
    // Each glGetError call clears just one flag; any left over would be blamed on a later step.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "%s:%d: OpenGL error after %s: %s (0x%04x)\n", file, line, step,
                     reinterpret_cast<const char*>(gluErrorString(error)), error);
        clean = false;
    }
    return clean;
}
