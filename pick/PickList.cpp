#include "pick/PickList.h"

#include "model/Model.h"
#include "pick/View.h"
#include "scene/DisplayLink.h"
#include "shape/IndexFaceSet.h"
#include "window/Report.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The face set classes there are (other tags of the family name no class of this toolkit, so a
// shape carrying one cannot be read as a face set).
bool isFaceSetTag(int tag) {
    return tag == ZQ_TYPE_INDEXFACESET || tag == ZQ_TYPE_TEXTUREFACESET;
}

// A plane in clip coordinates: the points c with dot(plane, c) >= 0 are inside.
struct ClipPlane {
    double a[4];

    double at(const double (&c)[4]) const {
        return a[0] * c[0] + a[1] * c[1] + a[2] * c[2] + a[3] * c[3];
    }
};

// A corner of a face being clipped: its clip coordinates and where it lies in the shape.
struct Corner {
    double clip[4];
    zq_Vector local;
};

// A triangle clipped by six planes has at most nine corners.
constexpr int maximumCorners = 12;

// Sutherland and Hodgman's clipping of a convex polygon by one plane; the new corners go to
// `out`, their number is returned.
int clipBy(const ClipPlane& plane, const Corner* in, int count, Corner* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const double da = plane.at(a.clip);
        const double db = plane.at(b.clip);
        if (da >= 0)
            out[written++] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            Corner& cut = out[written++];
            for (int k = 0; k < 4; ++k)
                cut.clip[k] = a.clip[k] + t * (b.clip[k] - a.clip[k]);
            cut.local = a.local + t * (b.local - a.local);
        }
    }
    return written;
}

// The pick region's pyramid: the region's four sides, then the near and far planes.
struct Region {
    ClipPlane planes[6];
};

Region regionOf(double left, double right, double bottom, double top) {
    return {{{{1, 0, 0, -left}},
             {{-1, 0, 0, right}},
             {{0, 1, 0, -bottom}},
             {{0, -1, 0, top}},
             {{0, 0, 1, 1}},
             {{0, 0, -1, 1}}}};
}

// Which sides of a face the model's draw mode draws, as the face drawer culls them.
struct Sides {
    bool front = false;
    bool back = false;
};

Sides drawnSides(const zq_Model& model) {
    const std::int32_t mode = model.getDrawMode();
    const bool texture = model.getShape()->getObjectType() == ZQ_TYPE_TEXTUREFACESET;
    if (!(mode & zq_DrawFaces) && !(texture && (mode & zq_DrawTexture)))
        return {};
    if (mode & zq_DrawBothFaces)
        return {true, true};
    if (mode & zq_DrawBackFaces)
        return {false, true};
    return {true, false};
}

// The model's transform through its parents, scales included, as the renderer applies it.
zq_Matrix worldMatrix(const zq_Model& model) {
    zq_Matrix world;
    for (const zq_Model* link = &model; link; link = link->getParent())
        world = link->getMatrix() * world;
    return world;
}

// The largest factor by which the matrix stretches a length.
double largestStretch(const zq_Matrix& m) {
    double largest = 0;
    for (int column = 0; column < 3; ++column)
        largest = std::max(largest,
                           std::sqrt(m.m[column] * m.m[column] + m.m[4 + column] * m.m[4 + column] +
                                     m.m[8 + column] * m.m[8 + column]));
    return largest;
}

struct Hit {
    double depth;
    std::int32_t face;
    zq_Vector local;
};

// The nearest point of the shape's drawn faces inside the region; false when none is.
bool nearestFace(const zq_IndexFaceSet& shape, const zq_Matrix& localToClip, const Region& region,
                 Sides sides, Hit& hit) {
    const int corners = shape.getCornerCount();
    if (corners == 0)
        return false;
    const auto& positions = shape.getPositions();
    const auto& indices = shape.getFaceIndices();
    const int faceCount = shape.getFaceCount();
    bool found = false;
    const double* m = localToClip.m;
    const auto toCorner = [&](std::int32_t vertex, Corner& corner) {
        const zq_FVector& p = positions[static_cast<std::size_t>(vertex)];
        corner.local = zq_Vector(p);
        for (int row = 0; row < 4; ++row)
            corner.clip[row] =
                m[4 * row] * p.x + m[4 * row + 1] * p.y + m[4 * row + 2] * p.z + m[4 * row + 3];
    };
    for (int face = 0; face < faceCount; ++face) {
        const std::int32_t* ids = &indices[static_cast<std::size_t>(face) * corners];
        // Quadrilaterals as two triangles sharing the first corner.
        for (int fan = 1; fan + 1 < corners; ++fan) {
            Corner buffers[2][maximumCorners];
            toCorner(ids[0], buffers[0][0]);
            toCorner(ids[fan], buffers[0][1]);
            toCorner(ids[fan + 1], buffers[0][2]);
            const Corner* t = buffers[0];
            // The sign of the homogeneous determinant is the winding OpenGL sees after
            // projection: counter-clockwise, the front side.
            const double winding =
                t[0].clip[0] * (t[1].clip[1] * t[2].clip[3] - t[2].clip[1] * t[1].clip[3]) -
                t[1].clip[0] * (t[0].clip[1] * t[2].clip[3] - t[2].clip[1] * t[0].clip[3]) +
                t[2].clip[0] * (t[0].clip[1] * t[1].clip[3] - t[1].clip[1] * t[0].clip[3]);
            if (!(winding > 0 ? sides.front : winding < 0 ? sides.back : false))
                continue;
            int count = 3;
            int current = 0;
            for (const ClipPlane& plane : region.planes) {
                count = clipBy(plane, buffers[current], count, buffers[1 - current]);
                current = 1 - current;
                if (count < 3)
                    break;
            }
            if (count < 3)
                continue;
            for (int i = 0; i < count; ++i) {
                const Corner& c = buffers[current][i];
                const double depth = (c.clip[2] / c.clip[3] + 1) * 0.5;
                if (std::isfinite(depth) && (!found || depth < hit.depth)) {
                    hit = {std::clamp(depth, 0.0, 1.0), face, c.local};
                    found = true;
                }
            }
        }
    }
    return found;
}

} // namespace

