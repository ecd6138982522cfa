/*
 * Keeps a hierarchy of transforms twice, as a parent pointer in each model and as a node in the
 * shared model tree, and changes the two together. Child order is read from the tree, while
 * inherited matrices, colours and materials are found by walking the parent pointers upwards.
 * Changes of parent that keep the global placement work out the new local frame on a copy before
 * storing it. Snapshots feed both the interpolated restore and the swept-sphere collision tests,
 * so snapShot() has to come before either.
 */
#include "model/Model.h"

#include "math/Quaternion.h"
#include "model/IDAdmin.h"
#include "model/SphereBoundary.h"
#include "shape/Shape.h"
#include "window/Report.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

std::int32_t drawModeFor(zq_ObjectType type) {
    // The cast to int lets plain numbers stand beside the named tags as case labels; a tag not
    // listed here draws nothing until setDrawMode is called.
    switch (static_cast<int>(type)) {
    case 6:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case ZQ_TYPE_INDEXFACESET:
    case 46:
        return zq_DrawFaces;
    case ZQ_TYPE_LINE:
    case 8:
    case 13:
        return zq_DrawLines;
    case 9:
        return zq_DrawPoints;
    case 25:
    case 26:
    case 27:
    case 28:
        return zq_DrawTexture;
    default:
        return zq_DrawNone;
    }
}

// The cast holds because enterTree() attaches a zq_ModelTreeObject to each model's node. A null
// node, as after the last sibling, or a node without an object gives null.
zq_Model* modelOf(const zq_TreeData* node) {
    if (!node)
        return nullptr;
    auto* carried = static_cast<zq_ModelTreeObject*>(node->getObject());
    return carried ? carried->getModel() : nullptr;
}

void setColor(std::unique_ptr<zq_Color>& color, float red, float green, float blue,
              const char* method) {
    if (!color) {
        color.reset(new (std::nothrow) zq_Color());
        if (!color) {
            zq_ReportError("zq_Model", method, 1, "Memory Allocation Error.");
            return;
        }
    }
    color->init(red, green, blue, 1.0f);
}

// The placement `transform` gives the local frame, tried on a copy so that a frame that cannot be
// taken (reported by the transform operation that refuses it) leaves the model as it was.
bool takeFrame(zq_MatrixAdmin& model, const zq_Matrix& transform) {
    zq_MatrixAdmin trial = model;
    // The origin goes in with w = 1 and picks up the translation; the axes go in with w = 0 and
    // are only turned and scaled. The line of sight is set before the up direction, because
    // glUpvec checks against the stored line of sight. The model's own scale is not touched.
    if (!trial.glMoveTo((transform * zq_HVector(zq_Vector(0, 0, 0), 1.0)).getVector()) ||
        !trial.glVec((transform * zq_HVector(zq_Vector(0, 0, -1), 0.0)).getVector()) ||
        !trial.glUpvec((transform * zq_HVector(zq_Vector(0, 1, 0), 0.0)).getVector()))
        return false;
    model = trial;
    return true;
}

} // namespace

zq_Model::zq_Model(zq_Shape* newShape) : zq_MatrixAdmin(ZQ_TYPE_MODEL), id(zq_NextModelID()) {
    setShape(newShape);
}

zq_Model::~zq_Model() {
    pointColor.reset();
    lineColor.reset();
    // Children leave first, otherwise their parent pointers would dangle and their nodes would
    // still hang below the branch deleted last. Passing false skips the frame computation, so no
    // placement can be refused here.
    if (inTree) {
        deleteChildren(false);
        deleteParent(false);
        zq_ModelTree().deleteBranch(treeNode);
    }
}

void zq_Model::setShape(zq_Shape* newShape) {
    if (!newShape) {
        shape = nullptr;
        return;
    }
    // A draw mode chosen by the caller survives a change to another shape of the same kind. After
    // setShape(nullptr) there is no kind to compare with, so the next shape resets the mode.
    if (!shape || shape->getObjectType() != newShape->getObjectType())
        drawMode = drawModeFor(newShape->getObjectType());
    shape = newShape;
}

