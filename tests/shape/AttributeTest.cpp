/*
 * Runs one set of typed tests over the six key and value pairings of zq_Attribute, then tests what
 * the maps have in common: the store, the copying of strings, the check of doubles and clearing.
 * The macro turns each pairing into a struct of static functions, so a test body can call the
 * matching setter, getter, query and deletion without knowing the types. Results are read back
 * through the same public calls, and through getAttributeStore where the raw key and value arrays
 * matter. ReportCapture collects the error reports, and FailingAllocation makes a chosen
 * allocation fail inside a small block.
 */
#include "shape/Attribute.h"

#include "tests/support/FailingAllocation.h"
#include "tests/support/HostileValues.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// One of the six maps: its operations, two valid keys, an invalid one and two values.
#define ZQ_ATTRIBUTE_MAP(Name, XY, KeyType, ValueType, member, validKey, otherValidKey, invalid,   \
                         firstValue, secondValue)                                                  \
    struct Name {                                                                                  \
        using Key = KeyType;                                                                       \
        using Value = ValueType;                                                                   \
        static constexpr const char* setter = "setAttr" #XY;                                       \
        static Key key() { return validKey; }                                                      \
        static Key otherKey() { return otherValidKey; }                                            \
        static Key invalidKey() { return invalid; }                                                \
        static Key deletedKey() { return invalid; }                                                \
        static Value first() { return firstValue; }                                                \
        static Value second() { return secondValue; }                                              \
        static bool set(zq_Attribute& a, const Key& k, const Value& v) {                           \
            return a.setAttr##XY(k, v);                                                            \
        }                                                                                          \
        static Value get(const zq_Attribute& a, const Key& k) { return a.getAttr##XY(k); }         \
        static bool exist(const zq_Attribute& a, const Key& k) { return a.existAttr##XY(k); }      \
        static bool remove(zq_Attribute& a, const Key& k) { return a.deleteAttr##XY(k); }          \
        static const zq_AttributeMap<Key, Value>& map(const zq_AttributeStore& s) {                \
            return s.member;                                                                       \
        }                                                                                          \
    };

// IntInt has 4 as its other key while the two rows below have 0, so key 0 must be taken as valid.
// The invalid key, -1 or the empty string, is also the mark that a deleted slot carries, which is
// why invalidKey and deletedKey return the same value.
ZQ_ATTRIBUTE_MAP(IntInt, II, std::int32_t, std::int32_t, intInt, 3, 4, -1, 7, 9)
ZQ_ATTRIBUTE_MAP(IntDouble, ID, std::int32_t, double, intDouble, 3, 0, -1, 0.5, 2.5)
ZQ_ATTRIBUTE_MAP(IntString, IS, std::int32_t, std::string, intString, 3, 0, -1, "one", "two")
ZQ_ATTRIBUTE_MAP(StringInt, SI, std::string, std::int32_t, stringInt, "k", "other", "", 7, 9)
ZQ_ATTRIBUTE_MAP(StringDouble, SD, std::string, double, stringDouble, "k", "other", "", 0.5, 2.5)
ZQ_ATTRIBUTE_MAP(StringString, SS, std::string, std::string, stringString, "k", "other", "", "one",
                 "two")
#undef ZQ_ATTRIBUTE_MAP

struct MapName {
    // Cuts the seven letters of "setAttr" off the setter's name, so setAttrII gives II. The index
    // that GoogleTest passes is not needed.
    template <typename Map> static std::string GetName(int) {
        return std::string(Map::setter).substr(7);
    }
};

} // namespace

template <typename Map> class AttributeMap : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so a test starts without a store.
    zq_Attribute attributes;
};

using Maps = ::testing::Types<IntInt, IntDouble, IntString, StringInt, StringDouble, StringString>;
// With MapName a failing test reads AttributeMap/SI instead of showing a bare type index.
TYPED_TEST_SUITE(AttributeMap, Maps, MapName);

TYPED_TEST(AttributeMap, SetAppendsANewKeyAndReplacesAPresentOne) {
    using Map = TypeParam;
    // False does not mean failure here: the setter returns true when it replaced a value and false
    // when it appended one. A refused pair gives false as well, so a caller needs the exist query
    // or the error report to tell the two apart.
    EXPECT_FALSE(Map::set(this->attributes, Map::key(), Map::first()));
    EXPECT_TRUE(Map::exist(this->attributes, Map::key()));
    EXPECT_EQ(Map::get(this->attributes, Map::key()), Map::first());
    EXPECT_TRUE(Map::set(this->attributes, Map::key(), Map::second()));
    EXPECT_EQ(Map::get(this->attributes, Map::key()), Map::second());
    EXPECT_FALSE(Map::exist(this->attributes, Map::otherKey()));
    // An absent key yields the default of the value type: 0, 0.0 or an empty string. A stored
    // default looks the same, and existAttr is what separates them.
    EXPECT_EQ(Map::get(this->attributes, Map::otherKey()), typename Map::Value());
}

TYPED_TEST(AttributeMap, DeletedKeyIsGoneAndASetAppendsAgain) {
    using Map = TypeParam;
    Map::set(this->attributes, Map::key(), Map::first());
    Map::set(this->attributes, Map::otherKey(), Map::second());
    EXPECT_TRUE(Map::remove(this->attributes, Map::key()));
    EXPECT_FALSE(Map::exist(this->attributes, Map::key()));
    EXPECT_EQ(Map::get(this->attributes, Map::key()), typename Map::Value());
    // The slot is still in the array, but its key was overwritten, so a second deletion finds
    // nothing.
    EXPECT_FALSE(Map::remove(this->attributes, Map::key()));
    // The deleted slot holds exactly this key, so a plain search would match it; the lookup has to
    // turn this key down.
    EXPECT_FALSE(Map::exist(this->attributes, Map::deletedKey())) << "a deleted slot never answers";
    EXPECT_EQ(Map::get(this->attributes, Map::otherKey()), Map::second());

    // Back to false: after its deletion the key counts as new.
    EXPECT_FALSE(Map::set(this->attributes, Map::key(), Map::second()));
    EXPECT_EQ(Map::get(this->attributes, Map::key()), Map::second());
    const auto& map = Map::map(*this->attributes.getAttributeStore());
    // Slot 0 carries the deleted mark, slot 1 the other key and slot 2 the key appended again. A
    // deletion does not shift the remaining pairs.
    ASSERT_EQ(map.keys.size(), 3u) << "the deleted slot is not reused";
    EXPECT_EQ(map.keys[0], Map::deletedKey());
}

TYPED_TEST(AttributeMap, InvalidKeyIsReportedAndStoresNothing) {
    using Map = TypeParam;
    ReportCapture capture;
    EXPECT_FALSE(Map::set(this->attributes, Map::invalidKey(), Map::first()));
    // The report numbers tell the refusals apart: 1 for the key, 2 for memory, 3 for the value.
    EXPECT_TRUE(reportedOnce(capture, "zq_Attribute", Map::setter, 1, "Key Value Error."));
    const zq_AttributeStore* store = this->attributes.getAttributeStore();
    ASSERT_NE(store, nullptr) << "the store is created before the key is checked";
    EXPECT_TRUE(Map::map(*store).keys.empty());
    EXPECT_FALSE(Map::exist(this->attributes, Map::invalidKey()));
    EXPECT_FALSE(Map::remove(this->attributes, Map::invalidKey()));
}

// The key and value arrays grow one after the other: whichever finds no memory, the pair is
// refused whole and the arrays stay parallel.
TYPED_TEST(AttributeMap, PairWithoutMemoryIsReportedAndLeavesTheArraysParallel) {
    using Map = TypeParam;
    // Fails allocation 0 of the second set, then 1 and so on, until a round in which nothing was
    // refused. The number of allocations therefore need not be known, and it may differ between
    // the maps.
    for (long failing = 0;; ++failing) {
        zq_Attribute fresh;
        // The first pair goes in before the failure is armed, so the store exists and the failing
        // call has something it could damage.
        Map::set(fresh, Map::key(), Map::first());
        ReportCapture capture;
        // Declared outside the block because the failure object is gone once the block ends; the
        // checks below may allocate too and must run with memory available.
        bool refused;
        {
            const auto failure = FailingAllocation::at(failing);
            Map::set(fresh, Map::otherKey(), Map::second());
            refused = failure.refused();
        }
        const auto& map = Map::map(*fresh.getAttributeStore());
        // Checked in the last, successful round as well as in the refused ones.
        EXPECT_EQ(map.keys.size(), map.values.size());
        if (!refused) {
            EXPECT_EQ(Map::get(fresh, Map::otherKey()), Map::second());
            break;
        }
        EXPECT_TRUE(
            reportedOnce(capture, "zq_Attribute", Map::setter, 2, "Memory Allocation Error."));
        EXPECT_FALSE(Map::exist(fresh, Map::otherKey()));
        // The pair stored earlier survives the refused growth.
        EXPECT_EQ(Map::get(fresh, Map::key()), Map::first());
    }
}

TYPED_TEST(AttributeMap, QueriesWithoutStoreAnswerEmptyAndCreateNothing) {
    using Map = TypeParam;
    ReportCapture capture;
    EXPECT_EQ(Map::get(this->attributes, Map::key()), typename Map::Value());
    EXPECT_FALSE(Map::exist(this->attributes, Map::key()));
    EXPECT_FALSE(Map::remove(this->attributes, Map::key()));
    // The store appears with the first set; a null pointer here shows that the three queries did
    // not create it.
    EXPECT_EQ(this->attributes.getAttributeStore(), nullptr);
    EXPECT_TRUE(capture.empty());
}

TEST(Attribute, StoreOrStringCopyWithoutMemoryIsReported) {
    zq_Attribute attributes;
    ReportCapture capture;
    {
        // Allocation 0 belongs to the creation of the store, which is why the pointer below is
        // still null.
        const auto failure = FailingAllocation::at(0);
        EXPECT_FALSE(attributes.setAttrID(1, 2.0));
    }
    EXPECT_TRUE(reportedOnce(capture, "zq_Attribute", "setAttrID", 2, "Memory Allocation Error."));
    EXPECT_EQ(attributes.getAttributeStore(), nullptr);

    const std::string longText(100, 't'); // beyond any short-string buffer
    attributes.setAttrSS("k", longText);
    // A marker: it tells an empty string returned by the getter from an assignment that did not
    // take place.
    std::string copy = "unchanged";
    {
        const auto failure = FailingAllocation::at(0);
        copy = attributes.getAttrSS("k"); // moved into place: only the copy allocates
    }
    EXPECT_EQ(copy, "");
    // The record of setAttrID is still in this capture, so the getter's is the second and last.
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records().back().methodName, "getAttrSS");
    EXPECT_EQ(attributes.getAttrSS("k"), longText);
}

