#pragma once

#include "game/BoxCollider.h"
#include "model/Model.h"
#include "shape/IndexFaceSet.h"

#include <cstdint>

// A model that owns the face set it draws, smooth-shaded. Built empty: no shape made, no
// material, no parent.
class zqut_CubicModel : public zq_Model {
public:
    zqut_CubicModel();
    ~zqut_CubicModel() override = default;

    // Replaces the shape by an axis-aligned box centred on the model's origin.
    void makeBlock(double width, double height, double depth);
    // Replaces the shape by a sphere centred on the model's origin (see
    // zq_IndexFaceSet::makeSphere for the division); a collision radius is not set.
    void makeSphere(std::int32_t division, double radius);

    zq_IndexFaceSet shape;
};

// A sphere with the radius its collision tests use; 0 until set, whatever sphere is built.
class zqut_SphereModel : public zqut_CubicModel {
public:
    ~zqut_SphereModel() override = default;

    double radius = 0.0;
};

// A block with a box collider. The collider follows no model until told which one.
class zqut_BlockModel : public zqut_CubicModel {
public:
    ~zqut_BlockModel() override = default;

    zqut_BoxCollider collider;
};

// Kept apart for cones; it adds nothing to the cubic model yet.
class zqut_ConeModel : public zqut_CubicModel {
public:
    ~zqut_ConeModel() override = default;
};
