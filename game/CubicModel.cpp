/*
 * Registers the member face set with the base model once; both builders then refill that same
 * object.
 */
#include "game/CubicModel.h"

zqut_CubicModel::zqut_CubicModel() {
    setShape(&shape);
    setSmoothMode(true);
}

void zqut_CubicModel::makeBlock(double width, double height, double depth) {
    shape.makeBlock(width, height, depth);
}

void zqut_CubicModel::makeSphere(std::int32_t division, double radius) {
    shape.makeSphere(division, radius);
}