// A NaN could never be found equal to itself again; an infinity means nothing as user data.
TEST(Attribute, DoubleValuesThatAreNotFiniteAreReportedAndKeepThePreviousValue) {
    zq_Attribute attributes;
    attributes.setAttrID(3, 1.5);
    attributes.setAttrSD("k", 1.5);
    for (const double value : {notANumber, infinity, -infinity}) {
        // New in each pass, so the first check sees the one report for this value.
        ReportCapture capture;
        EXPECT_FALSE(attributes.setAttrID(3, value));
        EXPECT_TRUE(
            reportedOnce(capture, "zq_Attribute", "setAttrID", 3, "Attribute Value Error."));
        EXPECT_FALSE(attributes.setAttrID(4, value));
        EXPECT_FALSE(attributes.existAttrID(4)) << "nothing appended for a new key";
        // A second capture, opened after the int calls so that their reports do not count for the
        // string map.
        ReportCapture stringCapture;
        EXPECT_FALSE(attributes.setAttrSD("k", value));
        EXPECT_TRUE(
            reportedOnce(stringCapture, "zq_Attribute", "setAttrSD", 3, "Attribute Value Error."));
    }
    EXPECT_EQ(attributes.getAttrID(3), 1.5);
    EXPECT_EQ(attributes.getAttrSD("k"), 1.5);
    // One entry after three passes: key 4 left no value behind.
    EXPECT_EQ(attributes.getAttributeStore()->intDouble.values.size(), 1u);
    // True, since 1.5 is replaced. The limit is that of double and not of float, for -1e308 lies
    // far outside the float range.
    EXPECT_TRUE(attributes.setAttrID(3, -1e308)) << "any finite value is taken";
    EXPECT_EQ(attributes.getAttrID(3), -1e308);

    ReportCapture capture;
    EXPECT_FALSE(attributes.setAttrSD("", notANumber));
    EXPECT_TRUE(reportedOnce(capture, "zq_Attribute", "setAttrSD", 1, "Key Value Error."))
        << "the key is checked first";
}

