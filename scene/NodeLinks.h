#pragma once
// Links from one scene node to others of its tree, stored as names: bound
// after the tree is read, written back as the bound nodes' current names.
#include "core/Node.h"
#include "core/Ref.h"
#include "core/Stream.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace SG {

// Hands each node that a name finds under the root (the first in pre-order)
// to `add`, in name order, when it is a T; other finds and misses are skipped.
template <class T, class Add>
void bindNamed(const Core::Ref<Core::Node>& root, const std::vector<std::string>& names, Add add)
{
    if (!root)
        return;
    for (const std::string& name : names)
        if (Core::Ref<T> node = Core::dynamicCast<T>(root->find(name)))
            add(std::move(node));
}

// A u32 count and each node's name.
template <class T>
void writeNames(std::ostream& out, const std::vector<Core::Ref<T>>& nodes)
{
    Core::writeValue(out, static_cast<uint32_t>(nodes.size()));
    for (const auto& node : nodes)
        Core::writeString(out, node->getName());
}

} // namespace SG
