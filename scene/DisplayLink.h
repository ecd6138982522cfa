#pragma once

#include "model/Model.h"
#include "scene/ModelList.h"
#include "scene/Projection.h"
#include "shape/BaseObject.h"

#include <cstdint>

// What a window draws: the ordinary models, the light models and the overlay models in
// order, the camera and the projection, and optionally a camera and projection per eye. The
// models and cameras are not owned and must outlive their entries. The display ID and the
// change counter tell the renderer when the projection must be applied again.
class zq_DisplayLink : public zq_BaseObject {
public:
    zq_DisplayLink();
    // Empties the lists and returns the display ID.
    virtual ~zq_DisplayLink();
    zq_DisplayLink(const zq_DisplayLink&) = delete;
    zq_DisplayLink& operator=(const zq_DisplayLink&) = delete;

    // A model whose shape is a light goes to the light list, any other to the model list;
    // adding again moves it to the end.
    void addModel(zq_Model* model);
    // Out of the light and model lists (not the overlay list).
    void removeModel(zq_Model* model);
    void clearModels();
    // Drawn after everything else, without depth test; light models are refused.
    void addOverlayModel(zq_Model* model);
    void removeOverlayModel(zq_Model* model);
    void clearOverlayModels();
    // Empties every list and returns to the internal camera and the own perspective; the
    // projection objects keep their values. Counts as a change.
    void clearDisplay();

    // No model selects the internal camera.
    void setCamera(zq_Model* camera);
    zq_Model* getCamera() const { return camera; }
    zq_Model& getInternalCamera() { return internalCamera; }

    // Copies the projection into the own object of its kind, which becomes current. Counts as
    // a change (also for a projection of no kind, which leaves the current one).
    void setProjection(const zq_ProjectBase* projection);
    const zq_ProjectBase* getProjection() const { return currentProjection; }

    // Eye 0 is the left, 1 the right; other eyes are ignored (getters answer null).
    void setStereoCamera(int eye, zq_Model* camera);
    zq_Model* getStereoCamera(int eye) const;
    // No projection: the eye uses the current mono projection object.
    void setStereoProjection(int eye, const zq_ProjectBase* projection);
    const zq_ProjectBase* getStereoProjection(int eye) const;
    void clearStereo();
    void setStereoOverlayMode(bool on) { stereoOverlayMode = on; }
    bool getStereoOverlayMode() const { return stereoOverlayMode; }

    const zq_ModelList& getModelList() const { return modelList; }
    const zq_ModelList& getLightList() const { return lightList; }
    const zq_ModelList& getOverlayList() const { return overlayList; }
    std::int32_t getDisplayID() const { return displayID; }
    std::int32_t getChangeCount() const { return changeCount; }

private:
    // Copies the projection into the matching one of the three objects; null for no kind.
    static const zq_ProjectBase* copyInto(const zq_ProjectBase* projection,
                                          zq_Perspective& perspective, zq_Frustum& frustum,
                                          zq_Ortho& ortho);

    zq_ModelList modelList;
    zq_ModelList lightList;
    zq_ModelList overlayList;
    std::int32_t displayID;
    zq_Model internalCamera;
    zq_Model* camera = &internalCamera;
    const zq_ProjectBase* currentProjection = &ownPerspective;
    zq_Perspective ownPerspective;
    zq_Frustum ownFrustum;
    zq_Ortho ownOrtho;
    std::int32_t changeCount = 0;
    zq_Model* stereoCameras[2] = {nullptr, nullptr};
    const zq_ProjectBase* stereoProjections[2] = {&ownPerspective, &ownPerspective};
    zq_Perspective eyePerspectives[2];
    zq_Frustum eyeFrustums[2];
    zq_Ortho eyeOrthos[2];
    bool stereoOverlayMode = true;
};
