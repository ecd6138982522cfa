#include "model/Tree.h"

#include "window/Report.h"

#include <algorithm>
#include <new>
#include <utility>

zq_TreeData::zq_TreeData(zq_Tree* owner, std::string nodeName, zq_TreeData* parentNode)
    : parent(parentNode), depth(parentNode ? parentNode->depth + 1 : 0), tree(owner),
      name(std::move(nodeName)) {}

zq_TreeData::~zq_TreeData() {
    if (ownsData)
        delete data;
}

std::unique_ptr<zq_TreeData> zq_Tree::createNode(const std::string& name, zq_TreeData* parent) {
    return std::make_unique<zq_TreeData>(this, name, parent);
}

zq_Tree::zq_Tree(const std::string& rootName) {
    // Inside the constructor this is always the base createNode.
    if (std::unique_ptr<zq_TreeData> node = makeNode("zq_Tree", rootName, nullptr))
        root = insert(std::move(node));
}

std::unique_ptr<zq_TreeData> zq_Tree::makeNode(const char* method, const std::string& name,
                                               zq_TreeData* parent) {
    try {
        return createNode(name, parent);
    } catch (const std::bad_alloc&) {
        zq_ReportError("zq_Tree", method, 1, "Memory Allocation Error.");
        return nullptr;
    }
}

zq_Tree::~zq_Tree() {
    destroyAll();
}

zq_TreeData* zq_Tree::insert(std::unique_ptr<zq_TreeData> node) {
    zq_TreeData* raw = node.release();
    // A derived createNode supplies the node's kind and name; the links are the tree's.
    raw->tree = this;
    raw->parent = nullptr;
    raw->depth = 0;
    raw->previousNode = lastNode;
    raw->nextNode = nullptr;
    if (lastNode)
        lastNode->nextNode = raw;
    else
        firstNode = raw;
    lastNode = raw;
    ++nodeCount;
    return raw;
}

void zq_Tree::destroy(zq_TreeData* node) {
    if (node->previousNode)
        node->previousNode->nextNode = node->nextNode;
    else
        firstNode = node->nextNode;
    if (node->nextNode)
        node->nextNode->previousNode = node->previousNode;
    else
        lastNode = node->previousNode;
    --nodeCount;
    delete node;
}

void zq_Tree::destroyAll() {
    // Unhooked first, so that the tree is empty, not half destroyed, while the owned objects go.
    zq_TreeData* node = firstNode;
    firstNode = lastNode = root = nullptr;
    nodeCount = 0;
    while (node) {
        zq_TreeData* next = node->nextNode;
        delete node;
        node = next;
    }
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

namespace {
template <typename Entry> Entry* findHeight(Entry* begin, Entry* end, std::int32_t height) {
    return std::lower_bound(begin, end, height,
                            [](const Entry& entry, std::int32_t h) { return entry.height < h; });
}
} // namespace

void zq_TreeData::HeightCounts::add(std::int32_t childHeight) noexcept {
    if (countsLost)
        return;
    try {
        addEntry(childHeight);
    } catch (const std::bad_alloc&) {
        // A move or a delete must not fail half-way for want of a few bytes of bookkeeping.
        spilled.reset();
        localSize = 0;
        countsLost = true;
    }
}

void zq_TreeData::HeightCounts::addEntry(std::int32_t childHeight) {
    if (spilled) {
        Entry* entry = findHeight(spilled->data(), spilled->data() + spilled->size(), childHeight);
        if (entry != spilled->data() + spilled->size() && entry->height == childHeight)
            ++entry->count;
        else
            spilled->insert(spilled->begin() + (entry - spilled->data()), {childHeight, 1});
        return;
    }
    Entry* entry = findHeight(local, local + localSize, childHeight);
    if (entry != local + localSize && entry->height == childHeight) {
        ++entry->count;
    } else if (localSize < 2) {
        std::copy_backward(entry, local + localSize, local + localSize + 1);
        *entry = {childHeight, 1};
        ++localSize;
    } else {
        spilled = std::make_unique<std::vector<Entry>>(local, local + localSize);
        addEntry(childHeight);
    }
}

void zq_TreeData::HeightCounts::remove(std::int32_t childHeight) {
    if (countsLost)
        return;
    if (spilled) {
        Entry* entry = findHeight(spilled->data(), spilled->data() + spilled->size(), childHeight);
        if (--entry->count == 0)
            spilled->erase(spilled->begin() + (entry - spilled->data()));
        return;
    }
    Entry* entry = findHeight(local, local + localSize, childHeight);
    if (--entry->count == 0) {
        std::copy(entry + 1, local + localSize, entry);
        --localSize;
    }
}

std::int32_t zq_TreeData::HeightCounts::largest() const {
    if (spilled)
        return spilled->empty() ? -1 : spilled->back().height;
    return localSize > 0 ? local[localSize - 1].height : -1;
}

// One child of node lost the height `removed` and/or gained `added` (-1: none). Walks up only as
// far as heights change; every node above keeps its height once one node on the way does.
void zq_Tree::updateHeights(zq_TreeData* node, std::int32_t removed, std::int32_t added) {
    while (node) {
        if (removed >= 0)
            node->childHeights.remove(removed);
        if (added >= 0)
            node->childHeights.add(added);
        const std::int32_t before = node->height;
        if (node->childHeights.lost()) {
            std::int32_t largest = -1;
            for (const zq_TreeData* child = node->firstChild; child; child = child->nextSibling)
                largest = std::max(largest, child->height);
            node->height = largest + 1;
        } else {
            node->height = node->childHeights.largest() + 1;
        }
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
    std::unique_ptr<zq_TreeData> created = makeNode("addNewChild", name, parent);
    if (!created)
        return nullptr;
    zq_TreeData* node = insert(std::move(created));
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
    std::unique_ptr<zq_TreeData> newRoot = makeNode("clear", rootName, nullptr);
    if (!newRoot)
        return;
    destroyAll();
    root = insert(std::move(newRoot));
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