TEST(Attribute, MapsAreIndependent) {
    zq_Attribute attributes;
    // Key 3 goes into two of the int maps and "k" into two of the string maps, each with its own
    // value; the third map of either kind must not see it.
    attributes.setAttrII(3, 7);
    attributes.setAttrID(3, 1.5);
    attributes.setAttrSI("k", 1);
    attributes.setAttrSS("k", "v");
    EXPECT_EQ(attributes.getAttrII(3), 7);
    EXPECT_EQ(attributes.getAttrID(3), 1.5);
    EXPECT_FALSE(attributes.existAttrIS(3));
    EXPECT_EQ(attributes.getAttrSI("k"), 1);
    EXPECT_FALSE(attributes.existAttrSD("k"));
    EXPECT_EQ(attributes.getAttrSS("k"), "v");
}

TEST(Attribute, ClearEmptiesEveryMapAndKeepsTheStore) {
    zq_Attribute attributes;
    attributes.setAttrII(1, 1);
    attributes.setAttrSD("k", 2.0);
    attributes.setAttrSS("k", "v");
    // The address is compared after clearing and then read through: a pointer obtained earlier
    // still leads to the store, whose arrays are now empty.
    const zq_AttributeStore* store = attributes.getAttributeStore();
    ReportCapture capture;
    attributes.clearAttributes();
    EXPECT_TRUE(capture.empty());
    EXPECT_EQ(attributes.getAttributeStore(), store);
    EXPECT_FALSE(attributes.existAttrII(1));
    EXPECT_FALSE(attributes.existAttrSD("k"));
    EXPECT_TRUE(store->stringString.keys.empty());
    EXPECT_FALSE(attributes.setAttrII(1, 5)) << "a cleared map appends";
    EXPECT_EQ(attributes.getAttrII(1), 5);
}
