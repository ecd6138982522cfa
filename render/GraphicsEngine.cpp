#include "render/GraphicsEngine.h"

#include "image/Image.h"
#include "model/Model.h"
#include "pick/PickList.h"
#include "render/internal/GLCheck.h"
#include "scene/DisplayLink.h"
#include "scene/Light.h"
#include "scene/Projection.h"
#include "scene/Scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <new>
#include <numbers>

namespace {

std::int32_t generation = 1;
constexpr double degreesPerRadian = 180.0 / std::numbers::pi;
constexpr int maximumLights = 8;

bool isTextureTag(int tag) {
    return tag >= 25 && tag <= 28;
}

// A row-major matrix as OpenGL's column-major array.
void multiplyRowMajor(const zq_OrthoMatrix& matrix) {
    double columns[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            columns[4 * column + row] = matrix.m[4 * row + column];
    glMultMatrixd(columns);
}

} // namespace

std::int32_t zq_GraphicsEngine::contextGeneration() {
    return generation;
}

void zq_GraphicsEngine::attach(int newWidth, int newHeight) {
    ++generation;
    displayLink = nullptr;
    cachedDisplayID = -1;
    cachedChangeCount = -1;
    width = newWidth;
    height = newHeight;
    resized = false;
    texturing = false;
    setArrayMode(true);
    textureDraw.setReuse(true);
}

void zq_GraphicsEngine::setDisplayLink(zq_DisplayLink* link) {
    displayLink = link;
    cachedDisplayID = -1;
    cachedChangeCount = -1;
}

void zq_GraphicsEngine::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    resized = true;
}

void zq_GraphicsEngine::setArrayMode(bool on) {
    arrayMode = on;
    pointDraw.setArrayMode(on);
    lineDraw.setArrayMode(on);
    faceDraw.setArrayMode(on);
    textureDraw.setArrayMode(on);
}

void zq_GraphicsEngine::releaseContext() {
    textureDraw.releaseTextures();
    faceDraw.getBuffers().releaseBuffers();
    ++generation;
}

void zq_GraphicsEngine::forgetContext() {
    textureDraw.forgetTextures();
    faceDraw.getBuffers().forgetBuffers();
    ++generation;
}

void zq_GraphicsEngine::initGL() {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_NORMALIZE);
    // Point and line smoothing are switched on by their drawers around their own draw calls:
    // they change only points and lines, and on Mesa's software rasteriser either of them left
    // on beside the polygon offset below sends every triangle down a slow path.
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    // Filled faces sit slightly behind their own edges and points, which stay visible.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDisable(GL_BLEND);
    // Fragments of alpha 0.01 or less are never drawn, blended or not.
    glAlphaFunc(GL_GREATER, 0.01f);
    cachedDisplayID = -1;
    cachedChangeCount = -1;
    ZQ_GL_CHECK("initGL");
}

void zq_GraphicsEngine::applyProjection(const zq_ProjectBase* projection) {
    // A zero-height drawable (a collapsed window) would make the aspect infinite.
    const double aspect = static_cast<double>(width) / (height > 0 ? height : 1);
    switch (projection->getMode()) {
    case zq_ProjectionPerspective: {
        const auto* perspective = static_cast<const zq_Perspective*>(projection);
        gluPerspective(perspective->getFovy() * degreesPerRadian, aspect, perspective->getNear(),
                       perspective->getFar());
        break;
    }
    case zq_ProjectionFrustum: {
        const auto* frustum = static_cast<const zq_Frustum*>(projection);
        glFrustum(frustum->getLeft(), frustum->getRight(), frustum->getBottom(), frustum->getTop(),
                  frustum->getNear(), frustum->getFar());
        break;
    }
    case zq_ProjectionOrtho: {
        const auto* ortho = static_cast<const zq_Ortho*>(projection);
        glOrtho(ortho->getLeft(), ortho->getRight(), ortho->getBottom(), ortho->getTop(),
                ortho->getNear(), ortho->getFar());
        break;
    }
    default:
        break;
    }
}

