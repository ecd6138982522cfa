/*
 * Keeps four colours, an opacity and a shininess consistent with one another. The opacity is
 * stored once and copied into the colours: setAlpha pushes a new value into all four, and the
 * colour setters put the current one into whatever they store. The scalar setters check their
 * range here, while the component forms leave the check to the colour and pass its answer on.
 */
#include "scene/Material.h"

#include "window/Report.h"

#include <cmath>

zq_Material::zq_Material() : zq_BaseObject(ZQ_TYPE_MATERIAL) {
    init();
}

// The base holds only the type tag, which is the same for every material.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
zq_Material::zq_Material(const zq_Material& other)
    : zq_BaseObject(ZQ_TYPE_MATERIAL), alpha(other.alpha), ambient(other.ambient),
      diffuse(other.diffuse), emission(other.emission), specular(other.specular),
      shininess(other.shininess) {}

// Copies the fields directly instead of using the setters: the source already meets the range and
// alpha rules, so nothing can be refused halfway.
zq_Material& zq_Material::operator=(const zq_Material& other) {
    alpha = other.alpha;
    ambient = other.ambient;
    diffuse = other.diffuse;
    emission = other.emission;
    specular = other.specular;
    shininess = other.shininess;
    return *this;
}

// Alpha goes first, so the colours set after it are already stored with 1.0.
void zq_Material::init() {
    setAlpha(1.0);
    setAmbient(0.3, 0.3, 0.3);
    setDiffuse(0.0, 0.0, 0.0);
    setEmission(0.0, 0.0, 0.0);
    setSpecular(0.2, 0.2, 0.2);
    setShininess(17.0);
}

bool zq_Material::setAlpha(double value) {
    const float a = static_cast<float>(value);
    const double widened = a;
    // The check runs on the float that will be stored, and is written as a negated range so that
    // NaN, which fails both comparisons, is refused too.
    if (!(widened >= -zq_ColorEpsilon && widened <= 1.0 + zq_ColorEpsilon)) {
        zq_ReportError("zq_Material", "setAlpha", 1, "Alpha Value Error.");
        return false;
    }
    alpha = a;
    // Each colour is stored again with its own red, green and blue; only its alpha changes.
    for (zq_Color* color : {&ambient, &diffuse, &emission, &specular})
        color->init(static_cast<float>(color->getR()), static_cast<float>(color->getG()),
                    static_cast<float>(color->getB()), a);
    return true;
}

bool zq_Material::setShininess(double value) {
    const float s = static_cast<float>(value);
    const double widened = s;
    if (!(widened >= -zq_ColorEpsilon && widened <= 128.0 + zq_ColorEpsilon)) {
        zq_ReportError("zq_Material", "setShininess", 1, "Shininess Value Error.");
        return false;
    }
    shininess = s;
    return true;
}

namespace {
// The colour's own components are always in range, so this store cannot fail.
void storeWithAlpha(zq_Color& target, const zq_Color& source, float alpha) {
    // The components are read out before init runs, so source and target may be the same colour,
    // as in setAmbient(getAmbient()).
    target.init(static_cast<float>(source.getR()), static_cast<float>(source.getG()),
                static_cast<float>(source.getB()), alpha);
}
} // namespace

void zq_Material::setAmbient(const zq_Color& color) {
    storeWithAlpha(ambient, color, alpha);
}

bool zq_Material::setAmbient(double red, double green, double blue) {
    return ambient.set(red, green, blue, alpha);
}

void zq_Material::setDiffuse(const zq_Color& color) {
    storeWithAlpha(diffuse, color, alpha);
}

bool zq_Material::setDiffuse(double red, double green, double blue) {
    return diffuse.set(red, green, blue, alpha);
}

void zq_Material::setEmission(const zq_Color& color) {
    storeWithAlpha(emission, color, alpha);
}

bool zq_Material::setEmission(double red, double green, double blue) {
    return emission.set(red, green, blue, alpha);
}

void zq_Material::setSpecular(const zq_Color& color) {
    storeWithAlpha(specular, color, alpha);
}

bool zq_Material::setSpecular(double red, double green, double blue) {
    return specular.set(red, green, blue, alpha);
}

void zq_Material::setAmbientDiffuse(const zq_Color& color) {
    setDiffuse(color);
    setAmbient(color);
}

bool zq_Material::setAmbientDiffuse(double red, double green, double blue) {
    // Validated once: a bad component is reported once and changes neither colour.
    if (!diffuse.set(red, green, blue, alpha))
        return false;
    // Diffuse already carries the material's alpha, so a plain copy keeps the alpha rule for
    // ambient.
    ambient = diffuse;
    return true;
}

// Equality within a margin is not transitive: alphas 0, 0.6 and 1.2 margins apart from zero match
// pairwise in sequence, but the first and last differ.
bool zq_Material::operator==(const zq_Material& other) const {
    return std::fabs(static_cast<double>(alpha) - other.alpha) < zq_ColorEpsilon &&
           std::fabs(static_cast<double>(shininess) - other.shininess) < zq_ColorEpsilon &&
           ambient == other.ambient && diffuse == other.diffuse && emission == other.emission &&
           specular == other.specular;
}
