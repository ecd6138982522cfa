/*
 * Replaces the inherited type tag and sets opaque background colours from three components.
 */
#include "scene/Scene.h"

zq_Scene::zq_Scene() {
    setObjectType(ZQ_TYPE_SCENE);
}

void zq_Scene::setBackgroundColor(float red, float green, float blue) {
    backgroundColor.init(red, green, blue, 1.0f);
}
