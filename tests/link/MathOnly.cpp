// A program of vectors, matrices and models only: it must build and run against the core
// unit alone, without any window, graphics, sound or image file library.
#include "math/Matrix.h"
#include "math/Vector.h"
#include "model/Model.h"

#include <cstdio>

int main() {
    zq_Model parent;
    zq_Model child;
    child.setParent(&parent);
    parent.glMoveTo(1, 2, 3);
    child.glMoveTo(zq_Vector(1, 0, 0));
    const zq_Vector at = child.getInhPosition();
    std::printf("%g %g %g\n", at.x, at.y, at.z);
    return at == zq_Vector(2, 2, 3) ? 0 : 1;
}
