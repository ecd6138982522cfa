/*
 * Draws the benchmark scene through Irrlicht's scene manager, in the GLX context of a window that
 * Irrlicht opens. The constructor does all the setup once: it copies the meshes into Irrlicht's
 * buffers, adds light, camera and model nodes, and ends with the context released. A caller
 * therefore makes the context current before drawFrame, and before readPixels, which fetches the
 * frame still lying in the back buffer. If setup stops early, device stays null and failure holds
 * the reason; the context and drawing methods need a device, so they may be called only when ok()
 * is true.
 */
#include "bench/peers/IrrlichtPeer.h"

#include "tools/offscreen/OffscreenGL.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdlib>

#include <irrlicht/irrlicht.h>

using namespace irr;

namespace {

// Expects 0 to 1 and rounds to the nearest step: 0.5 gives 127.5, which lround takes to 128.
// Nothing is clamped, and SColor keeps just the low eight bits of a channel, so larger values
// would wrap around.
u32 channel(float value) {
    return static_cast<u32>(std::lround(value * 255.0f));
}

// SColor takes alpha first, so the last element of the RGBA array leads.
video::SColor colourOf(const float colour[4]) {
    return {channel(colour[3]), channel(colour[0]), channel(colour[1]), channel(colour[2])};
}

video::SColorf floatColourOf(const float colour[4]) {
    return {colour[0], colour[1], colour[2], colour[3]};
}

core::matrix4 matrixOf(const double columns[16]) {
    // Irrlicht keeps its matrices in OpenGL's order and hands them to glLoadMatrixf as they are.
    core::matrix4 matrix(core::matrix4::EM4CONST_NOTHING);
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<f32>(columns[i]);
    return matrix;
}

// Returns a mesh holding one reference, which the caller must drop.
scene::IMesh* meshOf(const PeerMesh& mesh) {
    auto* buffer = new scene::SMeshBuffer;
    for (int vertex = 0; vertex < mesh.vertexCount; ++vertex) {
        const float* p = mesh.positions + 3 * vertex;
        const float* n = mesh.normals + 3 * vertex;
        buffer->Vertices.push_back(video::S3DVertex(p[0], p[1], p[2], n[0], n[1], n[2],
                                                    video::SColor(255, 255, 255, 255), 0, 0));
    }
    // The constructor refuses meshes above 65536 vertices, so the highest possible index, 65535,
    // still fits in 16 bits.
    for (int index = 0; index < mesh.indexCount; ++index)
        buffer->Indices.push_back(static_cast<u16>(mesh.indices[index]));
    // The mesh's box is merged from its buffers' boxes, so this one has to be computed first. The
    // scene manager culls nodes by their boxes, and a wrong one could make a model vanish.
    buffer->recalculateBoundingBox();
    auto* result = new scene::SMesh;
    result->addMeshBuffer(buffer);
    // The mesh took its own reference in addMeshBuffer, so the one from new is given up.
    buffer->drop();
    result->recalculateBoundingBox();
    return result;
}

} // namespace

