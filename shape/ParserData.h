#pragma once

#include "shape/Shape.h"

#include <cstdint>
#include <string>
#include <vector>

class zq_Vector;

// The abstract layer of the polygonal shapes: they are filled from lists of vertices and faces.
// The model-file import and export entry points belong to readers and writers outside this
// toolkit; here they all fail.
class zq_ParserData : public zq_Shape {
public:
    zq_ParserData();
    ~zq_ParserData() override = default;

    // Fills the shape from positions and faces (each a list of 1-based vertex IDs), with an
    // optional palette index per face. False, changing nothing, when the input does not fit.
    virtual bool buildMesh(const std::vector<zq_Vector>* positions,
                           const std::vector<std::vector<std::int32_t>>* faces,
                           const std::vector<std::int32_t>* faceMaterialIDs = nullptr,
                           bool flag = false) = 0;
    virtual void resetData() {}

    // Model-file import, each from a file name and format options; false here.
    virtual bool importSMF(const std::string& fileName, std::int32_t options);
    virtual bool importVRML(const std::string& fileName, std::int32_t options);
    virtual bool importSTL(const std::string& fileName, std::int32_t options);
    virtual bool importHRC(const std::string& fileName, std::int32_t options);
    virtual bool importRDS(const std::string& fileName, std::int32_t options);
    virtual bool importDXF(const std::string& fileName, std::int32_t options);
    virtual bool importMQO(const std::string& fileName, std::int32_t options);

    // Model-file export; false here.
    virtual bool exportVRML(const std::string& fileName, std::int32_t options);
    virtual bool exportVRMLWithVertexData(const std::string& fileName, std::int32_t options);
    virtual bool exportSTL(const std::string& fileName, std::int32_t options);
    virtual bool exportDXF(const std::string& fileName, std::int32_t options);
};