zq_PickList::zq_PickList() : zq_BaseObject(ZQ_TYPE_PICKLIST) {}

const zq_PickResult* zq_PickList::get(std::size_t index) const {
    return index < results.size() ? &results[index] : nullptr;
}

bool zq_PickList::pick(const zq_View& view, const zq_DisplayLink& link, double x, double y,
                       int pixelSize) {
    results.clear();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        zq_ReportError("zq_PickList", "pick", 1, "Coordinate Error.");
        return false;
    }
    if (pixelSize < 1) {
        zq_ReportError("zq_PickList", "pick", 2, "Pick Size Error.");
        return false;
    }
    if (!view.isValid())
        return false;
    // The region in OpenGL's window coordinates (y up, pixel edges at integers), cut to the
    // drawable, then in device coordinates.
    const double half = pixelSize / 2.0;
    const double centreX = x + 0.5;
    const double centreY = view.getHeight() - (y + 0.5);
    const double left = std::max(centreX - half, 0.0);
    const double right = std::min(centreX + half, static_cast<double>(view.getWidth()));
    const double bottom = std::max(centreY - half, 0.0);
    const double top = std::min(centreY + half, static_cast<double>(view.getHeight()));
    if (!(left < right && bottom < top))
        return true;
    const Region region =
        regionOf(2 * left / view.getWidth() - 1, 2 * right / view.getWidth() - 1,
                 2 * bottom / view.getHeight() - 1, 2 * top / view.getHeight() - 1);

    // The same planes in world coordinates, of unit normal, for the bounding spheres.
    ClipPlane worldPlanes[6];
    const double* c = view.getClipMatrix().m;
    for (int p = 0; p < 6; ++p) {
        const double* a = region.planes[p].a;
        for (int k = 0; k < 4; ++k)
            worldPlanes[p].a[k] =
                a[0] * c[k] + a[1] * c[4 + k] + a[2] * c[8 + k] + a[3] * c[12 + k];
        const double length =
            std::hypot(worldPlanes[p].a[0], worldPlanes[p].a[1], worldPlanes[p].a[2]);
        for (double& element : worldPlanes[p].a)
            element = length > 0 ? element / length : 0;
    }

    const auto consider = [&](zq_Model* model) {
        if (!model->getPickMode() || !model->getShape())
            return;
        const int tag = model->getShape()->getObjectType();
        if (!isFaceSetTag(tag))
            return;
        const Sides sides = drawnSides(*model);
        if (!sides.front && !sides.back)
            return;
        for (const zq_PickResult& earlier : results)
            if (earlier.model == model)
                return;
        const auto& shape = static_cast<const zq_IndexFaceSet&>(*model->getShape());
        zq_Vector centre;
        double radius = 0;
        if (!shape.getBoundingSphere(centre, radius))
            return;
        const zq_Matrix world = worldMatrix(*model);
        zq_Vector worldCentre = centre;
        worldCentre *= world;
        const double worldRadius = radius * largestStretch(world);
        for (const ClipPlane& plane : worldPlanes) {
            const double distance = plane.a[0] * worldCentre.x + plane.a[1] * worldCentre.y +
                                    plane.a[2] * worldCentre.z + plane.a[3];
            if (!(distance >= -worldRadius))
                return;
        }
        Hit hit{};
        if (!nearestFace(shape, view.getClipMatrix() * world, region, sides, hit))
            return;
        zq_Vector point = hit.local;
        point *= world;
        results.push_back({model, hit.depth, hit.face, point});
    };
    try {
        for (zq_Model* model : link.getModelList())
            consider(model);
        for (zq_Model* model : link.getOverlayList())
            consider(model);
    } catch (const std::bad_alloc&) {
        results.clear();
        zq_ReportError("zq_PickList", "pick", 3, "Memory Error.");
        return false;
    }
    // Equal depths keep the drawing order.
    std::stable_sort(
        results.begin(), results.end(),
        [](const zq_PickResult& a, const zq_PickResult& b) { return a.depth < b.depth; });
    return true;
}