IrrlichtPeer::IrrlichtPeer(const PeerScene& scene)
    : width(scene.width), height(scene.height), background(colourOf(scene.background).color) {
    if (!std::getenv("DISPLAY")) {
        failure = "no X display for Irrlicht's window (DISPLAY is not set)";
        return;
    }
    for (const PeerMesh& mesh : scene.meshes)
        if (mesh.vertexCount > 65536) {
            failure = "a mesh has more vertices than Irrlicht's 16-bit indices reach";
            return;
        }
    SIrrlichtCreationParameters parameters;
    parameters.DeviceType = EIDT_X11;
    parameters.DriverType = video::EDT_OPENGL;
    parameters.WindowSize = core::dimension2d<u32>(scene.width, scene.height);
    parameters.Bits = 24;
    parameters.ZBufferBits = 24;
    parameters.Doublebuffer = true;
    parameters.Vsync = false;
    parameters.LoggingLevel = ELL_ERROR;
    device = createDeviceEx(parameters);
    if (!device) {
        failure = "Irrlicht could not open an OpenGL window";
        return;
    }
    scene::ISceneManager* manager = device->getSceneManager();
    manager->setAmbientLight(floatColourOf(scene.globalAmbient));

    scene::ILightSceneNode* light = manager->addLightSceneNode();
    video::SLight& lightData = light->getLightData();
    lightData.AmbientColor = floatColourOf(scene.lightAmbient);
    lightData.DiffuseColor = floatColourOf(scene.lightDiffuse);
    lightData.SpecularColor = floatColourOf(scene.lightSpecular);
    light->setLightType(video::ELT_DIRECTIONAL);
    // A directional light shines along its node's +z axis, away from the light.
    const core::vector3df travel(-scene.lightPosition[0], -scene.lightPosition[1],
                                 -scene.lightPosition[2]);
    // The angles turn +z onto the travel direction: a light towards (0, 0, 1) travels along (0, 0,
    // -1), which gives a rotation of 180 degrees about y.
    light->setRotation(travel.getHorizontalAngle());

    // Irrlicht's camera looks along +z through a left-handed projection. At the origin looking
    // along +z its own view is the identity, and the scene's view and projection, given as they
    // are, make the same eye space as the other sides', specular highlights included.
    scene::ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    camera->setUpVector(core::vector3df(0, 1, 0));
    camera->setProjectionMatrix(matrixOf(scene.projection));
    camera->setViewMatrixAffector(matrixOf(scene.view));

    for (const PeerMesh& mesh : scene.meshes) {
        scene::IMesh* irrlichtMesh = meshOf(mesh);
        scene::IMeshSceneNode* node =
            manager->addMeshSceneNode(irrlichtMesh, nullptr, -1,
                                      core::vector3df(static_cast<f32>(mesh.transform[12]),
                                                      static_cast<f32>(mesh.transform[13]),
                                                      static_cast<f32>(mesh.transform[14])));
        // The node keeps its own reference, so the mesh now lives as long as the node.
        irrlichtMesh->drop();
        video::SMaterial& material = node->getMaterial(0);
        material.Lighting = true;
        // Irrlicht's default lets the vertex colour stand in for the diffuse colour; with the
        // white vertices from meshOf, the scene's diffuse colour would be lost.
        material.ColorMaterial = video::ECM_NONE;
        material.AmbientColor = colourOf(scene.ambient);
        material.DiffuseColor = colourOf(scene.diffuse);
        material.SpecularColor = colourOf(scene.specular);
        material.EmissiveColor = colourOf(scene.emission);
        material.Shininess = scene.shininess;
        // Irrlicht's front faces turn clockwise on the screen, ours counter-clockwise: culling
        // its front faces culls our back faces.
        material.BackfaceCulling = false;
        material.FrontfaceCulling = true;
    }
    release();
}

// The driver frees its GL objects while the device is torn down, so its context has to be current
// first. The run() after closeDevice() lets the device handle the close request before the last
// reference goes.
IrrlichtPeer::~IrrlichtPeer() {
    if (device) {
        makeCurrent();
        device->closeDevice();
        device->run();
        device->drop();
    }
}

void IrrlichtPeer::makeCurrent() {
    const video::SExposedVideoData& data = device->getVideoDriver()->getExposedVideoData();
    glXMakeCurrent(static_cast<Display*>(data.OpenGLLinux.X11Display),
                   static_cast<GLXDrawable>(data.OpenGLLinux.X11Window),
                   static_cast<GLXContext>(data.OpenGLLinux.X11Context));
}

void IrrlichtPeer::release() {
    const video::SExposedVideoData& data = device->getVideoDriver()->getExposedVideoData();
    glXMakeCurrent(static_cast<Display*>(data.OpenGLLinux.X11Display), None, nullptr);
}

void IrrlichtPeer::drawFrame() {
    video::IVideoDriver* driver = device->getVideoDriver();
    // The two flags clear colour and depth, so nothing of the previous frame remains.
    driver->beginScene(true, true, video::SColor(background));
    device->getSceneManager()->drawAll();
    // No endScene: its buffer swap would copy the picture to the X server, a cost the offscreen
    // sides do not have.
    glFinish();
}

std::vector<std::uint8_t> IrrlichtPeer::readPixels() {
    glReadBuffer(GL_BACK);
    return OffscreenGL::readCurrentPixels(width, height);
}
