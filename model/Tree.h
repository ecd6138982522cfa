#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zq_Model;
class zq_Tree;

// Base of everything a tree node can carry.
class zq_TreeBaseObject {
public:
    virtual ~zq_TreeBaseObject() = default;
};

// What a node of the model tree carries: the model it stands for (not owned).
class zq_ModelTreeObject : public zq_TreeBaseObject {
public:
    explicit zq_ModelTreeObject(zq_Model* carried = nullptr) : model(carried) {}

    zq_Model* getModel() const { return model; }
    void setModel(zq_Model* carried) { model = carried; }

private:
    zq_Model* model;
};

// One node of a zq_Tree: its name and the object it carries. Where it sits in the tree is kept by
// the tree itself. Nodes are created, linked and destroyed only by their tree.
class zq_TreeData {
public:
    // Used by zq_Tree::createNode; the tree links the node in afterwards.
    zq_TreeData(zq_Tree* owner, std::string nodeName, zq_TreeData* parentNode);
    // Destroys the carried object when the node owns it.
    virtual ~zq_TreeData();
    zq_TreeData(const zq_TreeData&) = delete;
    zq_TreeData& operator=(const zq_TreeData&) = delete;

    zq_TreeBaseObject* getObject() const { return data; }
    bool ownsObject() const { return ownsData; }
    zq_Tree* getTree() const { return tree; }
    const std::string& getName() const { return name; }
    // Null for the root.
    zq_TreeData* getParent() const;
    zq_TreeData* getFirstChild() const;
    // Null for the last child and for the root.
    zq_TreeData* getNextSibling() const;
    std::int32_t getChildCount() const;
    // 0 for the root, parent's depth + 1 otherwise. Worked out when asked: after a move it climbs
    // to the nearest node whose depth is known since.
    std::int32_t getDepth() const;
    // The largest depth in this node's subtree. Worked out when asked: it reads the children of
    // each node below that changed since the last answer.
    std::int32_t getMaxDepth() const;

private:
    friend class zq_Tree;

    zq_Tree* tree;
    zq_TreeBaseObject* data = nullptr; // destroyed with the node when ownsData is set
    std::string name;
    std::uint32_t slot = ~std::uint32_t{0}; // where the tree keeps the node's links
    bool ownsData = false;
};

// A tree of named nodes, each able to carry one object. Adding, moving and deleting a node cost
// O(1) apart from the walks they need: a move looks for a cycle as far as the shorter of the
// climb from the new parent to the root and the moved branch, a delete walks its branch. Depths
// and max depths are worked out when asked (see zq_TreeData). Operations given a node of another
// tree (or none) refuse and change nothing.
class zq_Tree {
protected:
    // Makes the node object for addNewChild and the root; a derived tree may return its own kind.
    virtual std::unique_ptr<zq_TreeData> createNode(const std::string& name, zq_TreeData* parent);

public:
    // Creates the root node with that name (depth 0, no object). Without memory for it the
    // tree has no root and refuses every node ("Memory Allocation Error.", number 1, as every
    // operation of the tree that runs out of memory reports).
    explicit zq_Tree(const std::string& rootName);
    // Destroys every node, and the objects the nodes own.
    virtual ~zq_Tree();
    zq_Tree(const zq_Tree&) = delete;
    zq_Tree& operator=(const zq_Tree&) = delete;

    zq_TreeData* getRoot() const { return root; }
    // Whether the node is one of this tree's.
    bool contains(const zq_TreeData* node) const { return node && node->tree == this; }
    // Every node, the root included.
    std::size_t getNodeCount() const { return nodeCount; }

    // A new last child of parent; null when parent is not in this tree or the node does not fit in
    // memory.
    zq_TreeData* addNewChild(zq_TreeData* parent, const std::string& name);
    // Sets the node's object; when owns is true the node destroys it with itself. An owned
    // object that is replaced is destroyed. False, changing nothing, for a node not in this tree.
    bool setObject(zq_TreeData* node, zq_TreeBaseObject* object, bool owns);
    // Null when the node carries nothing or is not in this tree.
    zq_TreeBaseObject* getObject(const zq_TreeData* node) const;

    // Moves node with its subtree to the end of newParent's children. False, changing nothing,
    // when node is newParent or one of its ancestors (so always for the root). Needs no memory.
    bool moveBranch(zq_TreeData* newParent, zq_TreeData* node);
    // Destroys node and its descendants, children before parents. False for the root.
    bool deleteBranch(zq_TreeData* node);

