#include "model/IDAdmin.h"

#include <gtest/gtest.h>

#include <vector>

TEST(IDAdmin, ReturnedIDsAreReusedLastReturnedFirst) {
    zq_IDAdmin ids(1);
    EXPECT_EQ(ids.getNewID(), 1);
    EXPECT_EQ(ids.getNewID(), 2);
    EXPECT_EQ(ids.getNewID(), 3);
    EXPECT_TRUE(ids.eraseID(2));
    EXPECT_TRUE(ids.eraseID(1));
    EXPECT_EQ(ids.getUsedNum(), 1);
    EXPECT_EQ(ids.getNewID(), 1);
    EXPECT_EQ(ids.getNewID(), 2);
    EXPECT_EQ(ids.getNewID(), 4);
    EXPECT_EQ(ids.getUsedNum(), 4);
}

namespace {
struct RefusedErase {
    const char* name;
    int id;
};
const RefusedErase refusedErases[] = {
    {"AlreadyReturned", 2}, {"BelowBase", 0}, {"AboveLargestHandedOut", 4}, {"Negative", -1}};
} // namespace

class IDAdminRefusedErase : public ::testing::TestWithParam<RefusedErase> {};

TEST_P(IDAdminRefusedErase, ReturnsFalseAndChangesNothing) {
    zq_IDAdmin ids(1);
    for (int i = 0; i < 3; ++i)
        ids.getNewID();
    ASSERT_TRUE(ids.eraseID(2));
    EXPECT_FALSE(ids.eraseID(GetParam().id));
    EXPECT_EQ(ids.getUsedNum(), 2);
    EXPECT_EQ(ids.getNewID(), 2) << "the free list is unchanged";
    EXPECT_EQ(ids.getNewID(), 4);
}

INSTANTIATE_TEST_SUITE_P(IDAdmin, IDAdminRefusedErase, ::testing::ValuesIn(refusedErases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IDAdmin, ExistIDFollowsTakeAndReturn) {
    zq_IDAdmin ids(5);
    EXPECT_FALSE(ids.existID(5));
    ids.getNewID();
    ids.getNewID();
    EXPECT_TRUE(ids.existID(5));
    EXPECT_TRUE(ids.existID(6));
    EXPECT_FALSE(ids.existID(4));
    EXPECT_FALSE(ids.existID(7));
    ids.eraseID(5);
    EXPECT_FALSE(ids.existID(5));
}

TEST(IDAdmin, MaxIDIsTheLargestInUse) {
    zq_IDAdmin ids(0);
    EXPECT_EQ(ids.getMaxID(), -1);
    for (int i = 0; i < 4; ++i)
        ids.getNewID();
    ids.eraseID(3);
    ids.eraseID(2);
    EXPECT_EQ(ids.getMaxID(), 1);
    ids.eraseID(0);
    ids.eraseID(1);
    EXPECT_EQ(ids.getMaxID(), -1);
    EXPECT_EQ(ids.getUsedNum(), 0);
}

TEST(IDAdmin, ResetForgetsEveryIDAndTakesTheNewBase) {
    zq_IDAdmin ids(1);
    ids.getNewID();
    ids.getNewID();
    ids.eraseID(1);
    ids.reset(10);
    EXPECT_EQ(ids.getBase(), 10);
    EXPECT_EQ(ids.getUsedNum(), 0);
    EXPECT_EQ(ids.getMaxID(), 9);
    EXPECT_FALSE(ids.existID(2));
    EXPECT_EQ(ids.getNewID(), 10);
}

TEST(IDAdmin, ProcessWideAllocatorsStartAtTheirBases) {
    zq_IDAdmin& display = zq_DisplayIDAdmin();
    zq_IDAdmin& audio = zq_AudioSourceIDAdmin();
    EXPECT_EQ(display.getBase(), 1);
    EXPECT_EQ(audio.getBase(), 0);
    EXPECT_NE(&display, &audio);
    EXPECT_EQ(&zq_DisplayIDAdmin(), &display);
}

TEST(IDAdmin, ModelIDsCountUpAndAreNeverReused) {
    const int first = zq_NextModelID();
    EXPECT_GE(first, 1);
    EXPECT_EQ(zq_NextModelID(), first + 1);
    EXPECT_EQ(zq_NextModelID(), first + 2);
}
