#pragma once

#include <list>
#include <unordered_map>

class zq_Model;

// An ordered list of models in which each model occurs at most once: adding a model moves it
// to the end, removing takes it out, both without scanning the list.
class zq_ModelList {
public:
    using const_iterator = std::list<zq_Model*>::const_iterator;
    using const_reverse_iterator = std::list<zq_Model*>::const_reverse_iterator;

    // Removes the model wherever it is, then appends it.
    void moveToEnd(zq_Model* model);
    // False when the model was not listed.
    bool remove(zq_Model* model);
    void clear();
    bool contains(const zq_Model* model) const;

    const_iterator begin() const { return order.begin(); }
    const_iterator end() const { return order.end(); }
    const_reverse_iterator rbegin() const { return order.rbegin(); }
    const_reverse_iterator rend() const { return order.rend(); }
    bool empty() const { return order.empty(); }
    std::size_t size() const { return order.size(); }
    zq_Model* front() const { return order.front(); }

private:
    std::list<zq_Model*> order;
    std::unordered_map<const zq_Model*, std::list<zq_Model*>::iterator> where;
};
