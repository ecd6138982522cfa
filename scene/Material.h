#pragma once

#include "scene/Color.h"
#include "shape/BaseObject.h"

// A lighting material: four colours, an opacity and a specular exponent. The alpha of each
// colour always equals the material's alpha. Setters refuse values out of range, report through
// the error facility and change nothing.
class zq_Material : public zq_BaseObject {
public:
    // Ambient 0.3 grey, diffuse and emission black, specular 0.2 grey, alpha 1, shininess 17.
    zq_Material();
    zq_Material(const zq_Material& other);
    zq_Material& operator=(const zq_Material& other);
    virtual ~zq_Material() = default;

    // Back to the default values.
    void init();

    // 0 ... 1 (within the colour margin); also becomes the alpha of every colour.
    bool setAlpha(double alpha);
    // 0 ... 128, with the colour margin at both ends.
    bool setShininess(double shininess);

    // A colour keeps its red, green and blue and takes the material's alpha. Of the component
    // forms, an out-of-range value is reported by the colour ("zq_Color", "init"), the result is
    // false and that colour stays unchanged.
    void setAmbient(const zq_Color& color);
    bool setAmbient(double red, double green, double blue);
    void setDiffuse(const zq_Color& color);
    bool setDiffuse(double red, double green, double blue);
    void setEmission(const zq_Color& color);
    bool setEmission(double red, double green, double blue);
    void setSpecular(const zq_Color& color);
    bool setSpecular(double red, double green, double blue);
    // Diffuse and ambient both, or neither.
    void setAmbientDiffuse(const zq_Color& color);
    bool setAmbientDiffuse(double red, double green, double blue);

    double getAlpha() const { return alpha; }
    double getShininess() const { return shininess; }
    // The renderer reads each colour's four floats in place.
    const zq_Color& getAmbient() const { return ambient; }
    const zq_Color& getDiffuse() const { return diffuse; }
    const zq_Color& getEmission() const { return emission; }
    const zq_Color& getSpecular() const { return specular; }

    // Alpha and shininess within the margin, and the four colours equal as colours.
    bool operator==(const zq_Material& other) const;

private:
    float alpha = 1.0f;
    zq_Color ambient;
    zq_Color diffuse;
    zq_Color emission;
    zq_Color specular;
    float shininess = 17.0f;
};