void zq_GraphicsEngine::setUpProjection(const zq_ProjectBase* projection, bool recordView) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (projection)
        applyProjection(projection);
    else
        gluPerspective(40.0, static_cast<double>(width) / (height > 0 ? height : 1), 1.0, 6000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
    if (recordView)
        drawnView.setProjection(projection, width, height);
}

void zq_GraphicsEngine::monoProjection(bool recordView) {
    setUpProjection(displayLink ? displayLink->getProjection() : nullptr, recordView);
}

void zq_GraphicsEngine::eyeProjection(int eye) {
    setUpProjection(displayLink ? displayLink->getStereoProjection(eye) : nullptr);
}

void zq_GraphicsEngine::applyCamera(const zq_Model& camera) {
    // RotZ(bank) RotX(-pitch) RotY(heading) T(-position), then the parent's the same way: the
    // inverse of the camera's model transform. Its scale is ignored.
    for (const zq_Model* link = &camera; link; link = link->getParent())
        multiplyRowMajor(link->getInvBaseMatrix());
}

bool zq_GraphicsEngine::applyModelTransform(const zq_Model& model) {
    // The chain is applied root first; it is gathered by a walk, since parents can nest far
    // deeper than the stack would allow a call per parent.
    transformChain.clear();
    try {
        for (const zq_Model* link = &model; link; link = link->getParent())
            transformChain.push_back(link);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (auto link = transformChain.rbegin(); link != transformChain.rend(); ++link) {
        // T(position) RotY(-heading) RotX(pitch) RotZ(-bank), kept by the model as its base
        // matrix.
        multiplyRowMajor((*link)->getBaseMatrix());
        if ((*link)->getScaleMode()) {
            const double scale = (*link)->getScale();
            glScaled(scale * (*link)->getScale(0), scale * (*link)->getScale(1),
                     scale * (*link)->getScale(2));
        }
    }
    return true;
}

void zq_GraphicsEngine::applyFog(const zq_Fog& fog) {
    if (fog.getFogMode() == zq_Fog::Off) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    switch (fog.getFogMode()) {
    case zq_Fog::Linear:
        glFogi(GL_FOG_MODE, GL_LINEAR);
        break;
    case zq_Fog::Exponential:
    case zq_Fog::Exponential2:
        glFogi(GL_FOG_MODE, GL_EXP);
        break;
    default:
        break;
    }
    switch (fog.getFogHint()) {
    case zq_Fog::Fastest:
        glHint(GL_FOG_HINT, GL_FASTEST);
        break;
    case zq_Fog::Nicest:
        glHint(GL_FOG_HINT, GL_NICEST);
        break;
    case zq_Fog::DontCare:
        glHint(GL_FOG_HINT, GL_DONT_CARE);
        break;
    default:
        break;
    }
    glFogf(GL_FOG_DENSITY, static_cast<float>(fog.getFogDensity()));
    glFogf(GL_FOG_START, static_cast<float>(fog.getFogStart()));
    glFogf(GL_FOG_END, static_cast<float>(fog.getFogEnd()));
    glFogfv(GL_FOG_COLOR, fog.getFogColor().data());
}

void zq_GraphicsEngine::applySceneState(bool mayReproject) {
    if (!displayLink) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const bool isScene = displayLink->getObjectType() == ZQ_TYPE_SCENE;
    auto* scene = isScene ? static_cast<zq_Scene*>(displayLink) : nullptr;
    bool fogChanged;
    if (displayLink->getDisplayID() == cachedDisplayID &&
        displayLink->getChangeCount() == cachedChangeCount) {
        if (!scene) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            return;
        }
        fogChanged = scene->takeFogChange();
    } else {
        cachedDisplayID = displayLink->getDisplayID();
        cachedChangeCount = displayLink->getChangeCount();
        if (mayReproject)
            monoProjection();
        if (!scene) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            return;
        }
        scene->takeFogChange();
        fogChanged = true;
    }
    if (scene->getBlendMode())
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (fogChanged)
        applyFog(*scene);
    const zq_Color background = scene->getBackgroundColor();
    glClearColor(static_cast<float>(background.getR()), static_cast<float>(background.getG()),
                 static_cast<float>(background.getB()), 1.0f);
}

