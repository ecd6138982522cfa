#include "model/Model.h"

#include "math/Quaternion.h"
#include "model/IDAdmin.h"
#include "model/SphereBoundary.h"
#include "shape/Shape.h"

#include <cstdio>
#include <vector>

namespace {

std::int32_t drawModeFor(zq_ObjectType type) {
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

zq_Model* modelOf(const zq_TreeData* node) {
    if (!node)
        return nullptr;
    auto* carried = static_cast<zq_ModelTreeObject*>(node->getObject());
    return carried ? carried->getModel() : nullptr;
}

void setColor(std::unique_ptr<zq_Color>& color, float red, float green, float blue) {
    if (!color)
        color = std::make_unique<zq_Color>();
    color->init(red, green, blue, 1.0f);
}

} // namespace

zq_Model::zq_Model(zq_Shape* newShape) : zq_MatrixAdmin(ZQ_TYPE_MODEL), id(zq_NextModelID()) {
    setShape(newShape);
}

zq_Model::~zq_Model() {
    pointColor.reset();
    lineColor.reset();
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
    while (model->parent && !model->materialSet)
        model = model->parent;
    return model->material;
}

void zq_Model::setLineColor(float red, float green, float blue) {
    setColor(lineColor, red, green, blue);
}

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
    setColor(pointColor, red, green, blue);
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

void zq_Model::setSize(double size) {
    if (size > 1e-8)
        pointSize = size;
}

void zq_Model::setWidth(double width) {
    if (width > 1e-8)
        lineWidth = width;
}

void zq_Model::enterTree() {
    if (inTree)
        return;
    zq_Tree& tree = zq_ModelTree();
    char name[16];
    std::snprintf(name, sizeof name, "m%u", static_cast<unsigned>(id));
    treeNode = tree.addNewChild(tree.getRoot(), name);
    tree.setObject(treeNode, new zq_ModelTreeObject(this), true);
    inTree = true;
}

bool zq_Model::setParent(zq_Model* newParent, bool keepGlobal) {
    enterTree();
    if (!newParent)
        return deleteParent(keepGlobal);
    if (parent)
        deleteParent(keepGlobal);
    newParent->enterTree();
    if (!zq_ModelTree().moveBranch(newParent->treeNode, treeNode))
        return false;
    parent = newParent;
    if (keepGlobal) {
        const zq_Matrix local = parent->getInhInvMatrix() * getMatrix();
        glMoveTo((local * zq_HVector(zq_Vector(0, 0, 0), 1.0)).getVector());
        glVec((local * zq_HVector(zq_Vector(0, 0, -1), 0.0)).getVector());
        glUpvec((local * zq_HVector(zq_Vector(0, 1, 0), 0.0)).getVector());
    }
    return true;
}

bool zq_Model::deleteParent(bool keepGlobal) {
    enterTree();
    if (!parent)
        return true;
    const zq_Matrix global = keepGlobal ? getInhMatrix() : zq_Matrix();
    zq_Tree& tree = zq_ModelTree();
    tree.moveBranch(tree.getRoot(), treeNode);
    if (keepGlobal) {
        glMoveTo((global * zq_HVector(zq_Vector(0, 0, 0), 1.0)).getVector());
        glVec((global * zq_HVector(zq_Vector(0, 0, -1), 0.0)).getVector());
        glUpvec((global * zq_HVector(zq_Vector(0, 1, 0), 0.0)).getVector());
    }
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
    std::vector<zq_Model*> children;
    for (zq_Model* child = foreachChild(); child; child = foreachChild(child))
        children.push_back(child);
    for (zq_Model* child : children)
        child->deleteParent(keepGlobal);
    return true;
}

zq_Model* zq_Model::foreachChild(const zq_Model* child) const {
    if (!inTree)
        return nullptr;
    if (!child)
        return modelOf(treeNode->getFirstChild());
    if (child->parent != this || !child->inTree)
        return nullptr;
    return modelOf(child->treeNode->getNextSibling());
}

zq_Matrix zq_Model::getInhMatrix() const {
    if (!parent)
        return getMatrix();
    return parent->getInhMatrix() * getMatrix();
}

zq_Matrix zq_Model::getInhInvMatrix() const {
    if (!parent)
        return getInvMatrix();
    return getInvMatrix() * parent->getInhInvMatrix();
}

zq_OrthoMatrix zq_Model::getInhBaseMatrix() const {
    if (!parent)
        return getBaseMatrix();
    return parent->getInhBaseMatrix() * getBaseMatrix();
}

zq_OrthoMatrix zq_Model::getInhInvBaseMatrix() const {
    if (!parent)
        return getInvBaseMatrix();
    return getInvBaseMatrix() * parent->getInhInvBaseMatrix();
}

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
    return recoverAngle(zq_HVector(getInhVec(), 0.0), zq_HVector(getInhUpvec(), 0.0));
}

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
    if (!hasSnapshot || t < 1e-8 || t > 1.00000001)
        return false;
    zq_Quaternion saved;
    saved.setEuler(snapshotAngle);
    zq_Quaternion current;
    current.setEuler(getAngle());
    const zq_Angle between = slerp(saved, current, t).getEuler();
    const zq_Vector place = (1.0 - t) * snapshotPosition.getVector() + t * getPosition();
    glAngle(between);
    glMoveTo(place);
    return true;
}

void zq_Model::setBoundaryRadius(double radius) {
    if (radius > 0.0)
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

double zq_Model::collisionTime(const zq_Model* other) const {
    if (!other || !hasSnapshot || !other->hasSnapshot)
        return 0.0;
    return movingSphereOf(*this).collisionTime(movingSphereOf(*other));
}
