/*
 * Checks how a shape forwards colour and material calls to the palette attached to it, and how
 * those calls move the material mode: choosing a colour gives mode 1, storing a material gives
 * mode 2. PaletteShape supplies a palette of its own, while bare zq_Shape objects show the answers
 * when none is attached. The last case uses a minimal zq_ParserData subclass to pin what its
 * import and export calls return by default.
 */
#include "shape/Shape.h"

#include "shape/ParserData.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"

#include <gtest/gtest.h>

namespace {
zq_Material tinted(double red) {
    zq_Material material;
    material.setDiffuse(red, 0.0, 0.0);
    return material;
}

// A concrete shape the way every shape of the toolkit is built: owning and attaching its palette.
class PaletteShape : public zq_Shape {
public:
    // Members are constructed before this body runs, so the base receives the address of a live
    // palette.
    PaletteShape() { attachPalette(&palette); }
    zq_Palette palette;
};
} // namespace

TEST(Shape, NewShapeIsAGenericShapeWithoutMaterialMode) {
    const zq_Shape shape;
    EXPECT_EQ(shape.getObjectType(), ZQ_TYPE_SHAPE);
    EXPECT_EQ(shape.getMaterialMode(), 0);
    EXPECT_EQ(shape.getPalette(), nullptr);
    EXPECT_EQ(shape.getAttributeStore(), nullptr);
    EXPECT_EQ(zq_Shape(ZQ_TYPE_LINE).getObjectType(), ZQ_TYPE_LINE);
}

TEST(Shape, SetColorIDSelectsModeOneWithoutCheckingTheRange) {
    PaletteShape shape;
    shape.pushPalette(tinted(0.1));
    // One material is stored, so 0 is the only valid index. The 2 is taken over all the same, and
    // the mode goes from the 2 left by the push to 1.
    shape.setColorID(2);
    EXPECT_EQ(shape.getMaterialMode(), 1);
    EXPECT_EQ(shape.getColorID(), 2);
    EXPECT_EQ(shape.palette.getColorID(), 2);
}

TEST(Shape, PushAndSetPaletteSelectModeTwo) {
    PaletteShape shape;
    shape.pushPalette(tinted(0.1));
    EXPECT_EQ(shape.getMaterialMode(), 2);
    // Back to 0 first, so that the next check proves setPalette raises the mode by itself.
    shape.setMaterialMode(0);
    shape.setPalette(tinted(0.3), 2);
    EXPECT_EQ(shape.getMaterialMode(), 2);
    // The push filled slot 0 and setPalette wrote slot 2, so the palette grew to three and slot 1
    // holds a default material.
    ASSERT_EQ(shape.getPaletteSize(), 3);
    EXPECT_TRUE(shape.getMaterial(0) == tinted(0.1));
    EXPECT_TRUE(shape.getMaterial(1) == zq_Material());
    EXPECT_TRUE(shape.getMaterial(2) == tinted(0.3));
    EXPECT_EQ(&shape.getMaterialVector(), &shape.palette.getMaterials());
}

TEST(Shape, PaletteWithoutMemoryKeepsTheMaterialMode) {
    PaletteShape shape;
    shape.setColorID(0);
    {
        // Small requests still succeed under this 64 MiB limit; the block needed for the largest
        // index does not.
        const auto failure = FailingAllocation::above(64 << 20);
        EXPECT_FALSE(shape.setPalette(tinted(0.1), largestInt));
    }
    {
        const auto failure = FailingAllocation::at(0);
        EXPECT_FALSE(shape.pushPalette(tinted(0.1)));
    }
    EXPECT_EQ(shape.getMaterialMode(), 1);
    EXPECT_EQ(shape.getPaletteSize(), 0);
    EXPECT_FALSE(shape.setPalette(tinted(0.1), -1)); // nothing stored, but per-face all the same
    EXPECT_EQ(shape.getMaterialMode(), 2);
}

TEST(Shape, MaterialOutsideThePaletteIsTheFallback) {
    PaletteShape shape;
    shape.pushPalette(tinted(0.1));
    shape.pushPalette(tinted(0.2));
    // Comparing addresses proves that the shared fallback object itself comes back, not an equal
    // copy. With two materials stored, 2 is the first index past the end.
    EXPECT_EQ(&shape.getMaterial(5), &zq_FallbackMaterial());
    EXPECT_EQ(&shape.getMaterial(2), &zq_FallbackMaterial());
    EXPECT_EQ(&shape.getMaterial(-1), &zq_FallbackMaterial());
    EXPECT_EQ(&shape.getMaterial(1), &shape.palette.getMaterials()[1]);
}

TEST(Shape, ClearPaletteKeepsTheMaterialMode) {
    PaletteShape shape;
    shape.pushPalette(tinted(0.1));
    // The push left mode 2; choosing a colour makes it 1, the value that must survive the
    // clearing.
    shape.setColorID(0);
    shape.clearPalette();
    EXPECT_EQ(shape.getPaletteSize(), 0);
    EXPECT_EQ(shape.getColorID(), -1);
    EXPECT_EQ(shape.getMaterialMode(), 1);
}

TEST(Shape, ShapeWithoutPaletteAnswersAsEmptyAndIgnoresChanges) {
    zq_Shape shape;
    shape.setColorID(1);
    shape.pushPalette(tinted(0.1));
    shape.setPalette(tinted(0.1), 0);
    shape.clearPalette();
    EXPECT_EQ(shape.getMaterialMode(), 0);
    EXPECT_EQ(shape.getPaletteSize(), 0);
    EXPECT_EQ(shape.getColorID(), -1);
    EXPECT_EQ(&shape.getMaterial(0), &zq_FallbackMaterial());
    EXPECT_TRUE(shape.getMaterialVector().empty());
}

namespace {
class MinimalMesh : public zq_ParserData {
public:
    bool buildMesh(const std::vector<zq_Vector>*, const std::vector<std::vector<int>>*,
                   const std::vector<int>*, bool) override {
        return true;
    }
};
} // namespace

TEST(ParserData, IsAGenericShapeWhoseFileSlotsFail) {
    MinimalMesh mesh;
    // The call to buildMesh with two arguments needs this base reference: default arguments come
    // from the static type, and the override in MinimalMesh declares none.
    zq_ParserData& data = mesh;
    EXPECT_EQ(data.getObjectType(), ZQ_TYPE_SHAPE);
    data.resetData();
    EXPECT_FALSE(data.importSMF("a.smf", 0));
    EXPECT_FALSE(data.importVRML("a.wrl", 0));
    EXPECT_FALSE(data.importSTL("a.stl", 0));
    EXPECT_FALSE(data.importHRC("a.hrc", 0));
    EXPECT_FALSE(data.importRDS("a.rds", 0));
    EXPECT_FALSE(data.importDXF("a.dxf", 0));
    EXPECT_FALSE(data.importMQO("a.mqo", 0));
    EXPECT_FALSE(data.exportVRML("a.wrl", 0));
    EXPECT_FALSE(data.exportVRMLWithVertexData("a.wrl", 0));
    EXPECT_FALSE(data.exportSTL("a.stl", 0));
    EXPECT_FALSE(data.exportDXF("a.dxf", 0));
    EXPECT_TRUE(data.buildMesh(nullptr, nullptr));
}
