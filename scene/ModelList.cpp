#include "scene/ModelList.h"

void zq_ModelList::moveToEnd(zq_Model* model) {
    const auto found = where.find(model);
    if (found != where.end()) {
        order.splice(order.end(), order, found->second);
        return;
    }
    where.emplace(model, order.insert(order.end(), model));
}

bool zq_ModelList::remove(zq_Model* model) {
    const auto found = where.find(model);
    if (found == where.end())
        return false;
    order.erase(found->second);
    where.erase(found);
    return true;
}

void zq_ModelList::clear() {
    order.clear();
    where.clear();
}

bool zq_ModelList::contains(const zq_Model* model) const {
    return where.count(model) != 0;
}