bool zq_GraphicsEngine::setupLights() {
    for (int i = 0; i < maximumLights; ++i)
        glDisable(GL_LIGHT0 + i);
    const zq_ModelList& lights = displayLink->getLightList();
    int next = 0;
    for (const zq_Model* model : lights) {
        if (next == maximumLights)
            break;
        // A model filed as a light whose shape was replaced since is not read as one.
        const zq_Shape* shape = model->getShape();
        if (!shape || shape->getObjectType() != ZQ_TYPE_LIGHT)
            continue;
        const auto& light = static_cast<const zq_Light&>(*shape);
        const GLenum slot = GL_LIGHT0 + next;
        const zq_Material& material = model->getInhMaterial();
        glLightfv(slot, GL_AMBIENT, material.getAmbient().data());
        glLightfv(slot, GL_DIFFUSE, material.getDiffuse().data());
        glLightfv(slot, GL_SPECULAR, material.getSpecular().data());
        // A slot keeps what its last light sent: a light without a cone clears a spot's.
        const auto noCone = [&] {
            glLightf(slot, GL_SPOT_CUTOFF, 180.0f);
            glLightf(slot, GL_SPOT_EXPONENT, 0.0f);
        };
        const auto attenuate = [&] {
            glLightf(slot, GL_LINEAR_ATTENUATION, static_cast<float>(light.getAttenuation(0)));
            glLightf(slot, GL_QUADRATIC_ATTENUATION, static_cast<float>(light.getAttenuation(1)));
            glLightf(slot, GL_CONSTANT_ATTENUATION, static_cast<float>(light.getAttenuation(2)));
        };
        switch (light.getLightType()) {
        case zq_ParallelLight: {
            const zq_Vector d = model->getInhVec();
            const float position[4] = {static_cast<float>(-d.x), static_cast<float>(-d.y),
                                       static_cast<float>(-d.z), 0.0f};
            glLightfv(slot, GL_POSITION, position);
            noCone();
            break;
        }
        case zq_PointLight: {
            const zq_Vector p = model->getInhPosition();
            const float position[4] = {static_cast<float>(p.x), static_cast<float>(p.y),
                                       static_cast<float>(p.z), 1.0f};
            glLightfv(slot, GL_POSITION, position);
            attenuate();
            noCone();
            break;
        }
        case zq_SpotLight: {
            const zq_Vector p = model->getInhPosition();
            const zq_Vector d = model->getInhVec();
            const float position[4] = {static_cast<float>(p.x), static_cast<float>(p.y),
                                       static_cast<float>(p.z), 1.0f};
            const float direction[3] = {static_cast<float>(d.x), static_cast<float>(d.y),
                                        static_cast<float>(d.z)};
            glLightfv(slot, GL_POSITION, position);
            glLightfv(slot, GL_SPOT_DIRECTION, direction);
            attenuate();
            glLightf(slot, GL_SPOT_EXPONENT, static_cast<float>(light.getSpotExponent()));
            glLightf(slot, GL_SPOT_CUTOFF,
                     static_cast<float>(light.getSpotCutOff() * degreesPerRadian));
            break;
        }
        default:
            break;
        }
        glEnable(slot);
        ++next;
    }
    return next > 0;
}

