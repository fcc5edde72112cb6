#pragma once
#include "core/Ref.h"
#include "core/Streamable.h"

#include <string>
#include <vector>

namespace Core {

// A named tree element. Children are counted; the parent link is not, so a
// tree held from nowhere is freed.
class Node : public virtual Streamable {
public:
    ~Node() override;

    // Builds what the node needs once the whole archive is loaded.
    virtual void prepare() = 0;
    // Drops what prepare built.
    virtual void unprepare() = 0;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }

    Node* getParent() const { return parent; }
    void setParent(Node* p) { parent = p; }

    const std::vector<Ref<Node>>& getChildren() const { return children; }
    // Appends the child and makes this node its parent, unless it is already a child.
    void addChild(Ref<Node> child);

    // Depth-first pre-order search for the first node with exactly this name.
    Ref<Node> find(const std::string& key);
    // Prepares this node, then each child's subtree in order.
    void prepareAll();

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string name;
    Node* parent = nullptr;
    std::vector<Ref<Node>> children;
};

} // namespace Core
