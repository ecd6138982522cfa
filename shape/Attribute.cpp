/*
 * Stores user attributes in six maps, one for each pairing of key and value type, through one set
 * of templates. The public methods only choose a map and pass their own name along for error
 * reports. Setters create the shared store when it is missing, whereas reading, testing and
 * deleting treat a missing store as empty. Every lookup goes through findEntry, a linear scan over
 * the keys, and the index it finds is used for both arrays of the map, so keys and values must
 * stay equally long and in the same order.
 */
#include "shape/Attribute.h"

#include "window/Report.h"

#include <cmath>
#include <cstddef>
#include <new>

namespace {

// The error numbers of running out of memory and of a double that is not finite: 1 is a
// setter's invalid key.
constexpr int outOfMemory = 2;
constexpr int notFinite = 3;

// The number is a parameter because setters report a shortage as 2 and getters as 1.
void reportOutOfMemory(const char* methodName, int number) {
    zq_ReportError("zq_Attribute", methodName, number, "Memory Allocation Error.");
}

// Must stay a key that isValidKey rejects, or deleted slots would be found again.
constexpr std::int32_t deletedIntKey = -1;

bool isValidKey(std::int32_t key) {
    return key >= 0;
}
bool isValidKey(const std::string& key) {
    return !key.empty();
}

// A NaN never compares equal, so it could not even be told apart from itself later; like an
// infinity it carries nothing a user could mean.
bool isValidValue(double value) {
    return std::isfinite(value);
}
// Integers and strings land here; a double prefers the exact non-template overload above, which
// does the finite test.
template <typename Value> bool isValidValue(const Value&) {
    return true;
}

// Both overloads write a key that no setter accepts, which is what tells a deleted slot from a
// live one.
void markDeleted(std::int32_t& key) {
    key = deletedIntKey;
}
void markDeleted(std::string& key) {
    key.clear();
}

// Index of the first live entry with that key, or -1. Deleted slots never match: their
// keys are invalid.
template <typename Key, typename Value>
std::ptrdiff_t findEntry(const zq_AttributeMap<Key, Value>& map, const Key& key) {
    // Without this test, looking up -1 or an empty string would match a deleted slot.
    if (!isValidKey(key))
        return -1;
    // Deleted slots are scanned as well, so repeated deleting and setting makes lookups slower
    // until the map is cleared.
    for (std::size_t i = 0; i < map.keys.size(); ++i) {
        if (map.keys[i] == key)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// Replaces the value of a live key or appends a new pair. Starting empty, setting 5 to 10 appends
// and gives false, and setting 5 to 20 replaces and gives true. After deleting 5 the keys are
// {-1}; setting 5 to 30 then gives keys {-1, 5}, values {20, 30} and false.
template <typename Key, typename Value>
bool setEntry(zq_AttributeMap<Key, Value>& map, const Key& key, const Value& value,
              const char* methodName) {
    if (!isValidKey(key)) {
        zq_ReportError("zq_Attribute", methodName, 1, "Key Value Error.");
        return false;
    }
    if (!isValidValue(value)) {
        zq_ReportError("zq_Attribute", methodName, notFinite, "Attribute Value Error.");
        return false;
    }
    // Appending only after this search fails keeps at most one live entry per key.
    const std::ptrdiff_t index = findEntry(map, key);
    try {
        if (index >= 0) {
            map.values[static_cast<std::size_t>(index)] = value; // unchanged if it throws
            return true;
        }
        // If this push itself throws, neither array has changed, so only a failure of the second
        // push needs undoing.
        map.keys.push_back(key);
        try {
            map.values.push_back(value);
        } catch (const std::bad_alloc&) {
            map.keys.pop_back(); // the two arrays stay parallel
            throw;
        }
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(methodName, outOfMemory);
    }
    // Reached after a successful append as well as after a memory shortage; the result alone does
    // not tell them apart.
    return false;
}

// Strings are handed out as copies, which need memory of their own.
template <typename Key, typename Value>
Value getEntry(const zq_AttributeStore* store,
               zq_AttributeMap<Key, Value> zq_AttributeStore::*member, const Key& key,
               const char* methodName) {
    if (!store)
        return Value();
    const zq_AttributeMap<Key, Value>& map = store->*member;
    const std::ptrdiff_t index = findEntry(map, key);
    if (index < 0)
        return Value();
    try {
        // The copy into the result is made inside the try block, so a string that cannot be copied
        // is caught here.
        return map.values[static_cast<std::size_t>(index)];
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(methodName, 1);
        return Value();
    }
}

// Tells a stored 0 or empty string from an absent key, which the getters return alike.
template <typename Key, typename Value>
bool hasEntry(const zq_AttributeStore* store,
              zq_AttributeMap<Key, Value> zq_AttributeStore::*member, const Key& key) {
    return store && findEntry(store->*member, key) >= 0;
}

template <typename Key, typename Value>
bool eraseEntry(zq_AttributeStore* store, zq_AttributeMap<Key, Value> zq_AttributeStore::*member,
                const Key& key) {
    if (!store)
        return false;
    zq_AttributeMap<Key, Value>& map = store->*member;
    const std::ptrdiff_t index = findEntry(map, key);
    if (index < 0)
        return false;
    // Only the key is overwritten: the other entries keep their indices, and the old value
    // occupies its slot until the map is released.
    markDeleted(map.keys[static_cast<std::size_t>(index)]);
    return true;
}

// Swapping with an empty temporary frees the buffers, while vector::clear would keep their
// capacity.
template <typename Key, typename Value> void release(zq_AttributeMap<Key, Value>& map) {
    std::vector<Key>().swap(map.keys);
    std::vector<Value>().swap(map.values);
}

} // namespace

void zq_AttributeStore::clear() {
    release(intInt);
    release(intDouble);
    release(intString);
    release(stringInt);
    release(stringDouble);
    release(stringString);
}

zq_AttributeStore* zq_Attribute::ensureStore(const char* methodName) {
    if (!store) {
        // The nothrow form gives null instead of throwing, so a shortage can be reported here and
        // passed on as null.
        store.reset(new (std::nothrow) zq_AttributeStore());
        if (!store)
            reportOutOfMemory(methodName, outOfMemory);
    }
    return store.get();
}

// In all six setters a null store ends the call with false, already reported by ensureStore. The
// store is created before the key is checked.
bool zq_Attribute::setAttrII(std::int32_t key, std::int32_t value) {
    zq_AttributeStore* maps = ensureStore("setAttrII");
    return maps && setEntry(maps->intInt, key, value, "setAttrII");
}
bool zq_Attribute::setAttrID(std::int32_t key, double value) {
    zq_AttributeStore* maps = ensureStore("setAttrID");
    return maps && setEntry(maps->intDouble, key, value, "setAttrID");
}
bool zq_Attribute::setAttrIS(std::int32_t key, const std::string& value) {
    zq_AttributeStore* maps = ensureStore("setAttrIS");
    return maps && setEntry(maps->intString, key, value, "setAttrIS");
}
bool zq_Attribute::setAttrSI(const std::string& key, std::int32_t value) {
    zq_AttributeStore* maps = ensureStore("setAttrSI");
    return maps && setEntry(maps->stringInt, key, value, "setAttrSI");
}
bool zq_Attribute::setAttrSD(const std::string& key, double value) {
    zq_AttributeStore* maps = ensureStore("setAttrSD");
    return maps && setEntry(maps->stringDouble, key, value, "setAttrSD");
}
bool zq_Attribute::setAttrSS(const std::string& key, const std::string& value) {
    zq_AttributeStore* maps = ensureStore("setAttrSS");
    return maps && setEntry(maps->stringString, key, value, "setAttrSS");
}

// The member pointer selects the map and fixes the key and value types; getEntry applies it only
// once the store is known to exist.
std::int32_t zq_Attribute::getAttrII(std::int32_t key) const {
    return getEntry(store.get(), &zq_AttributeStore::intInt, key, "getAttrII");
}
double zq_Attribute::getAttrID(std::int32_t key) const {
    return getEntry(store.get(), &zq_AttributeStore::intDouble, key, "getAttrID");
}
std::string zq_Attribute::getAttrIS(std::int32_t key) const {
    return getEntry(store.get(), &zq_AttributeStore::intString, key, "getAttrIS");
}
std::int32_t zq_Attribute::getAttrSI(const std::string& key) const {
    return getEntry(store.get(), &zq_AttributeStore::stringInt, key, "getAttrSI");
}
double zq_Attribute::getAttrSD(const std::string& key) const {
    return getEntry(store.get(), &zq_AttributeStore::stringDouble, key, "getAttrSD");
}
std::string zq_Attribute::getAttrSS(const std::string& key) const {
    return getEntry(store.get(), &zq_AttributeStore::stringString, key, "getAttrSS");
}

bool zq_Attribute::existAttrII(std::int32_t key) const {
    return hasEntry(store.get(), &zq_AttributeStore::intInt, key);
}
bool zq_Attribute::existAttrID(std::int32_t key) const {
    return hasEntry(store.get(), &zq_AttributeStore::intDouble, key);
}
bool zq_Attribute::existAttrIS(std::int32_t key) const {
    return hasEntry(store.get(), &zq_AttributeStore::intString, key);
}
bool zq_Attribute::existAttrSI(const std::string& key) const {
    return hasEntry(store.get(), &zq_AttributeStore::stringInt, key);
}
bool zq_Attribute::existAttrSD(const std::string& key) const {
    return hasEntry(store.get(), &zq_AttributeStore::stringDouble, key);
}
bool zq_Attribute::existAttrSS(const std::string& key) const {
    return hasEntry(store.get(), &zq_AttributeStore::stringString, key);
}

// Deleting an absent or invalid key gives false without a report.
bool zq_Attribute::deleteAttrII(std::int32_t key) {
    return eraseEntry(store.get(), &zq_AttributeStore::intInt, key);
}
bool zq_Attribute::deleteAttrID(std::int32_t key) {
    return eraseEntry(store.get(), &zq_AttributeStore::intDouble, key);
}
bool zq_Attribute::deleteAttrIS(std::int32_t key) {
    return eraseEntry(store.get(), &zq_AttributeStore::intString, key);
}
bool zq_Attribute::deleteAttrSI(const std::string& key) {
    return eraseEntry(store.get(), &zq_AttributeStore::stringInt, key);
}
bool zq_Attribute::deleteAttrSD(const std::string& key) {
    return eraseEntry(store.get(), &zq_AttributeStore::stringDouble, key);
}
bool zq_Attribute::deleteAttrSS(const std::string& key) {
    return eraseEntry(store.get(), &zq_AttributeStore::stringString, key);
}

// Deleted slots go too, so lookups are short again. A pointer taken earlier from getAttributeStore
// stays valid.
void zq_Attribute::clearAttributes() {
    if (store)
        store->clear();
}
