/*
 * Sets up an off-screen OpenGL context through EGL and reads its picture back as RGBA rows from
 * the top down. The constructor stops at the first step that fails, with a message in failure and
 * context still null. The handles are stored only once their steps have succeeded, so the
 * destructor can tell what there is to undo. The reading methods all end in readCurrentPixels,
 * which reads whichever context is current, so makeCurrent must come first if another one has
 * taken over.
 */
#include "tools/offscreen/OffscreenGL.h"

#include "tests/support/PngFile.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>

OffscreenGL::OffscreenGL(int width, int height) : pixelWidth(width), pixelHeight(height) {
    // An extension function, so its address is looked up at run time and may be null.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        failure = "eglGetPlatformDisplayEXT is missing";
        return;
    }
    EGLDisplay eglDisplay =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (eglDisplay == EGL_NO_DISPLAY || !eglInitialize(eglDisplay, nullptr, nullptr)) {
        failure = "no surfaceless EGL display";
        return;
    }
    // Stored only after eglInitialize succeeded, because the destructor takes a non-null display
    // as one it can use.
    display = eglDisplay;
    // EGL starts out bound to OpenGL ES, so this must precede the creation of the context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        failure = "eglBindAPI(EGL_OPENGL_API) failed";
        return;
    }
    // Pairs of name and value, closed by EGL_NONE. The sizes are minimums, not exact demands.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call can succeed and still match nothing, hence the check of the count.
    if (!eglChooseConfig(eglDisplay, configAttributes, &config, 1, &configCount) ||
        configCount < 1) {
        failure = "no RGBA8 + depth 24 pbuffer config";
        return;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface eglSurface = eglCreatePbufferSurface(eglDisplay, config, surfaceAttributes);
    if (eglSurface == EGL_NO_SURFACE) {
        failure = "eglCreatePbufferSurface failed";
        return;
    }
    surface = eglSurface;
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext eglContext = eglCreateContext(eglDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT) {
        failure = "eglCreateContext failed";
        return;
    }
    if (!eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext)) {
        // The context member is not set yet, so the destructor would not free this one; the
        // surface is already stored and is left to it.
        eglDestroyContext(eglDisplay, eglContext);
        failure = "eglMakeCurrent failed";
        return;
    }
    context = eglContext;
    glViewport(0, 0, width, height);
}

OffscreenGL::~OffscreenGL() {
    if (!display)
        return;
    // Another context may be current by now; it stays so.
    if (!context || eglGetCurrentContext() == context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // EGL puts off destroying a context or surface that is still current, which is why it is
    // unbound first.
    if (context)
        eglDestroyContext(display, context);
    if (surface)
        eglDestroySurface(display, surface);
    // The display stays initialised: terminating it unloads Mesa's driver, whose
    // process-lifetime allocations would then show up as leaks of an unknown module.
}

bool OffscreenGL::makeCurrent() const {
    // False without any EGL call when construction failed.
    return context && eglMakeCurrent(display, surface, surface, context);
}

void OffscreenGL::release() const {
    if (display)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::vector<std::uint8_t> OffscreenGL::readPixels() const {
    return readCurrentPixels(pixelWidth, pixelHeight);
}

bool OffscreenGL::savePng(const std::string& path) const {
    return writePng(readPixels(), pixelWidth, pixelHeight, path);
}

std::vector<std::uint8_t> OffscreenGL::readCurrentPixels(int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * height);
    // Rows must be packed without padding to fit rowBytes. With an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12 and overrun the buffer. The setting stays changed
    // in the current context.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // OpenGL returns the bottom row first, so with a height of 480 row 0 is copied from row 479.
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[row * rowBytes], &bottomUp[(height - 1 - row) * rowBytes], rowBytes);
    return topDown;
}

bool OffscreenGL::writePng(const std::vector<std::uint8_t>& pixels, int width, int height,
                           const std::string& path) {
    Image image;
    image.pixels = pixels;
    image.width = width;
    image.height = height;
    // The leading :: picks the free function; the member savePng would otherwise hide it.
    return ::savePng(path, image);
}

Image OffscreenGL::readImage() const {
    Image image;
    image.pixels = readPixels();
    image.width = pixelWidth;
    image.height = pixelHeight;
    return image;
}
