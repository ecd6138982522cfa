#include "model/Tree.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>

zq_TreeData::zq_TreeData(zq_Tree* owner, std::string nodeName, zq_TreeData* parentNode)
    : tree(owner), name(std::move(nodeName)), parent(parentNode),
      depth(parentNode ? parentNode->depth + 1 : 0) {}

zq_TreeData::~zq_TreeData() {
    if (ownsData)
        delete data;
}

std::unique_ptr<zq_TreeData> zq_Tree::createNode(const std::string& name, zq_TreeData* parent) {
    return std::make_unique<zq_TreeData>(this, name, parent);
}

zq_Tree::zq_Tree(const std::string& rootName) {
    // Inside the constructor this is always the base createNode.
    root = insert(createNode(rootName, nullptr));
}

zq_Tree::~zq_Tree() = default;

zq_TreeData* zq_Tree::insert(std::unique_ptr<zq_TreeData> node) {
    zq_TreeData* raw = node.get();
    // A derived createNode supplies the node's kind and name; the links are the tree's.
    raw->tree = this;
    raw->parent = nullptr;
    raw->depth = 0;
    nodes.push_back(std::move(node));
    raw->position = std::prev(nodes.end());
    return raw;
}

void zq_Tree::destroy(zq_TreeData* node) {
    nodes.erase(node->position);
}

void zq_Tree::link(zq_TreeData* parent, zq_TreeData* child) {
    child->parent = parent;
    child->previousSibling = parent->lastChild;
    child->nextSibling = nullptr;
    if (parent->lastChild)
        parent->lastChild->nextSibling = child;
    else
        parent->firstChild = child;
    parent->lastChild = child;
    ++parent->childCount;
}

void zq_Tree::unlink(zq_TreeData* child) {
    zq_TreeData* parent = child->parent;
    if (child->previousSibling)
        child->previousSibling->nextSibling = child->nextSibling;
    else
        parent->firstChild = child->nextSibling;
    if (child->nextSibling)
        child->nextSibling->previousSibling = child->previousSibling;
    else
        parent->lastChild = child->previousSibling;
    child->previousSibling = nullptr;
    child->nextSibling = nullptr;
    child->parent = nullptr;
    --parent->childCount;
}

// One child of node lost the height `removed` and/or gained `added` (-1: none). Walks up only as
// far as heights change; every node above keeps its height once one node on the way does.
void zq_Tree::updateHeights(zq_TreeData* node, std::int32_t removed, std::int32_t added) {
    const auto byHeight = [](const zq_TreeData::HeightCount& entry, std::int32_t h) {
        return entry.height < h;
    };
    while (node) {
        auto& counts = node->childHeights;
        if (removed >= 0) {
            auto entry = std::lower_bound(counts.begin(), counts.end(), removed, byHeight);
            if (--entry->count == 0)
                counts.erase(entry);
        }
        if (added >= 0) {
            auto entry = std::lower_bound(counts.begin(), counts.end(), added, byHeight);
            if (entry != counts.end() && entry->height == added)
                ++entry->count;
            else
                counts.insert(entry, {added, 1});
        }
        const std::int32_t before = node->height;
        node->height = counts.empty() ? 0 : counts.back().height + 1;
        if (node->height == before)
            return;
        removed = before;
        added = node->height;
        node = node->parent;
    }
}

zq_TreeData* zq_Tree::addNewChild(zq_TreeData* parent, const std::string& name) {
    if (!contains(parent))
        return nullptr;
    zq_TreeData* node = insert(createNode(name, parent));
    node->depth = parent->depth + 1;
    node->height = 0;
    link(parent, node);
    updateHeights(parent, -1, 0);
    return node;
}

bool zq_Tree::setObject(zq_TreeData* node, zq_TreeBaseObject* object, bool owns) {
    if (!contains(node))
        return false;
    // Otherwise the replaced object would leak.
    if (node->ownsData && node->data != object)
        delete node->data;
    node->data = object;
    node->ownsData = owns;
    return true;
}

zq_TreeBaseObject* zq_Tree::getObject(const zq_TreeData* node) const {
    return contains(node) ? node->data : nullptr;
}

bool zq_Tree::moveBranch(zq_TreeData* newParent, zq_TreeData* node) {
    if (!contains(newParent) || !contains(node))
        return false;
    // node is on the path from newParent to the root exactly when it is newParent's ancestor
    // at its own depth; nodes above that depth cannot be node.
    for (const zq_TreeData* p = newParent; p && p->depth >= node->depth; p = p->parent) {
        if (p == node)
            return false;
    }

    zq_TreeData* oldParent = node->parent;
    unlink(node);
    updateHeights(oldParent, node->height, -1);

    const std::int32_t shift = newParent->depth + 1 - node->depth;
    if (shift != 0) {
        // Pre-order walk without recursion: a chain of thousands of nodes must not overflow.
        zq_TreeData* current = node;
        while (current) {
            current->depth += shift;
            if (current->firstChild) {
                current = current->firstChild;
                continue;
            }
            while (current != node && !current->nextSibling)
                current = current->parent;
            current = current == node ? nullptr : current->nextSibling;
        }
    }

    link(newParent, node);
    updateHeights(newParent, -1, node->height);
    return true;
}

bool zq_Tree::deleteBranch(zq_TreeData* node) {
    if (!contains(node) || node == root)
        return false;
    zq_TreeData* parent = node->parent;
    unlink(node);
    updateHeights(parent, node->height, -1);

    // Post-order without recursion: always descend to the first leaf, destroy it, go on from
    // its parent, whose first child has moved on.
    zq_TreeData* current = node;
    for (;;) {
        while (current->firstChild)
            current = current->firstChild;
        if (current == node)
            break;
        zq_TreeData* up = current->parent;
        unlink(current);
        destroy(current);
        current = up;
    }
    destroy(node);
    return true;
}

zq_TreeData* zq_Tree::getFirstChild(const zq_TreeData* node) const {
    return contains(node) ? node->firstChild : nullptr;
}

zq_TreeData* zq_Tree::getNextChild(const zq_TreeData* node, const zq_TreeData* child) const {
    if (!contains(node) || !contains(child) || child->parent != node)
        return nullptr;
    return child->nextSibling;
}

zq_TreeData* zq_Tree::getNextSibling(const zq_TreeData* node) const {
    return contains(node) ? node->nextSibling : nullptr;
}

void zq_Tree::clear(const std::string& rootName) {
    // Taken out first, so that the tree is empty, not half destroyed, while the owned objects go.
    std::list<std::unique_ptr<zq_TreeData>> old;
    old.swap(nodes);
    root = nullptr;
    old.clear();
    root = insert(createNode(rootName, nullptr));
}

namespace {

int initCount; // zero before any dynamic initialisation
alignas(zq_Tree) unsigned char treeStorage[sizeof(zq_Tree)];

zq_Tree* modelTree() {
    return std::launder(reinterpret_cast<zq_Tree*>(treeStorage));
}

} // namespace

zq_ModelTreeInit::zq_ModelTreeInit() {
    if (initCount++ == 0)
        new (treeStorage) zq_Tree("modelTree");
}

zq_ModelTreeInit::~zq_ModelTreeInit() {
    if (--initCount == 0)
        modelTree()->~zq_Tree();
}

zq_Tree& zq_ModelTree() {
    return *modelTree();
}
