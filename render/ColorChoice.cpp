#include "render/internal/ColorChoice.h"

#include "model/Model.h"
#include "shape/Shape.h"

bool zq_IsIndexFaceSetTag(int tag) {
    // The texture face set is an indexed face set with a picture.
    return (tag >= 10 && tag <= 12) || (tag >= 14 && tag <= 16) || tag == ZQ_TYPE_TEXTUREFACESET;
}

const float* zq_ChooseLineColor(const zq_Model& model, const zq_Color* inherited) {
    const zq_Shape* shape = model.getShape();
    const int modelMode = model.getMaterialMode();
    const int shapeMode = shape ? shape->getMaterialMode() : 0;
    if (modelMode == 1 || (modelMode == 2 && shapeMode == 2))
        return inherited ? inherited->data() : model.getInhMaterial().getAmbient().data();
    if (modelMode == 2 && shapeMode == 1)
        return shape->getMaterial(0).getAmbient().data(); // the fallback for an empty palette
    return nullptr;
}