void zq_Model::setMaterial(const zq_Material& newMaterial) {
    material = newMaterial;
    materialSet = true;
}

const zq_Material& zq_Model::getInhMaterial() const {
    const zq_Model* model = this;
    // The walk stops at the root even if its material was never set, so the returned reference is
    // always to an existing member.
    while (model->parent && !model->materialSet)
        model = model->parent;
    return model->material;
}

void zq_Model::setLineColor(float red, float green, float blue) {
    setColor(lineColor, red, green, blue, "setLineColor");
}

// A null colour is ignored. Only red, green and blue are passed on; the stored alpha becomes 1.
void zq_Model::setLineColor(const zq_Color* color) {
    if (color)
        setLineColor(static_cast<float>(color->getR()), static_cast<float>(color->getG()),
                     static_cast<float>(color->getB()));
}

const zq_Color* zq_Model::getInhLineColor() const {
    const zq_Model* model = this;
    while (model->parent && !model->lineColor)
        model = model->parent;
    return model->lineColor.get();
}

void zq_Model::setPointColor(float red, float green, float blue) {
    setColor(pointColor, red, green, blue, "setPointColor");
}

void zq_Model::setPointColor(const zq_Color* color) {
    if (color)
        setPointColor(static_cast<float>(color->getR()), static_cast<float>(color->getG()),
                      static_cast<float>(color->getB()));
}

const zq_Color* zq_Model::getInhPointColor() const {
    const zq_Model* model = this;
    while (model->parent && !model->pointColor)
        model = model->parent;
    return model->pointColor.get();
}

// Infinity is refused with NaN: the renderer hands these to OpenGL as they are.
void zq_Model::setSize(double size) {
    if (size > 1e-8 && std::isfinite(size))
        pointSize = size;
}

void zq_Model::setWidth(double width) {
    if (width > 1e-8 && std::isfinite(width))
        lineWidth = width;
}

bool zq_Model::enterTree() {
    if (inTree)
        return true;
    zq_Tree& tree = zq_ModelTree();
    // Made first, so that a lack of memory for it leaves no node behind.
    std::unique_ptr<zq_ModelTreeObject> carried(new (std::nothrow) zq_ModelTreeObject(this));
    if (!carried) {
        zq_ReportError("zq_Model", "enterTree", 1, "Memory Allocation Error.");
        return false;
    }
    char name[16];
    // The longest name is "m4294967295", 11 characters plus the terminator, which fits in 16
    // bytes.
    std::snprintf(name, sizeof name, "m%u", static_cast<unsigned>(id));
    zq_TreeData* node = tree.addNewChild(tree.getRoot(), name);
    if (!node)
        return false; // reported by the tree
    // Ownership is released only once a node exists; on the early return above, the unique_ptr
    // still frees the object.
    tree.setObject(node, carried.release(), true);
    treeNode = node;
    inTree = true;
    return true;
}

bool zq_Model::setParent(zq_Model* newParent, bool keepGlobal) {
    if (!enterTree())
        return false;
    if (!newParent)
        return deleteParent(keepGlobal);
    // Leaving the old parent with keepGlobal turns the local frame into the global one, which the
    // computation below relies on when it uses getMatrix(). A later failure leaves the model
    // detached.
    if (parent && !deleteParent(keepGlobal))
        return false;
    if (!newParent->enterTree())
        return false;
    // Without keepGlobal the placement is not even read: in a large scene the moved model's
    // transform has long left the caches.
    if (!keepGlobal)
        return attachTo(newParent);
    // The parent's chain does not pass through this model (the tree refuses that below), so the
    // local frame can be worked out, and refused, before anything moves.
    zq_MatrixAdmin placement = *this;
    // New local frame = inverse of the parent's global matrix * this model's global matrix. With
    // an unrotated, unscaled parent at (10,0,0) and the model at (12,0,0), the local position
    // becomes (2,0,0).
    if (!takeFrame(placement, newParent->getInhInvMatrix() * getMatrix()) || !attachTo(newParent))
        return false;
    // Assigns the transform part only; tree node, parent, material and id stay. It runs after
    // attachTo() so that a refused move leaves the placement alone.
    static_cast<zq_MatrixAdmin&>(*this) = placement;
    return true;
}