void zq_GraphicsEngine::drawShape(zq_Model& model, bool lighting) {
    const std::int32_t drawMode = model.getDrawMode();
    if (drawMode == 0)
        return;
    // A texture shape's faces go through the texture drawer, which switches texturing on for
    // them; it stays on for the next texture shape unless points or lines come first.
    const bool textureShape = isTextureTag(model.getShape()->getObjectType());
    if (textureShape)
        textureDraw.drawTexture(model, lighting, faceDraw, texturing);
    if (texturing && (!textureShape || (drawMode & (zq_DrawPoints | zq_DrawLines)))) {
        glDisable(GL_TEXTURE_2D);
        texturing = false;
    }
    if (!textureShape && (drawMode & zq_DrawFaces))
        faceDraw.drawFaces(model, lighting, drawMode);
    if (drawMode & zq_DrawPoints)
        pointDraw.drawPoints(model);
    if (drawMode & zq_DrawLines)
        lineDraw.drawLines(model);
    // The point and line drawers switch lighting off; the next model gets it back.
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

void zq_GraphicsEngine::drawModel(zq_Model& model, bool lighting) {
    if (!model.getShape())
        return;
    glPushMatrix();
    if (!applyModelTransform(model)) {
        // Out of memory for the chain: the model is left out of this frame.
        glPopMatrix();
        return;
    }
    model.preDraw();
    drawShape(model, lighting);
    model.postDraw();
    glPopMatrix();
}

bool zq_GraphicsEngine::mayDrawLinesOrPoints() const {
    if (outsideDrawing)
        return true;
    for (const zq_ModelList* list :
         {&displayLink->getModelList(), &displayLink->getOverlayList()}) {
        for (const zq_Model* model : *list) {
            // A model without shape is skipped before its draw mode counts.
            if (model->getShape() && (model->getDrawMode() & (zq_DrawPoints | zq_DrawLines)))
                return true;
        }
    }
    return false;
}

void zq_GraphicsEngine::drawModels(bool stereoEye) {
    if (!displayLink)
        return;
    // The offset of filled faces (see initGL) only matters where lines or points may lie on
    // them, and costs llvmpipe work on every triangle: a frame that can draw neither draws its
    // faces without it. Where faces meet, the nearer one then wins as the geometry says: the
    // offset, larger on faces seen edge-on, could turn a pixel of a silhouette over.
    if (mayDrawLinesOrPoints())
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    const bool lighting = setupLights();
    textureDraw.forgetBinding();
    faceDraw.getBuffers().collectGone();
    for (zq_Model* model : displayLink->getModelList())
        drawModel(*model, lighting);
    const zq_ModelList& overlays = displayLink->getOverlayList();
    if (overlays.empty())
        return;
    if (stereoEye && !displayLink->getStereoOverlayMode()) {
        // Overlays from the mono viewpoint in both eyes.
        monoProjection(false);
        applyCamera(*displayLink->getCamera());
    }
    glDisable(GL_DEPTH_TEST);
    for (zq_Model* model : overlays)
        drawModel(*model, lighting);
    glEnable(GL_DEPTH_TEST);
}

void zq_GraphicsEngine::drawFrame(bool) {
    if (resized || generation > 2) {
        monoProjection();
        resized = false;
    }
    applySceneState(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    if (displayLink)
        applyCamera(*displayLink->getCamera());
    drawnView.setCamera(displayLink ? displayLink->getCamera() : nullptr);
    drawModels(false);
    glPopMatrix();
    glFlush();
    ZQ_GL_CHECK("drawFrame");
}

void zq_GraphicsEngine::drawEye(int eye) {
    if (resized || generation > 2)
        resized = false;
    applySceneState(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    eyeProjection(eye);
    glPushMatrix();
    if (displayLink) {
        const zq_Model* camera = displayLink->getStereoCamera(eye);
        applyCamera(camera ? *camera : *displayLink->getCamera());
        drawnView.setCamera(camera ? camera : displayLink->getCamera());
    } else {
        drawnView.setCamera(nullptr);
    }
    drawModels(true);
    glPopMatrix();
    glFlush();
    ZQ_GL_CHECK("drawEye");
}

bool zq_GraphicsEngine::pick(zq_PickList& list, double x, double y, int pixelSize) const {
    if (!displayLink) {
        list.clear();
        return false;
    }
    return list.pick(drawnView, *displayLink, x, y, pixelSize);
}

bool zq_GraphicsEngine::readBuffer(zq_Image& image, int source, int drawableWidth,
                                   int drawableHeight) const {
    if (!image.setSize(drawableWidth, drawableHeight))
        return false;
    if (image.isEmpty())
        return true;
    GLint previous = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &previous);
    glReadBuffer(source == 0 ? GL_FRONT : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::uint8_t* pixels = image.editPixels();
    glReadPixels(0, 0, drawableWidth, drawableHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // OpenGL's rows run from the bottom up.
    const std::size_t rowBytes = static_cast<std::size_t>(drawableWidth) * 4;
    for (int top = 0, bottom = drawableHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes,
                         pixels + bottom * rowBytes);
    glReadBuffer(static_cast<GLenum>(previous));
    ZQ_GL_CHECK("readBuffer");
    return true;
}
