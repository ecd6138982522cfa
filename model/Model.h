#pragma once

#include "model/MatrixAdmin.h"
#include "model/Tree.h"
#include "scene/Color.h"
#include "scene/Material.h"

#include <cstdint>
#include <memory>

class zq_Shape;

// Draw-mode bits: which parts of a model's shape the renderer draws.
enum zq_DrawMode : std::int32_t {
    zq_DrawNone = 0,
    zq_DrawPoints = 1,
    zq_DrawLines = 2,
    zq_DrawFaces = 4,
    zq_DrawBackFaces = 8,  // with zq_DrawFaces: the back sides instead of the front sides
    zq_DrawBothFaces = 16, // with zq_DrawFaces: both sides
    zq_DrawTexture = 32,
};

// A node of the scene graph: a transform plus what is drawn there (a shape it does not own)
// and how (material, line and point colours, draw mode). A child's placement is relative to
// its parent; the getInh... queries compose the chain of parents into global coordinates.
// Models enter the process-wide model tree the first time a hierarchy operation touches them.
class zq_Model : public zq_MatrixAdmin {
public:
    explicit zq_Model(zq_Shape* shape = nullptr);
    // Detaches the children (they keep their local placement) and leaves the parent.
    ~zq_Model() override;
    zq_Model(const zq_Model&) = delete;
    zq_Model& operator=(const zq_Model&) = delete;

    // Called by the renderer after the model's transform is loaded and before its shape is
    // drawn, and after the shape, before the transform is popped.
    virtual void preDraw() {}
    virtual void postDraw() {}
    virtual void hook(void*) {}

    // A shape of another kind than the current one resets the draw mode from its type tag;
    // no shape keeps the draw mode.
    void setShape(zq_Shape* shape);
    zq_Shape* getShape() const { return shape; }
    void setDrawMode(std::int32_t mode) { drawMode = mode; }
    std::int32_t getDrawMode() const { return drawMode; }

    // Copies the material in and makes it the one the model's children inherit.
    void setMaterial(const zq_Material& newMaterial);
    zq_Material& getMaterial() { return material; }
    const zq_Material& getMaterial() const { return material; }
    // The material stays, but children and the model itself inherit from above again.
    void deleteMaterial() { materialSet = false; }
    // The material of the nearest model up the chain (this one first) whose material was set,
    // or the root's.
    const zq_Material& getInhMaterial() const;

    // Creates the colour as 0.2 grey when absent, then sets it (refused out of range).
    void setLineColor(float red, float green, float blue);
    void setLineColor(const zq_Color* color);
    const zq_Color* getLineColor() const { return lineColor.get(); }
    // The own colour, else the nearest ancestor's; null when no model up the chain has one.
    const zq_Color* getInhLineColor() const;
    void deleteLineColor() { lineColor.reset(); }
    void setPointColor(float red, float green, float blue);
    void setPointColor(const zq_Color* color);
    const zq_Color* getPointColor() const { return pointColor.get(); }
    const zq_Color* getInhPointColor() const;
    void deletePointColor() { pointColor.reset(); }

    // 0: nothing is drawn; 1: the effective material; 2: the shape's palette decides.
    void setMaterialMode(std::uint8_t mode) { materialMode = mode; }
    std::uint8_t getMaterialMode() const { return materialMode; }
    // Point size and line width; values of 1e-8 or less are ignored.
    void setSize(double size);
    void setWidth(double width);
    double getSize() const { return pointSize; }
    double getWidth() const { return lineWidth; }
    void setPickMode(bool on) { pickMode = on; }
    bool getPickMode() const { return pickMode; }
    void setSmoothMode(bool on) { smoothMode = on; }
    bool getSmoothMode() const { return smoothMode; }
    void setReverseDrawMode(bool on) { reverseDrawMode = on; }
    bool getReverseDrawMode() const { return reverseDrawMode; }
    std::int32_t getID() const { return id; }

    // Attaches to a parent (none: detaches). With keepGlobal the local placement changes so
    // that the global one stays. False when the parent is this model or one of its
    // descendants; the model is then left without parent.
    bool setParent(zq_Model* parent, bool keepGlobal = false);
    bool deleteParent(bool keepGlobal = false);
    zq_Model* getParent() const { return parent; }
    bool entryChild(zq_Model* child, bool keepGlobal = false);
    // False when the child is absent or not this model's child.
    bool deleteChild(zq_Model* child, bool keepGlobal = false);
    bool deleteChildren(bool keepGlobal = false);
    // No model: the first child; a child: the next one, in the order of attachment; null at
    // the end, and always for a model outside the tree.
    zq_Model* foreachChild(const zq_Model* child = nullptr) const;

    // Global (composed through the parents) matrices, position and directions. The
    // directions are not normalised: a parent's scale changes their length.
    zq_Matrix getInhMatrix() const;
    zq_Matrix getInhInvMatrix() const;
    zq_OrthoMatrix getInhBaseMatrix() const;
    zq_OrthoMatrix getInhInvBaseMatrix() const;
    zq_Vector getInhPosition() const;
    zq_Vector getInhVec() const;
    zq_Vector getInhUpvec() const;
    zq_Angle getInhAngle() const;

    // Saves the position, the global position and the angle.
    void snapShot();
    // Back to the saved placement; false without a snapshot.
    bool restore();
    // Between the saved placement (t = 0) and the current one (t = 1): the position linearly,
    // the orientation by slerp. False without a snapshot or for t outside 1e-8 ... 1.
    bool restore(double t);
    bool hasSnapShot() const { return hasSnapshot; }
    zq_Vector getSnapShotGlobalPosition() const { return snapshotGlobalPosition.getVector(); }

    // The bounding sphere around the global position; only positive radii are taken.
    void setBoundaryRadius(double radius);
    double getBoundaryRadius() const { return boundaryRadius; }
    // The two bounding spheres overlap now.
    bool isInter(const zq_Model* other) const;
    // The spheres meet moving from the snapshots to the current global positions; false
    // when either model has no snapshot.
    bool isCollision(const zq_Model* other) const;
    // When they first touch in that move (0 at the snapshots, 1 now); 0 when either has no
    // snapshot or they do not move relative to each other, +infinity when they never meet.
    double collisionTime(const zq_Model* other) const;

private:
    // False, changing nothing, when the tree has no memory for the model's node.
    bool enterTree();
    // Moves the model's node under the parent's and sets the parent; false when the tree refuses
    // (the parent is this model or below it), changing nothing.
    bool attachTo(zq_Model* newParent);
    zq_Vector toGlobal(zq_HVector local) const;

    zq_Material material;
    std::unique_ptr<zq_Color> pointColor;
    std::unique_ptr<zq_Color> lineColor;
    zq_Shape* shape = nullptr;
    zq_Model* parent = nullptr;
    zq_TreeData* treeNode = nullptr;
    bool materialSet = false;
    std::int32_t drawMode = zq_DrawNone;
    std::uint8_t materialMode = 1;
    double pointSize = 1.0;
    double lineWidth = 1.0;
    bool pickMode = false;
    bool smoothMode = false;
    bool reverseDrawMode = false;
    bool inTree = false;
    std::int32_t id;
    zq_HVector snapshotPosition{zq_Vector(0.0, 0.0, 0.0), 1.0};
    zq_HVector snapshotGlobalPosition{zq_Vector(0.0, 0.0, 0.0), 1.0};
    zq_Angle snapshotAngle;
    bool hasSnapshot = false;
    double boundaryRadius = 0.0;
};