bool zq_Model::attachTo(zq_Model* newParent) {
    // The tree is asked first, as it refuses cycles; the parent pointer follows only on success,
    // so the upward walks always end.
    if (!zq_ModelTree().moveBranch(newParent->treeNode, treeNode))
        return false;
    parent = newParent;
    return true;
}

bool zq_Model::deleteParent(bool keepGlobal) {
    if (!enterTree())
        return false;
    if (!parent)
        return true;
    // Must run while parent is still set, since getInhMatrix() walks through it. If the frame is
    // refused, the model stays attached.
    if (keepGlobal && !takeFrame(*this, getInhMatrix()))
        return false;
    zq_Tree& tree = zq_ModelTree();
    tree.moveBranch(tree.getRoot(), treeNode);
    parent = nullptr;
    return true;
}

bool zq_Model::entryChild(zq_Model* child, bool keepGlobal) {
    if (!child)
        return true;
    return child->setParent(this, keepGlobal);
}

bool zq_Model::deleteChild(zq_Model* child, bool keepGlobal) {
    if (!child || child->parent != this)
        return false;
    child->deleteParent(keepGlobal);
    return true;
}

bool zq_Model::deleteChildren(bool keepGlobal) {
    // The next child is taken before each one leaves: a list of them would need memory, and the
    // destructor, which detaches the children, has none to ask for.
    bool all = true;
    for (zq_Model* child = foreachChild(); child;) {
        // Once detached, the child's parent is no longer this model and foreachChild(child) would
        // return null, ending the loop early.
        zq_Model* next = foreachChild(child);
        // The call stands left of && so that the remaining children are still detached after one
        // has failed.
        all = child->deleteParent(keepGlobal) && all;
        child = next;
    }
    return all;
}

zq_Model* zq_Model::foreachChild(const zq_Model* child) const {
    if (!inTree)
        return nullptr;
    if (!child)
        return modelOf(treeNode->getFirstChild());
    // A model that is not a child of this one gives null instead of leading into another parent's
    // list.
    if (child->parent != this || !child->inTree)
        return nullptr;
    return modelOf(child->treeNode->getNextSibling());
}

// The chains are composed walking up, one product per parent: a recursion down from the root
// would need a stack frame per parent, and chains of tens of thousands of models exist.
zq_Matrix zq_Model::getInhMatrix() const {
    zq_Matrix result = getMatrix();
    // Each parent multiplies from the left: for parent P and grandparent G the result is G * P *
    // M.
    for (const zq_Model* model = parent; model; model = model->parent)
        result = model->getMatrix() * result;
    return result;
}

zq_Matrix zq_Model::getInhInvMatrix() const {
    zq_Matrix result = getInvMatrix();
    // Inverses reverse the order, so each parent's inverse is appended on the right: M^-1 * P^-1 *
    // G^-1.
    for (const zq_Model* model = parent; model; model = model->parent)
        result *= model->getInvMatrix();
    return result;
}

zq_OrthoMatrix zq_Model::getInhBaseMatrix() const {
    zq_OrthoMatrix result = getBaseMatrix();
    for (const zq_Model* model = parent; model; model = model->parent)
        result = model->getBaseMatrix() * result;
    return result;
}

zq_OrthoMatrix zq_Model::getInhInvBaseMatrix() const {
    zq_OrthoMatrix result = getInvBaseMatrix();
    for (const zq_Model* model = parent; model; model = model->parent)
        result *= model->getInvBaseMatrix();
    return result;
}

// The argument is in the parent's coordinates, as the model's own position and directions are, so
// the walk starts at the parent and this model's matrix is not applied.
zq_Vector zq_Model::toGlobal(zq_HVector local) const {
    // Up the chain one matrix-vector product per parent: the same value as the composed
    // matrix applied once, without the matrix products.
    for (const zq_Model* model = parent; model; model = model->parent)
        local = model->getScaleMode() ? model->getMatrix() * local : model->getBaseMatrix() * local;
    return local.getVector();
}

