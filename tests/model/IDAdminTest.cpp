/*
 * Exercises an allocator of integer IDs: taking an ID, returning it, asking which are in use, and
 * starting again from another base. Most tests build a private allocator with a chosen base and
 * follow the numbers it hands out, so the order of calls in each is part of the check: returned
 * IDs come back last in, first out, before a new number is used. The process-wide allocators and
 * the model counter outlive a single test, so only their bases, identity and steps are checked.
 * Where a call should report an error, a ReportCapture is set up before it.
 */
#include "model/IDAdmin.h"

#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(IDAdmin, ReturnedIDsAreReusedLastReturnedFirst) {
    zq_IDAdmin ids(1);
    EXPECT_EQ(ids.getNewID(), 1);
    EXPECT_EQ(ids.getNewID(), 2);
    EXPECT_EQ(ids.getNewID(), 3);
    EXPECT_TRUE(ids.eraseID(2));
    EXPECT_TRUE(ids.eraseID(1));
    EXPECT_EQ(ids.getUsedNum(), 1);
    // The returned IDs form a stack, here 2 with 1 on top. Once both are taken again, counting
    // resumes at 4, one past the largest ever handed out.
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
// The test hands out 1 to 3 and returns 2, so 2 is inside the range but free, while 0 and 4 lie
// just outside it.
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
    // If the refused call had pushed 2 a second time, 2 would come out again here instead of 4.
    EXPECT_EQ(ids.getNewID(), 4);
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(IDAdmin, IDAdminRefusedErase, ::testing::ValuesIn(refusedErases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IDAdmin, ExistIDFollowsTakeAndReturn) {
    zq_IDAdmin ids(5);
    EXPECT_FALSE(ids.existID(5));
    ids.getNewID();
    ids.getNewID();
    EXPECT_TRUE(ids.existID(5));
    EXPECT_TRUE(ids.existID(6));
    // 4 and 7 are the direct neighbours of the IDs in use, 5 and 6.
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
    // With 3 and 2 returned, the answer has to step down past two free IDs to 1, not stay at the
    // highest ever handed out.
    ids.eraseID(3);
    ids.eraseID(2);
    EXPECT_EQ(ids.getMaxID(), 1);
    ids.eraseID(0);
    ids.eraseID(1);
    EXPECT_EQ(ids.getMaxID(), -1);
    EXPECT_EQ(ids.getUsedNum(), 0);
}

// Hundreds of IDs from a negative base, so that the marks span several words and the base's
// sign: each ID keeps its own mark, and the scan for the largest crosses words.
TEST(IDAdmin, ManyIDsKeepTheirOwnMarks) {
    constexpr std::int32_t base = -70;
    constexpr std::int32_t count = 300;
    zq_IDAdmin ids(base);
    for (std::int32_t i = 0; i < count; ++i)
        ASSERT_EQ(ids.getNewID(), base + i);
    // Returns every third ID from base + 1 on and everything from base + 120 up. That leaves 80 of
    // the IDs -70 to 49 in use, and 50 to 229 free.
    for (std::int32_t id = base; id < base + count; ++id)
        if ((id - base) % 3 == 1 || id >= base + 120) {
            ASSERT_TRUE(ids.eraseID(id)) << id;
        }
    std::int32_t used = 0;
    // Starts one below the range and ends one above it, at -71 and 230, which were never handed
    // out.
    for (std::int32_t id = base - 1; id <= base + count; ++id) {
        const bool expected = id >= base && id < base + 120 && (id - base) % 3 != 1;
        EXPECT_EQ(ids.existID(id), expected) << id;
        used += expected ? 1 : 0;
    }
    EXPECT_EQ(ids.getUsedNum(), used);
    // 119 % 3 is 2, so base + 119, which is 49, was kept.
    EXPECT_EQ(ids.getMaxID(), base + 119);
    EXPECT_EQ(ids.getNewID(), base + count - 1) << "the last returned comes back first";
    EXPECT_EQ(ids.getMaxID(), base + count - 1);
}

TEST(IDAdmin, ResetForgetsEveryIDAndTakesTheNewBase) {
    zq_IDAdmin ids(1);
    ids.getNewID();
    ids.getNewID();
    ids.eraseID(1);
    // At this point 2 is in use and 1 waits for reuse. If reset kept the waiting ID, the next one
    // taken would be 1 instead of 10.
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
    // The counter is shared by the whole process, so the test reads where it stands and checks
    // only the steps from there.
    const int first = zq_NextModelID();
    EXPECT_GE(first, 1);
    EXPECT_EQ(zq_NextModelID(), first + 1);
    EXPECT_EQ(zq_NextModelID(), first + 2);
}

// base - 1 answers "no ID", so the lowest integer cannot be a base: taken as the next one, with
// nothing read outside the marks.
TEST(IDAdmin, LowestIntegerAsBaseIsReportedAndRaisedByOne) {
    ReportCapture capture;
    zq_IDAdmin ids(smallestInt);
    EXPECT_TRUE(reportedOnce(capture, "zq_IDAdmin", "zq_IDAdmin", 1, "Base ID Error."));
    EXPECT_EQ(ids.getBase(), smallestInt + 1);
    EXPECT_EQ(ids.getMaxID(), smallestInt);
    EXPECT_EQ(ids.getUsedNum(), 0);
    // The distance from the base to largestInt does not fit in an int, so a plain signed
    // subtraction would overflow for the last value.
    for (const std::int32_t id : {smallestInt, smallestInt + 1, -1, 0, 1, largestInt}) {
        EXPECT_FALSE(ids.existID(id)) << id;
        EXPECT_FALSE(ids.eraseID(id)) << id;
    }
    EXPECT_EQ(ids.getNewID(), smallestInt + 1);
    EXPECT_TRUE(ids.existID(smallestInt + 1));
    EXPECT_FALSE(ids.existID(largestInt));
}

TEST(IDAdmin, ResetToTheLowestIntegerIsRefused) {
    zq_IDAdmin ids(3);
    ids.getNewID();
    ReportCapture capture;
    // Unlike the constructor, reset does not raise the base: it returns false and keeps the old
    // base with its IDs.
    EXPECT_FALSE(ids.reset(smallestInt));
    EXPECT_TRUE(reportedOnce(capture, "zq_IDAdmin", "reset", 1, "Base ID Error."));
    EXPECT_EQ(ids.getBase(), 3);
    EXPECT_TRUE(ids.existID(3));
    EXPECT_TRUE(ids.reset(smallestInt + 1));
    EXPECT_EQ(ids.getMaxID(), smallestInt);
}

TEST(IDAdmin, LargestIntegerIsTheLastIDHandedOut) {
    zq_IDAdmin ids(largestInt - 1);
    EXPECT_EQ(ids.getNewID(), largestInt - 1);
    EXPECT_EQ(ids.getNewID(), largestInt);
    {
        ReportCapture capture;
        EXPECT_EQ(ids.getNewID(), largestInt - 2); // base - 1: no ID
        EXPECT_TRUE(reportedOnce(capture, "zq_IDAdmin", "getNewID", 1, "ID Overflow Error."));
    }
    EXPECT_EQ(ids.getUsedNum(), 2);
    EXPECT_EQ(ids.getMaxID(), largestInt);
    ASSERT_TRUE(ids.eraseID(largestInt));
    EXPECT_EQ(ids.getMaxID(), largestInt - 1);
    // The overflow leaves the allocator usable: a returned ID can still be taken after counting
    // has reached its end.
    EXPECT_EQ(ids.getNewID(), largestInt);
}

// Display links and audio sources return their IDs from destructors, which cannot fail: only
// taking an ID may need memory.
TEST(IDAdmin, TakingAnIDWithoutMemoryIsRefusedAndReturningOneNeedsNone) {
    zq_IDAdmin ids(1);
    int refusals = 0;
    for (std::int32_t next = 1; next <= 200;) {
        ReportCapture capture;
        bool refused;
        std::int32_t id;
        {
            // The inner block ends the forced failure before the checks below, which may allocate
            // memory themselves.
            const auto failure = FailingAllocation::at(0); // whenever the marks must grow
            id = ids.getNewID();
            refused = failure.refused();
        }
        if (refused) {
            ++refusals;
            EXPECT_EQ(id, 0);
            EXPECT_TRUE(
                reportedOnce(capture, "zq_IDAdmin", "getNewID", 2, "Memory Allocation Error."));
            EXPECT_EQ(ids.getUsedNum(), next - 1);
            EXPECT_EQ(ids.getMaxID(), next - 1);
            // The retry has memory again and must yield the very ID that was refused, so a failed
            // call uses up no number.
            id = ids.getNewID();
        }
        ASSERT_EQ(id, next++);
    }
    // Shows that growth was needed repeatedly on the way to 200, not just for the first ID.
    EXPECT_GT(refusals, 3);
    {
        const auto failure = FailingAllocation::above(0);
        for (std::int32_t id = 1; id <= 200; ++id)
            ASSERT_TRUE(ids.eraseID(id)) << id;
        EXPECT_FALSE(failure.refused());
    }
    EXPECT_EQ(ids.getUsedNum(), 0);
    EXPECT_EQ(ids.getNewID(), 200);
}
