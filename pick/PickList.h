#pragma once

#include "math/Vector.h"
#include "shape/BaseObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class zq_DisplayLink;
class zq_Model;
class zq_View;

// One model under a pick region: its nearest face there, that face's ID in the shape, the
// window depth of its nearest point (0 at the near plane, 1 at the far plane, as zq_View gives
// it) and that point in world coordinates.
struct zq_PickResult {
    zq_Model* model = nullptr;
    double depth = 0.0;
    std::int32_t face = -1;
    zq_Vector point;
};

// The models under a square region of the window, nearest first. A pick casts the region's
// pyramid through the view: it tests each model's bounding sphere, then the faces the renderer
// would draw of it (front, back or both as its draw mode says), clipped to the region and the
// view volume, so that what is hit is what is seen there whether or not it is covered.
//
// Only models with pick mode on take part, from the display link's model and overlay lists,
// with indexed face sets (plain or textured) drawn as faces or textures (material mode 0 does
// not keep a model out).
class zq_PickList : public zq_BaseObject {
public:
    zq_PickList();
    virtual ~zq_PickList() = default;

    // Replaces the results with the models under the region of pixelSize x pixelSize pixels
    // centred on the window position (x, y). A region outside the window finds nothing. False,
    // with an empty list, for a view that has not drawn, a pixel size below 1 or non-finite
    // coordinates (both reported), or too little memory (reported).
    bool pick(const zq_View& view, const zq_DisplayLink& link, double x, double y, int pixelSize);

    std::size_t size() const { return results.size(); }
    bool empty() const { return results.empty(); }
    // Null past the end.
    const zq_PickResult* get(std::size_t index) const;
    const zq_PickResult* nearest() const { return get(0); }
    const std::vector<zq_PickResult>& getResults() const { return results; }
    void clear() { results.clear(); }

private:
    std::vector<zq_PickResult> results;
};
