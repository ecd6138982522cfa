#pragma once

// What every side of the renderer benchmark draws, in plain arrays, so that the peers'
// libraries need none of the toolkit's headers (Irrlicht's side builds as C++17). Matrices are
// OpenGL's column-major arrays; colours RGBA.

#include <cstdint>
#include <string>
#include <vector>

// One model: its own arrays, as each model of the toolkit has its own shape.
struct PeerMesh {
    const float* positions; // x, y, z per vertex
    const float* normals;   // per vertex
    int vertexCount;
    const std::uint32_t* indices; // three per triangle, counter-clockwise in front
    int indexCount;
    // A translation: Irrlicht's side reads its last column only.
    double transform[16];
};

struct PeerScene {
    int width;
    int height;
    float background[4];
    double view[16];
    double projection[16];
    // One parallel light: the direction towards the light (w = 0) in world coordinates.
    float lightPosition[4];
    float lightAmbient[4];
    float lightDiffuse[4];
    float lightSpecular[4];
    // OpenGL's default light model ambient, which the toolkit leaves as it is.
    float globalAmbient[4];
    // One material for every model, lit on the front faces only; back faces are culled.
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emission[4];
    float shininess;
    std::vector<PeerMesh> meshes;
};

// One side of the comparison, drawing into a context of its own.
class RenderPeer {
public:
    virtual ~RenderPeer() = default;

    // False when the side could not be set up; problem() then says why.
    virtual bool ok() const = 0;
    virtual const std::string& problem() const = 0;
    // Makes the side's context current, and leaves none current; not part of a timed frame.
    // EGL and GLX contexts take turns on one thread only when each is released after use.
    virtual void makeCurrent() = 0;
    virtual void release() = 0;
    // One whole frame of the scene, ending in glFinish, with the side's context current.
    virtual void drawFrame() = 0;
    // The picture last drawn, RGBA rows from the top down, with the side's context current.
    virtual std::vector<std::uint8_t> readPixels() = 0;
};
