#include "render/GraphicsEngine.h"

#include "scene/Scene.h"

#include <GL/gl.h>

void zq_GraphicsEngine::attach(int newWidth, int newHeight) {
    displayLink = nullptr;
    width = newWidth;
    height = newHeight;
    resized = false;
}

void zq_GraphicsEngine::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    resized = true;
}

void zq_GraphicsEngine::initGL() {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void zq_GraphicsEngine::drawFrame(bool) {
    if (resized) {
        glViewport(0, 0, width, height);
        resized = false;
    }
    if (displayLink) {
        const zq_Color background = displayLink->getBackgroundColor();
        glClearColor(static_cast<float>(background.getR()), static_cast<float>(background.getG()),
                     static_cast<float>(background.getB()), 1.0f);
    } else {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
}

void zq_GraphicsEngine::drawEye(int) {
    drawFrame(false);
}

void zq_GraphicsEngine::releaseContext() {}
