/*
 * Gives the virtual model-file readers and writers a default that ignores both arguments and
 * returns false, leaving the shape untouched unless a derived class overrides it.
 */
#include "shape/ParserData.h"

// Derived constructors run after this one, so they can replace the general tag through
// setObjectType.
zq_ParserData::zq_ParserData() : zq_Shape(ZQ_TYPE_SHAPE) {}

bool zq_ParserData::importSMF(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::importVRML(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::importSTL(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::importHRC(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::importRDS(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::importDXF(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::importMQO(const std::string&, std::int32_t) {
    return false;
}
// Nothing is opened for writing, so an existing file of that name keeps its contents.
bool zq_ParserData::exportVRML(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::exportVRMLWithVertexData(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::exportSTL(const std::string&, std::int32_t) {
    return false;
}
bool zq_ParserData::exportDXF(const std::string&, std::int32_t) {
    return false;
}
