#include "model/Tree.h"

#include "window/Report.h"

#include <algorithm>
#include <new>
#include <utility>

zq_TreeData::zq_TreeData(zq_Tree* owner, std::string nodeName, zq_TreeData*)
    : tree(owner), name(std::move(nodeName)) {}

zq_TreeData::~zq_TreeData() {
    if (ownsData)
        delete data;
}

zq_TreeData* zq_TreeData::getParent() const {
    return tree->nodeAt(tree->at(slot).parent);
}

zq_TreeData* zq_TreeData::getFirstChild() const {
    return tree->nodeAt(tree->at(slot).firstChild);
}

zq_TreeData* zq_TreeData::getNextSibling() const {
    return tree->nodeAt(tree->at(slot).nextSibling);
}

std::int32_t zq_TreeData::getChildCount() const {
    return tree->at(slot).childCount;
}

std::int32_t zq_TreeData::getDepth() const {
    return tree->depthOf(slot);
}

std::int32_t zq_TreeData::getMaxDepth() const {
    return tree->depthOf(slot) + tree->heightOf(slot);
}

std::unique_ptr<zq_TreeData> zq_Tree::createNode(const std::string& name, zq_TreeData* parent) {
    return std::make_unique<zq_TreeData>(this, name, parent);
}

zq_Tree::zq_Tree(const std::string& rootName) {
    if (!reserveLinks("zq_Tree"))
        return;
    // Inside the constructor this is always the base createNode.
    if (std::unique_ptr<zq_TreeData> node = makeNode("zq_Tree", rootName, nullptr))
        root = nodeAt(insert(std::move(node)));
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

bool zq_Tree::reserveLinks(const char* method) {
    if (freeLinks != none || usedLinks < blocks.size() * blockSize)
        return true;
    if (usedLinks < maxNodes) {
        try {
            std::unique_ptr<Block> block(new Block);
            blocks.push_back(std::move(block));
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    zq_ReportError("zq_Tree", method, 1, "Memory Allocation Error.");
    return false;
}

// Takes the record reserveLinks made sure of.
zq_Tree::Index zq_Tree::insert(std::unique_ptr<zq_TreeData> node) {
    Index index;
    if (freeLinks != none) {
        index = freeLinks;
        freeLinks = at(index).nextSibling;
    } else {
        index = usedLinks++;
    }
    zq_TreeData* raw = node.release();
    // A derived createNode supplies the node's kind and name; the links are the tree's.
    raw->tree = this;
    raw->slot = index;
    at(index) = Links{raw, none, none, none, none, none, 0, 0};
    depths(index) = Depths{0, 0, 0}; // depth not known
    ++nodeCount;
    return index;
}

void zq_Tree::destroy(Index index) {
    zq_TreeData* node = at(index).node;
    at(index).node = nullptr;
    at(index).nextSibling = freeLinks;
    freeLinks = index;
    --nodeCount;
    delete node;
}

void zq_Tree::destroyAll() {
    // Unhooked first, so that the tree is empty, not half destroyed, while the owned objects go;
    // the first block stays for the next root.
    std::vector<std::unique_ptr<Block>> old;
    old.swap(blocks);
    const Index used = usedLinks;
    usedLinks = 0;
    freeLinks = none;
    nodeCount = 0;
    root = nullptr;
    const auto node = [&](Index index) {
        return old[index >> blockBits]->links[index & (blockSize - 1)].node;
    };
    for (Index index = 0; index < used; ++index)
        if (zq_TreeData* doomed = node(index))
            doomed->tree = nullptr;
    for (Index index = 0; index < used; ++index)
        delete node(index);
    old.resize(std::min<std::size_t>(old.size(), 1));
    blocks.swap(old);
}

void zq_Tree::attach(Index parent, Index child) {
    Links& up = at(parent);
    Links& links = at(child);
    links.parent = parent;
    links.previousSibling = up.lastChild;
    links.nextSibling = none;
    if (up.lastChild != none)
        at(up.lastChild).nextSibling = child;
    else
        up.firstChild = child;
    up.lastChild = child;
    ++up.childCount;
}

void zq_Tree::detach(Index child) {
    Links& links = at(child);
    Links& up = at(links.parent);
    if (links.previousSibling != none)
        at(links.previousSibling).nextSibling = links.nextSibling;
    else
        up.firstChild = links.nextSibling;
    if (links.nextSibling != none)
        at(links.nextSibling).previousSibling = links.previousSibling;
    else
        up.lastChild = links.previousSibling;
    --up.childCount;
    links.previousSibling = none;
    links.nextSibling = none;
    links.parent = none;
}

// The dirty nodes are the paths from the changed ones up to the root, so the climb ends at the
// first node already dirty: appending to the bottom of a long chain over and over costs O(1)
// each, where keeping every height exact would climb the whole chain each time.
void zq_Tree::markChanged(Index index) {
    while (index != none && !at(index).dirty) {
        at(index).dirty = 1;
        index = at(index).parent;
    }
}

// Climbs from `from` and walks node's branch in turn, so that the answer costs twice the shorter
// of the two walks: attaching a leaf under the bottom of a deep chain is cheap, and so is moving
// a big branch up near the root.
bool zq_Tree::isOnPathToRoot(Index node, Index from) const {
    Index up = from;
    Index down = node;
    for (;;) {
        if (up == node || down == from)
            return true;
        up = at(up).parent;
        down = nextInBranch(down, node);
        if (up == none || down == none)
            return false;
    }
}

// Pre-order without recursion, within top's branch; none after its last node.
zq_Tree::Index zq_Tree::nextInBranch(Index current, Index top) const {
    if (at(current).firstChild != none)
        return at(current).firstChild;
    for (; current != top; current = at(current).parent) {
        if (at(current).nextSibling != none)
            return at(current).nextSibling;
    }
    return none;
}

std::int32_t zq_Tree::depthOf(Index index) const {
    Index known = index;
    std::int32_t steps = 0;
    while (at(known).parent != none && depths(known).depthStamp != depthStamp) {
        known = at(known).parent;
        ++steps;
    }
    const std::int32_t depth = (at(known).parent == none ? 0 : depths(known).depth) + steps;
    // Kept on the way, so that asking about the nodes of one branch in turn climbs each once.
    std::int32_t below = depth;
    for (Index node = index; node != known; node = at(node).parent) {
        depths(node).depth = below--;
        depths(node).depthStamp = depthStamp;
    }
    return depth;
}

// Recounts the dirty nodes of the branch, children before parents, without recursion: a dirty
// node's height field gathers the largest of its children's heights + 1 while its dirty children
// are recounted, and the walk returns to its parent when it is done.
std::int32_t zq_Tree::heightOf(Index index) const {
    if (!at(index).dirty)
        return depths(index).height;
    Index node = index;
    depths(node).height = 0;
    Index child = at(node).firstChild;
    for (;;) {
        while (child != none) {
            if (at(child).dirty) {
                node = child;
                depths(node).height = 0;
                child = at(node).firstChild;
                continue;
            }
            depths(node).height = std::max(depths(node).height, depths(child).height + 1);
            child = at(child).nextSibling;
        }
        at(node).dirty = 0;
        if (node == index)
            return depths(node).height;
        const Index done = node;
        node = at(done).parent;
        depths(node).height = std::max(depths(node).height, depths(done).height + 1);
        child = at(done).nextSibling;
    }
}

zq_TreeData* zq_Tree::addNewChild(zq_TreeData* parent, const std::string& name) {
    if (!contains(parent) || !reserveLinks("addNewChild"))
        return nullptr;
    std::unique_ptr<zq_TreeData> created = makeNode("addNewChild", name, parent);
    if (!created)
        return nullptr;
    const Index index = insert(std::move(created));
    const Index up = parent->slot;
    attach(up, index);
    // The new node's depth is known when its parent's is.
    if (at(up).parent == none || depths(up).depthStamp == depthStamp) {
        depths(index).depth = depthOf(up) + 1;
        depths(index).depthStamp = depthStamp;
    }
    markChanged(up);
    return nodeAt(index);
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
    const Index moved = node->slot;
    const Index target = newParent->slot;
    if (isOnPathToRoot(moved, target))
        return false;
    const Index oldParent = at(moved).parent;
    detach(moved);
    markChanged(oldParent);
    attach(target, moved);
    markChanged(target);
    if (target != oldParent)
        ++depthStamp; // every depth known so far is forgotten
    return true;
}

bool zq_Tree::deleteBranch(zq_TreeData* node) {
    if (!contains(node) || node == root)
        return false;
    const Index top = node->slot;
    const Index parent = at(top).parent;
    detach(top);
    markChanged(parent);

    // Post-order without recursion: always descend to the first leaf, destroy it, go on from
    // its parent, whose first child has moved on.
    Index current = top;
    for (;;) {
        while (at(current).firstChild != none)
            current = at(current).firstChild;
        if (current == top)
            break;
        const Index up = at(current).parent;
        detach(current);
        destroy(current);
        current = up;
    }
    destroy(top);
    return true;
}

zq_TreeData* zq_Tree::getFirstChild(const zq_TreeData* node) const {
    return contains(node) ? nodeAt(at(node->slot).firstChild) : nullptr;
}

zq_TreeData* zq_Tree::getNextChild(const zq_TreeData* node, const zq_TreeData* child) const {
    if (!contains(node) || !contains(child) || at(child->slot).parent != node->slot)
        return nullptr;
    return nodeAt(at(child->slot).nextSibling);
}

zq_TreeData* zq_Tree::getNextSibling(const zq_TreeData* node) const {
    return contains(node) ? nodeAt(at(node->slot).nextSibling) : nullptr;
}

void zq_Tree::clear(const std::string& rootName) {
    std::unique_ptr<zq_TreeData> newRoot = makeNode("clear", rootName, nullptr);
    // The first block outlives destroyAll, so only a tree without one needs memory for it.
    if (!newRoot || (blocks.empty() && !reserveLinks("clear")))
        return;
    destroyAll();
    root = nodeAt(insert(std::move(newRoot)));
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