    // Child iteration: the first child of node, and the child after the given one (null at the
    // end, or when child is not node's child). getNextSibling is null for a last child and the
    // root.
    zq_TreeData* getFirstChild(const zq_TreeData* node) const;
    zq_TreeData* getNextChild(const zq_TreeData* node, const zq_TreeData* child) const;
    zq_TreeData* getNextSibling(const zq_TreeData* node) const;

    // Destroys every node (pointers to them dangle afterwards) and creates a new root; without
    // memory for the new root, changes nothing.
    void clear(const std::string& rootName);

private:
    friend class zq_TreeData;

    using Index = std::uint32_t;
    static constexpr Index none = ~Index{0};
    // A node's place in the tree, linked to the others by index. The records sit side by side in
    // blocks, two to a cache line, so that a walk or a move touches a small record per node and
    // the tree's links stay in the caches when its node objects do not.
    struct Links {
        zq_TreeData* node; // null while the record is free
        Index parent;
        // Children in the order they were added or moved in, doubly linked so that a node
        // leaves its parent in O(1). nextSibling also chains the free records.
        Index firstChild;
        Index lastChild;
        Index previousSibling;
        Index nextSibling;
        std::uint32_t childCount : 31;
        // A change makes the node and its ancestors dirty: their heights are recounted when
        // next asked, and only theirs.
        std::uint32_t dirty : 1;
    };
    static_assert(sizeof(Links) == 32, "two records to a cache line");
    // What moves do not touch, apart.
    struct Depths {
        std::int32_t height; // max depth - depth, valid while the node is not dirty
        // Valid while depthStamp equals the tree's: a move changes the depth of a whole branch,
        // so it only renews the stamp, and depths are found again when asked. 64 bits never
        // come round again.
        std::int32_t depth;
        std::uint64_t depthStamp;
    };
    static constexpr unsigned blockBits = 8;
    static constexpr Index blockSize = Index{1} << blockBits;
    // Fewer nodes than this, so that every child count fits.
    static constexpr Index maxNodes = Index{1} << 31;
    struct Block {
        Links links[blockSize];
        Depths depths[blockSize];
    };

    // Writable from const members too: depthOf and heightOf keep what they work out.
    Links& at(Index index) const {
        return blocks[index >> blockBits]->links[index & (blockSize - 1)];
    }
    Depths& depths(Index index) const {
        return blocks[index >> blockBits]->depths[index & (blockSize - 1)];
    }
    zq_TreeData* nodeAt(Index index) const { return index == none ? nullptr : at(index).node; }
    // A free record for the next node, from a new block when none is left; false, reported,
    // without memory.
    bool reserveLinks(const char* method);
    Index insert(std::unique_ptr<zq_TreeData> node);
    void destroy(Index index);
    void destroyAll();
    void attach(Index parent, Index child);
    void detach(Index child);
    void markChanged(Index index);
    bool isOnPathToRoot(Index node, Index from) const;
    Index nextInBranch(Index current, Index top) const;
    std::int32_t depthOf(Index index) const;
    std::int32_t heightOf(Index index) const;
    // The node for addNewChild, the constructor and clear; null, reported, without memory.
    std::unique_ptr<zq_TreeData> makeNode(const char* method, const std::string& name,
                                          zq_TreeData* parent);

    // Every node's links; the tree owns the nodes they point to, which are deleted by destroy and
    // destroyAll only.
    std::vector<std::unique_ptr<Block>> blocks;
    Index usedLinks = 0; // records ever handed out of the blocks
    Index freeLinks = none;
    std::size_t nodeCount = 0;
    std::uint64_t depthStamp = 1;
    zq_TreeData* root = nullptr;
};

// The model tree: the root "modelTree" holds every model that takes part in a hierarchy. It
// exists before main and until after the last static object of any file that includes this
// header has been destroyed.
zq_Tree& zq_ModelTree();

// A Schwarz counter, as <iostream> does: models held in static objects delete their nodes
// during static destruction, so the tree must outlive every file that can hold a model.
struct zq_ModelTreeInit {
    zq_ModelTreeInit();
    ~zq_ModelTreeInit();
    zq_ModelTreeInit(const zq_ModelTreeInit&) = delete;
    zq_ModelTreeInit& operator=(const zq_ModelTreeInit&) = delete;
};
static const zq_ModelTreeInit zq_modelTreeInit;
