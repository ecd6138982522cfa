#include "tests/model/StaticUser.h"

#include <gtest/gtest.h>

// The destructor half runs after main: the global user ends the process with a failure
// status when the tree, the allocators or the presets are gone by then.

TEST(StaticLifetime, ModelTreeWorksBeforeMain) {
    const StaticUserRecord& record = staticUserRecord();
    ASSERT_NE(record.node, nullptr);
    EXPECT_EQ(record.nodeCountBeforeMain, 2u);
    EXPECT_EQ(record.node->getParent(), zq_ModelTree().getRoot());
    EXPECT_TRUE(zq_ModelTree().contains(record.node));
}

TEST(StaticLifetime, IDAllocatorsWorkBeforeMain) {
    const StaticUserRecord& record = staticUserRecord();
    EXPECT_EQ(record.displayID, 1);
    EXPECT_EQ(record.audioID, 0);
    EXPECT_EQ(record.modelID, 1);
    EXPECT_TRUE(zq_DisplayIDAdmin().existID(1));
}

TEST(StaticLifetime, PresetsHoldDefaultsBeforeSetupAndTableValuesAfter) {
    const StaticUserRecord& record = staticUserRecord();
    EXPECT_TRUE(record.redBeforeSetup == zq_Material());
    EXPECT_TRUE(record.fallback == zq_Material());
    zq_SetupPresetMaterials();
    EXPECT_FLOAT_EQ(zqMaterial::Red().getDiffuse().getR(), 0.7f);
}
