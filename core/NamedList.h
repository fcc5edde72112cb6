#pragma once
// Lists of named, counted objects kept in the order they were added: the
// property lists and the shader, mesh and scene libraries.
#include "core/Ref.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Core {

// The first object in list order whose name equals the key exactly, or null.
template <class T>
Ref<T> findNamed(const std::vector<Ref<T>>& list, const std::string& name)
{
    for (const auto& item : list)
        if (item->getName() == name)
            return item;
    return nullptr;
}

// Appends the object unless this very object is already listed.
template <class T>
void addUnlisted(std::vector<Ref<T>>& list, Ref<T> item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(std::move(item));
}

} // namespace Core
