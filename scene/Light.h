#pragma once

#include "scene/Palette.h"
#include "shape/Shape.h"

#include <cstdint>

// Light types as the engine reads them; any other value is enabled without parameters.
enum zq_LightType : std::int32_t {
    zq_ParallelLight = 0,
    zq_PointLight = 1,
    zq_SpotLight = 2,
};

// A light shape. The model carrying it supplies position, direction and colours; the light
// holds its type, attenuation and spot cone. Values below 1e-8 (negative ones too), NaN and
// infinity store 0.
class zq_Light : public zq_Shape {
public:
    // Attenuation (linear 0, quadratic 0, constant 1), spot exponent 0, cut-off pi/16.
    explicit zq_Light(std::int32_t lightType);
    ~zq_Light() override = default;

    // Stored as given.
    void setLightType(std::int32_t lightType) { type = lightType; }
    std::int32_t getLightType() const { return type; }

    void setAttenuation(double linear, double quadratic, double constant);
    // 0 linear, 1 quadratic, 2 constant; any other index gives 0.
    double getAttenuation(std::int32_t index) const;

    void setSpotExponent(double exponent);
    double getSpotExponent() const { return spotExponent; }

    // Radians, half-angle of the cone; above pi/2 stores pi/2, so the cone sent to OpenGL
    // stays within 0 ... 90 degrees (180 means "no cone" there).
    void setSpotCutOff(double cutOff);
    double getSpotCutOff() const { return spotCutOff; }

private:
    zq_Palette palette;
    std::int32_t type;
    double attenuation[3] = {0.0, 0.0, 1.0};
    double spotExponent = 0.0;
    double spotCutOff = 0.19634954084936207; // pi/16
};
