#pragma once

#include "pick/View.h"
#include "render/FaceDraw.h"
#include "render/LineDraw.h"
#include "render/PointDraw.h"
#include "render/TextureDraw.h"

#include <cstdint>
#include <vector>

class zq_DisplayLink;
class zq_Fog;
class zq_Image;
class zq_Model;
class zq_PickList;
class zq_ProjectBase;

// Turns a display link into OpenGL 1.x fixed-function drawing: per context the global state,
// per frame the background, blending and fog of a scene, the projection when it changed, the
// camera, up to eight lights and every model in list order, then the overlay models without
// depth test. The window that embeds the engine calls it with its context current.
class zq_GraphicsEngine {
public:
    zq_GraphicsEngine() = default;
    virtual ~zq_GraphicsEngine() = default;
    zq_GraphicsEngine(const zq_GraphicsEngine&) = delete;
    zq_GraphicsEngine& operator=(const zq_GraphicsEngine&) = delete;

    // Called once by the window's constructor: a new context generation, no display link,
    // the drawable size, client vertex arrays on.
    void attach(int width, int height);
    // Not owned; the next frame re-applies projection and fog, also for a link that happens
    // to carry the display ID and change count the engine saw last (IDs are reused).
    void setDisplayLink(zq_DisplayLink* link);
    zq_DisplayLink* getDisplayLink() const { return displayLink; }
    // The projection is applied again at the next mono frame.
    void resize(int width, int height);

    // The global state of a new or rebuilt context. Cached scene state is forgotten, so the
    // next frame sends projection and fog into the new context.
    void initGL();
    // One mono frame; the selection flag belongs to picking, which this engine does not offer.
    void drawFrame(bool selection);
    // One eye (0 left, 1 right) of a stereo frame, with that eye's camera and projection.
    void drawEye(int eye);
    // Frees context resources and starts a new context generation; the context must be current.
    void releaseContext();
    // The same for a context that no longer exists: its resources are forgotten, not freed.
    void forgetContext();

    void setArrayMode(bool on);
    bool getArrayMode() const { return arrayMode; }
    // Whether anything besides the engine's own drawers may draw into its frames: a model's or
    // a window's draw hooks, a caller drawing after drawFrame. While it may (the default),
    // filled faces keep the depth offset that lets lines and points lying on them show, as in
    // every frame whose models draw any. A program that knows nothing else draws turns it off
    // to spare the offset in frames of faces alone.
    void setOutsideDrawing(bool mayDraw) { outsideDrawing = mayDraw; }
    bool getOutsideDrawing() const { return outsideDrawing; }

    // Process-wide; above 2 once a second engine was attached or any context released.
    static std::int32_t contextGeneration();

    // The camera, projection and size of the last frame drawn (in stereo, of the right eye):
    // what the window's projection queries and picks go through.
    const zq_View& getView() const { return drawnView; }
    // The models of the display link under a window region, through that view; false when
    // there is no display link or no frame was drawn (see zq_PickList::pick).
    bool pick(zq_PickList& list, double x, double y, int pixelSize) const;
    // Reads the front (source 0) or back (any other source) colour buffer of a drawable of
    // this size into the image, row 0 at the top; the context must be current. False when the
    // image cannot take the size.
    bool readBuffer(zq_Image& image, int source, int drawableWidth, int drawableHeight) const;

    zq_TextureDraw& getTextureDraw() { return textureDraw; }
    // The copies of face sets' arrays kept in the context.
    const zq_FaceBuffers& getFaceBuffers() const { return faceDraw.getBuffers(); }

private:
    // Viewport, projection (the default perspective without one) and the identity view.
    void setUpProjection(const zq_ProjectBase* projection, bool recordView = true);
    void monoProjection(bool recordView = true);
    void eyeProjection(int eye);
    void applyProjection(const zq_ProjectBase* projection);
    void applyCamera(const zq_Model& camera);
    // Multiplies the model's transform through its parents onto the matrix; false, with
    // nothing multiplied, when the chain finds no memory.
    bool applyModelTransform(const zq_Model& model);
    void applySceneState(bool mayReproject);
    void applyFog(const zq_Fog& fog);
    bool setupLights();
    bool mayDrawLinesOrPoints() const;
    void drawModels(bool stereoEye);
    void drawModel(zq_Model& model, bool lighting);
    void drawShape(zq_Model& model, bool lighting);

    zq_PointDraw pointDraw;
    zq_LineDraw lineDraw;
    zq_FaceDraw faceDraw;
    zq_TextureDraw textureDraw;
    zq_DisplayLink* displayLink = nullptr;
    std::int32_t cachedChangeCount = 0;
    std::int32_t cachedDisplayID = 0;
    int width = 0;
    int height = 0;
    bool arrayMode = false;
    bool resized = false;
    bool texturing = false;
    bool outsideDrawing = true;
    zq_View drawnView;
    std::vector<const zq_Model*> transformChain; // kept to reuse its memory
};
