#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One key/value map kept as two parallel arrays in insertion order. A deleted entry keeps its
// slot with an impossible key (-1, or the empty string), so a later set of that key appends.
template <typename Key, typename Value> struct zq_AttributeMap {
    std::vector<Key> keys;
    std::vector<Value> values;
};

// The six maps a shape's user data lives in.
class zq_AttributeStore {
public:
    virtual ~zq_AttributeStore() = default;

    // Empties all six maps and gives their memory back.
    void clear();

    zq_AttributeMap<std::int32_t, std::int32_t> intInt;
    zq_AttributeMap<std::int32_t, double> intDouble;
    zq_AttributeMap<std::int32_t, std::string> intString;
    zq_AttributeMap<std::string, std::int32_t> stringInt;
    zq_AttributeMap<std::string, double> stringDouble;
    zq_AttributeMap<std::string, std::string> stringString;
};

// User key/value data in six small maps: integer keys (0 or greater) or non-empty string keys,
// with integer, double or string values. The store is created on the first set.
class zq_Attribute {
public:
    zq_Attribute() = default;
    virtual ~zq_Attribute() = default;

    // True when the key was present and its value was replaced, false when the pair was
    // appended. An invalid key is reported ("Key Value Error.", number 1, the setter's name as
    // method), stores nothing and gives false; so does a pair that does not fit in memory
    // ("Memory Allocation Error.", number 2), and a double value that is NaN or infinite
    // ("Attribute Value Error.", number 3).
    bool setAttrII(std::int32_t key, std::int32_t value);
    bool setAttrID(std::int32_t key, double value);
    bool setAttrIS(std::int32_t key, const std::string& value);
    bool setAttrSI(const std::string& key, std::int32_t value);
    bool setAttrSD(const std::string& key, double value);
    bool setAttrSS(const std::string& key, const std::string& value);

    // The value of the key; 0, 0.0 or the empty string when it is absent. Reports only a string
    // whose copy does not fit in memory ("Memory Allocation Error.", number 1; empty string).
    std::int32_t getAttrII(std::int32_t key) const;
    double getAttrID(std::int32_t key) const;
    std::string getAttrIS(std::int32_t key) const;
    std::int32_t getAttrSI(const std::string& key) const;
    double getAttrSD(const std::string& key) const;
    std::string getAttrSS(const std::string& key) const;

    bool existAttrII(std::int32_t key) const;
    bool existAttrID(std::int32_t key) const;
    bool existAttrIS(std::int32_t key) const;
    bool existAttrSI(const std::string& key) const;
    bool existAttrSD(const std::string& key) const;
    bool existAttrSS(const std::string& key) const;

    // True when the key was present and is now deleted.
    bool deleteAttrII(std::int32_t key);
    bool deleteAttrID(std::int32_t key);
    bool deleteAttrIS(std::int32_t key);
    bool deleteAttrSI(const std::string& key);
    bool deleteAttrSD(const std::string& key);
    bool deleteAttrSS(const std::string& key);

    // Empties every map; the store itself, if any, stays.
    void clearAttributes();

    // Null until the first set, even a refused one.
    const zq_AttributeStore* getAttributeStore() const { return store.get(); }

private:
    // Null, reported under the setter's name, when the store does not fit in memory.
    zq_AttributeStore* ensureStore(const char* methodName);

    std::unique_ptr<zq_AttributeStore> store;
};
