/*
 * Holds what a frame is drawn from: lights, other models and overlays in separate lists, plus the
 * cameras and projections. Cameras are referred to by pointer, but projections are copied into
 * members, so a caller may alter or destroy its own afterwards. The mono and per-eye projection
 * pointers are aimed at these copies.
 */
#include "scene/DisplayLink.h"

#include "model/IDAdmin.h"
#include "shape/Shape.h"

namespace {
// A model without a shape counts as no light and goes into the model list.
bool isLight(const zq_Model* model) {
    return model->getShape() && model->getShape()->getObjectType() == ZQ_TYPE_LIGHT;
}

bool validEye(int eye) {
    return eye == 0 || eye == 1;
}
} // namespace

zq_DisplayLink::zq_DisplayLink()
    : zq_BaseObject(ZQ_TYPE_DISPLAYLINK), displayID(zq_DisplayIDAdmin().getNewID()) {}

zq_DisplayLink::~zq_DisplayLink() {
    modelList.clear();
    lightList.clear();
    overlayList.clear();
    // Once given back, the ID can be issued to a later link.
    zq_DisplayIDAdmin().eraseID(displayID);
}

void zq_DisplayLink::addModel(zq_Model* model) {
    if (!model)
        return;
    if (isLight(model))
        lightList.moveToEnd(model);
    else
        modelList.moveToEnd(model);
}

void zq_DisplayLink::removeModel(zq_Model* model) {
    // The shape may have changed since the model was added, so isLight could not tell now which
    // list holds it.
    lightList.remove(model);
    modelList.remove(model);
}

void zq_DisplayLink::clearModels() {
    lightList.clear();
    modelList.clear();
}

void zq_DisplayLink::addOverlayModel(zq_Model* model) {
    if (!model || isLight(model))
        return;
    overlayList.moveToEnd(model);
}

void zq_DisplayLink::removeOverlayModel(zq_Model* model) {
    overlayList.remove(model);
}

void zq_DisplayLink::clearOverlayModels() {
    overlayList.clear();
}

void zq_DisplayLink::clearDisplay() {
    clearModels();
    overlayList.clear();
    ++changeCount;
    camera = &internalCamera;
    currentProjection = &ownPerspective;
    stereoCameras[0] = stereoCameras[1] = nullptr;
    stereoProjections[0] = stereoProjections[1] = &ownPerspective;
}

void zq_DisplayLink::setCamera(zq_Model* newCamera) {
    camera = newCamera ? newCamera : &internalCamera;
}

// Writes only the slot that matches the projection's mode and returns that slot's address. An
// unknown mode gives null, and the callers then keep the projection they had.
const zq_ProjectBase* zq_DisplayLink::copyInto(const zq_ProjectBase* projection,
                                               zq_Perspective& perspective, zq_Frustum& frustum,
                                               zq_Ortho& ortho) {
    // The mode is set only by the kinds themselves, so it names the real class.
    switch (projection->getMode()) {
    case zq_ProjectionPerspective:
        perspective = *static_cast<const zq_Perspective*>(projection);
        return &perspective;
    case zq_ProjectionFrustum:
        frustum = *static_cast<const zq_Frustum*>(projection);
        return &frustum;
    case zq_ProjectionOrtho:
        ortho = *static_cast<const zq_Ortho*>(projection);
        return &ortho;
    default:
        return nullptr;
    }
}

void zq_DisplayLink::setProjection(const zq_ProjectBase* projection) {
    if (!projection)
        return;
    if (const zq_ProjectBase* copied = copyInto(projection, ownPerspective, ownFrustum, ownOrtho))
        currentProjection = copied;
    // A second perspective overwrites ownPerspective in place and leaves the pointer unchanged, so
    // the count is what reveals the new values.
    ++changeCount;
}

void zq_DisplayLink::setStereoCamera(int eye, zq_Model* newCamera) {
    // Null is stored as such, with no fallback to the internal camera as in setCamera.
    if (validEye(eye))
        stereoCameras[eye] = newCamera;
}

zq_Model* zq_DisplayLink::getStereoCamera(int eye) const {
    return validEye(eye) ? stereoCameras[eye] : nullptr;
}

void zq_DisplayLink::setStereoProjection(int eye, const zq_ProjectBase* projection) {
    if (!validEye(eye))
        return;
    if (!projection) {
        // Shares the mono slot in use now: a later setProjection of the same kind shows through to
        // this eye, one of another kind does not.
        stereoProjections[eye] = currentProjection;
        return;
    }
    // Each eye has its own set of slots, so the two eyes and the mono view can hold different
    // values of the same kind.
    if (const zq_ProjectBase* copied =
            copyInto(projection, eyePerspectives[eye], eyeFrustums[eye], eyeOrthos[eye]))
        stereoProjections[eye] = copied;
}

const zq_ProjectBase* zq_DisplayLink::getStereoProjection(int eye) const {
    return validEye(eye) ? stereoProjections[eye] : nullptr;
}

void zq_DisplayLink::clearStereo() {
    stereoCameras[0] = stereoCameras[1] = nullptr;
    stereoProjections[0] = stereoProjections[1] = currentProjection;
}
