/*
 * Draws the benchmark scene with an OpenSceneGraph viewer that renders into the offscreen context
 * inherited from OffscreenPeer. The constructor builds one graph, with shared state and the light
 * at the root and a transform per model below it, hands it to the viewer and releases the context.
 * The viewer draws into whatever context is current, so makeCurrent has to come before drawFrame.
 */
#include "bench/peers/OsgPeer.h"

#include <GL/gl.h>

#include <osg/CullFace>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Light>
#include <osg/LightModel>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgViewer/Viewer>

namespace {

osg::Vec4 vec4(const float colour[4]) {
    return {colour[0], colour[1], colour[2], colour[3]};
}

// Vertices and indices are copied into OpenSceneGraph's own arrays, so the graph does not depend
// on the PeerMesh arrays afterwards.
osg::ref_ptr<osg::Node> meshNode(const PeerMesh& mesh) {
    osg::ref_ptr<osg::Vec3Array> positions = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    for (int vertex = 0; vertex < mesh.vertexCount; ++vertex) {
        const float* p = mesh.positions + 3 * vertex;
        const float* n = mesh.normals + 3 * vertex;
        positions->push_back({p[0], p[1], p[2]});
        normals->push_back({n[0], n[1], n[2]});
    }
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(positions);
    geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(
        new osg::DrawElementsUInt(GL_TRIANGLES, mesh.indexCount, mesh.indices));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    // OpenSceneGraph stores matrices for row vectors, which puts the translation in elements 12 to
    // 14, just as OpenGL's column-major arrays do; no transpose is needed.
    osg::ref_ptr<osg::MatrixTransform> transform =
        new osg::MatrixTransform(osg::Matrixd(mesh.transform));
    transform->addChild(geode);
    return transform;
}

} // namespace

OsgPeer::OsgPeer(const PeerScene& scene) : OffscreenPeer(scene.width, scene.height) {
    // Leaves viewer null, so ok() reports false.
    if (!context.ok())
        return;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::StateSet* state = root->getOrCreateStateSet();
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setColorMode(osg::Material::OFF);
    material->setAmbient(osg::Material::FRONT, vec4(scene.ambient));
    material->setDiffuse(osg::Material::FRONT, vec4(scene.diffuse));
    material->setSpecular(osg::Material::FRONT, vec4(scene.specular));
    material->setEmission(osg::Material::FRONT, vec4(scene.emission));
    material->setShininess(osg::Material::FRONT, scene.shininess);
    state->setAttributeAndModes(material, osg::StateAttribute::ON);
    state->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK), osg::StateAttribute::ON);
    osg::ref_ptr<osg::LightModel> lightModel = new osg::LightModel;
    lightModel->setAmbientIntensity(vec4(scene.globalAmbient));
    lightModel->setLocalViewer(false);
    lightModel->setTwoSided(false);
    state->setAttributeAndModes(lightModel, osg::StateAttribute::ON);
    state->setMode(GL_LIGHTING, osg::StateAttribute::ON);

    osg::ref_ptr<osg::Light> light = new osg::Light(0);
    // With w = 0 this is a direction, so only the rotation of the view matrix affects it.
    light->setPosition(vec4(scene.lightPosition));
    light->setAmbient(vec4(scene.lightAmbient));
    light->setDiffuse(vec4(scene.lightDiffuse));
    light->setSpecular(vec4(scene.lightSpecular));
    osg::ref_ptr<osg::LightSource> lightSource = new osg::LightSource;
    lightSource->setLight(light);
    // Switches the light on in the root's state. The meshes are siblings of the light source, not
    // its children, so they inherit the mode from the root.
    lightSource->setStateSetModes(*state, osg::StateAttribute::ON);
    root->addChild(lightSource);
    for (const PeerMesh& mesh : scene.meshes)
        root->addChild(meshNode(mesh));

    viewer = new osgViewer::Viewer;
    viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
    viewer->setUpViewerAsEmbeddedInWindow(0, 0, scene.width, scene.height);
    // A view has a headlight by default, which would add light that the scene does not describe.
    viewer->setLightingMode(osg::View::NO_LIGHT);
    osg::Camera* camera = viewer->getCamera();
    camera->setClearColor(
        osg::Vec4(scene.background[0], scene.background[1], scene.background[2], 1));
    camera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The same depth range as the other sides, not one fitted to the scene's bounds.
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setProjectionMatrix(osg::Matrixd(scene.projection));
    // No camera manipulator is installed, so frame() leaves this matrix as it is.
    camera->setViewMatrix(osg::Matrixd(scene.view));
    viewer->setSceneData(root);
    viewer->realize();
    context.release();
}

OsgPeer::~OsgPeer() {
    // OpenSceneGraph releases its GL objects in the context it drew with.
    if (context.ok())
        context.makeCurrent();
    // Dropped by hand while the context is still current; left to the member's own destructor, it
    // would go only after the release below.
    viewer = nullptr;
    context.release();
}

// frame() runs the update, cull and draw steps on this thread, and glFinish then waits until the
// GL has completed the drawing, so a timed frame includes it.
void OsgPeer::drawFrame() {
    viewer->frame();
    glFinish();
}
