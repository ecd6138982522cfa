#include "tests/model/StaticUser.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Uses every process-wide object of the toolkit from its constructor, before main, and from
// its destructor, after main. This file is initialised before the toolkit's own files and
// destroyed after them.
struct StaticUser {
    StaticUserRecord record;

    StaticUser() {
        zq_Tree& tree = zq_ModelTree();
        record.node = tree.addNewChild(tree.getRoot(), "m-static");
        record.nodeCountBeforeMain = tree.getNodeCount();
        record.redBeforeSetup = zqMaterial::Red();
        record.fallback = zq_FallbackMaterial();
        record.displayID = zq_DisplayIDAdmin().getNewID();
        record.audioID = zq_AudioSourceIDAdmin().getNewID();
        record.modelID = zq_NextModelID();
    }

    ~StaticUser() {
        zq_Tree& tree = zq_ModelTree();
        const bool treeAlive = tree.getRoot() && tree.getRoot()->getName() == "modelTree" &&
                               tree.contains(record.node) && tree.deleteBranch(record.node);
        const bool idsAlive = zq_DisplayIDAdmin().eraseID(record.displayID) &&
                              zq_AudioSourceIDAdmin().eraseID(record.audioID) &&
                              zq_AudioSourceIDAdmin().getUsedNum() == 0;
        // Before or after zq_SetupPresetMaterials, depending on which tests ran.
        const zq_Material red = zqMaterial::Red();
        const bool presetsAlive = (red == zq_Material() || red.getDiffuse().getR() > 0.69) &&
                                  zq_FallbackMaterial() == zq_Material();
        if (!treeAlive || !idsAlive || !presetsAlive) {
            std::fprintf(stderr, "process-wide objects gone at exit: tree %d, ids %d, presets %d\n",
                         treeAlive, idsAlive, presetsAlive);
            std::_Exit(EXIT_FAILURE);
        }
    }
};

StaticUser staticUser;

} // namespace

const StaticUserRecord& staticUserRecord() {
    return staticUser.record;
}
