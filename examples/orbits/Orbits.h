// A lit scene with a model hierarchy: a sun with a point light inside, a planet that circles
// it and a moon that circles the planet. Each orbit is an invisible parent model that turns;
// a child placed at a distance from its parent is carried round with it, and whatever is
// parented to the child (the moon's orbit) follows as well.
#pragma once

#include "app/Application.h"
#include "scene/PresetMaterials.h"
#include "shape/IndexFaceSet.h"

class Orbits : public zqut_Application {
public:
    // Set-up: shapes, materials, the parent chain and the camera.
    void setUp() {
        resizeWindow(640, 480);
        setBackgroundColor(0.02, 0.02, 0.08);

        sunShape.makeSphere(24, 10);
        sun.setShape(&sunShape);
        sun.setMaterial(zqMaterial::LemonYellow());
        sun.getMaterial().setEmission(0.6, 0.4, 0.05); // it glows whatever lights it
        sun.setSmoothMode(true);
        sunLight.setShape(&pointLight); // a light is a shape: where its model is, it shines
        sunLight.setMaterial(zqMaterial::White());
        sunLight.getMaterial().setAmbientDiffuse(1.0, 0.95, 0.8);

        // sun <- planetOrbit <- planet <- moonOrbit <- moon: each child's position, angle and
        // scale are in its parent's coordinates.
        planetShape.makeSphere(16, 5);
        planet.setShape(&planetShape);
        planet.setMaterial(zqMaterial::DeepBlue());
        planet.setSmoothMode(true);
        planet.setParent(&planetOrbit);
        planet.glMoveTo(45, 0, 0);
        moonOrbit.setParent(&planet);
        moonShape.makeSphere(12, 2);
        moon.setShape(&moonShape);
        moon.setMaterial(zqMaterial::DullGray());
        moon.setSmoothMode(true);
        moon.setParent(&moonOrbit);
        moon.glMoveTo(11, 0, 0);

        // The orbits have no shape and are not drawn; only what is added to the scene is.
        addModel(&sunLight);
        addModel(&sun);
        addModel(&planet);
        addModel(&moon);

        camera.glMoveTo(0, 60, 140);
        camera.glFocus(0, 0, 0);
        show();
        update();
    }

    // Update: the angles follow the frame count, so frame n always looks the same.
    void update() {
        planetOrbit.glAngle(0.01 * frame, 0, 0);
        moonOrbit.glAngle(0.05 * frame, 0, 0);
        sun.glAngle(0.002 * frame, 0, 0);
        ++frame;
    }

    // Draw: the framework draws the scene, through each model's parents, in nextFrame.

private:
    zq_Light pointLight{zq_PointLight};
    zq_Model sunLight;
    zq_IndexFaceSet sunShape;
    zq_IndexFaceSet planetShape;
    zq_IndexFaceSet moonShape;
    zq_Model sun;
    zq_Model planetOrbit;
    zq_Model planet;
    zq_Model moonOrbit;
    zq_Model moon;
    int frame = 0;
};
