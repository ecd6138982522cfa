#pragma once

#include "shape/ObjectType.h"

// The root of most toolkit classes: one integer tag saying what the object is. Code decides
// what an object is by this tag, never by run-time type information.
class zq_BaseObject {
public:
    explicit zq_BaseObject(zq_ObjectType type = ZQ_TYPE_NONE) : objectType(type) {}

    void setObjectType(zq_ObjectType type) { objectType = type; }
    zq_ObjectType getObjectType() const { return objectType; }

private:
    zq_ObjectType objectType;
};
