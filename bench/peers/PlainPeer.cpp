/*
 * Renders the scene through fixed-function OpenGL, leaving context handling to the caller:
 * makeCurrent must precede drawFrame. Setup leaves state behind that every frame depends on. The
 * scene is held by reference, so it and its arrays must outlive the peer.
 */
#include "bench/peers/PlainPeer.h"

#include <GL/gl.h>

PlainPeer::PlainPeer(const PeerScene& peerScene)
    : OffscreenPeer(peerScene.width, peerScene.height), scene(peerScene) {
    if (!context.ok())
        return;
    // Everything else stays at OpenGL's defaults, which the scene relies on: one-sided lighting,
    // an infinite viewer, smooth shading, counter-clockwise front faces, depth test GL_LESS.
    glViewport(0, 0, scene.width, scene.height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(scene.projection);
    // Left selected for good: drawFrame loads the view and pushes model matrices without choosing
    // a mode.
    glMatrixMode(GL_MODELVIEW);
    glClearColor(scene.background[0], scene.background[1], scene.background[2], 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, scene.lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, scene.lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, scene.lightSpecular);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    context.release();
}

void PlainPeer::drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadMatrixd(scene.view);
    // OpenGL transforms the position by the current modelview matrix, so this must follow the view
    // and precede any model's transform.
    glLightfv(GL_LIGHT0, GL_POSITION, scene.lightPosition);
    glMaterialfv(GL_FRONT, GL_AMBIENT, scene.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, scene.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, scene.specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, scene.emission);
    glMaterialf(GL_FRONT, GL_SHININESS, scene.shininess);
    for (const PeerMesh& mesh : scene.meshes) {
        // Saves the bare view matrix; without the pop, transforms would accumulate from mesh to
        // mesh.
        glPushMatrix();
        glMultMatrixd(mesh.transform);
        glVertexPointer(3, GL_FLOAT, 0, mesh.positions);
        glNormalPointer(GL_FLOAT, 0, mesh.normals);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, mesh.indices);
        glPopMatrix();
    }
    glFinish();
}
