#pragma once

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

// One node of a zq_Tree. Nodes are created, linked and destroyed only by their tree.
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
    zq_TreeData* getParent() const { return parent; }
    zq_TreeData* getFirstChild() const { return firstChild; }
    // Null for the last child and for the root.
    zq_TreeData* getNextSibling() const { return nextSibling; }
    std::int32_t getChildCount() const { return childCount; }
    // 0 for the root, parent's depth + 1 otherwise.
    std::int32_t getDepth() const { return depth; }
    // The largest depth in this node's subtree.
    std::int32_t getMaxDepth() const { return depth + height; }

private:
    friend class zq_Tree;

    // The links a move or a delete touches come first, so that they share a cache line.
    zq_TreeData* parent;
    // Children in the order they were added or moved in, as an intrusive list so that a node
    // leaves its parent in O(1).
    zq_TreeData* firstChild = nullptr;
    zq_TreeData* lastChild = nullptr;
    zq_TreeData* previousSibling = nullptr;
    zq_TreeData* nextSibling = nullptr;
    std::int32_t childCount = 0;
    std::int32_t depth = 0;
    // Max depth is kept as the height of the subtree (max depth - depth), which a move leaves
    // alone, plus how many children have each height, so that a change below updates an
    // ancestor without rescanning its children.
    class HeightCounts {
    public:
        // When the memory for a new entry runs out the counts are given up (lost() turns true)
        // instead of failing the change that needed them.
        void add(std::int32_t childHeight) noexcept;
        // The height must be one of the children's.
        void remove(std::int32_t childHeight);
        // -1 without children.
        std::int32_t largest() const;
        // The largest child height must then be found from the children themselves.
        bool lost() const { return countsLost; }

    private:
        struct Entry {
            std::int32_t height;
            std::int32_t count;
        };
        void addEntry(std::int32_t childHeight);
        // Sorted by height, one entry per distinct child height. Most nodes have children of
        // one or two heights: those stay in the node, saving an allocation and a cache miss on
        // every update; a third height moves them all to the heap for good.
        Entry local[2];
        std::int32_t localSize = 0;
        bool countsLost = false;
        std::unique_ptr<std::vector<Entry>> spilled;
    };
    std::int32_t height = 0;
    bool ownsData = false;
    HeightCounts childHeights;
    zq_Tree* tree;
    zq_TreeBaseObject* data = nullptr; // destroyed with the node when ownsData is set
    // The tree's list of all its nodes, intrusive like the children, for O(1) removal.
    zq_TreeData* previousNode = nullptr;
    zq_TreeData* nextNode = nullptr;
    std::string name;
};

// A tree of named nodes, each able to carry one object. Adding, moving and deleting a node
// cost O(depth) plus, for moves and deletes, the size of the branch; they never scan the tree.
// Operations given a node of another tree (or none) refuse and change nothing.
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
    // when node is newParent or one of its ancestors (so always for the root).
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
    zq_TreeData* insert(std::unique_ptr<zq_TreeData> node);
    void destroy(zq_TreeData* node);
    void destroyAll();
    static void link(zq_TreeData* parent, zq_TreeData* child);
    static void unlink(zq_TreeData* child);
    static void updateHeights(zq_TreeData* node, std::int32_t removed, std::int32_t added);
    // The node for addNewChild, the constructor and clear; null, reported, without memory.
    std::unique_ptr<zq_TreeData> makeNode(const char* method, const std::string& name,
                                          zq_TreeData* parent);

    // Every node, root first, then in creation order. The tree owns them: they are deleted by
    // destroy and destroyAll only.
    zq_TreeData* firstNode = nullptr;
    zq_TreeData* lastNode = nullptr;
    std::size_t nodeCount = 0;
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