zq_Vector zq_Model::getInhPosition() const {
    return toGlobal(zq_HVector(getPosition(), 1.0));
}

zq_Vector zq_Model::getInhVec() const {
    return toGlobal(zq_HVector(getVec(), 0.0));
}

zq_Vector zq_Model::getInhUpvec() const {
    return toGlobal(zq_HVector(getUpvec(), 0.0));
}

zq_Angle zq_Model::getInhAngle() const {
    if (!parent)
        return getAngle();
    // Angles cannot simply be added along the chain, so the global angle is recovered from the
    // composed line of sight and up direction.
    return recoverAngle(zq_HVector(getInhVec(), 0.0), zq_HVector(getInhUpvec(), 0.0));
}

// The local position and angle serve restore(); the global position is the start of the collision
// sweep. Scale is not saved, so restoring leaves it as it is.
void zq_Model::snapShot() {
    snapshotPosition = getPosition();
    snapshotGlobalPosition = getInhPosition();
    snapshotAngle = getAngle();
    hasSnapshot = true;
}

bool zq_Model::restore() {
    if (!hasSnapshot)
        return false;
    glAngle(snapshotAngle);
    glMoveTo(snapshotPosition.getVector());
    return true;
}

bool zq_Model::restore(double t) {
    // Written so that NaN fails too.
    if (!hasSnapshot || !(t >= 1e-8 && t <= 1.00000001))
        return false;
    zq_Quaternion saved;
    saved.setEuler(snapshotAngle);
    zq_Quaternion current;
    current.setEuler(getAngle());
    const zq_Angle between = slerp(saved, current, t).getEuler();
    // The current placement is read anew on each call, so repeated calls compound: saved x = 0 and
    // current x = 8 with t = 0.5 give 4, then 2.
    const zq_Vector place = (1.0 - t) * snapshotPosition.getVector() + t * getPosition();
    // Angle and position are both tried on a copy, so the model takes either both or neither.
    zq_MatrixAdmin trial = *this;
    if (!trial.glAngle(between) || !trial.glMoveTo(place))
        return false;
    static_cast<zq_MatrixAdmin&>(*this) = trial;
    return true;
}

void zq_Model::setBoundaryRadius(double radius) {
    if (radius > 0.0 && std::isfinite(radius))
        boundaryRadius = radius;
}

namespace {
zq_SphereBoundary sphereOf(const zq_Model& model, const zq_Vector& start, const zq_Vector& end) {
    zq_SphereBoundary sphere;
    sphere.setRadius(model.getBoundaryRadius());
    sphere.setStartPosition(start);
    sphere.setEndPosition(end);
    return sphere;
}

// The sweep is a straight line between the two global positions, whatever path the model really
// took. The radius is used as set, without any inherited scale.
zq_SphereBoundary movingSphereOf(const zq_Model& model) {
    return sphereOf(model, model.getSnapShotGlobalPosition(), model.getInhPosition());
}
} // namespace

bool zq_Model::isInter(const zq_Model* other) const {
    if (!other)
        return false;
    return sphereOf(*this, getInhPosition(), zq_Vector())
        .isInter(sphereOf(*other, other->getInhPosition(), zq_Vector()));
}

bool zq_Model::isCollision(const zq_Model* other) const {
    if (!other || !hasSnapshot || !other->hasSnapshot)
        return false;
    return movingSphereOf(*this).isCollision(movingSphereOf(*other));
}

// A null model also gives 0, the same value as contact at the snapshots, so callers that must tell
// them apart should check for null and hasSnapShot() first.
double zq_Model::collisionTime(const zq_Model* other) const {
    if (!other || !hasSnapshot || !other->hasSnapshot)
        return 0.0;
    return movingSphereOf(*this).collisionTime(movingSphereOf(*other));
}
