/*
 * Tests the core tree types. It covers PropertyList lookup and adding, the Resource stream block,
 * Node search and prepare order, node streams with children, the lifetime of nodes and parent
 * links, and the nesting limit on reading. TestNode writes its name into the global prepared list
 * when prepared and counts destructions in nodesDestroyed. The fixture registers TestNode under
 * "TestNode" so streams can create it, and clears both globals before each test.
 */
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/Node.h"
#include "core/ObjectIO.h"
#include "core/PropertyList.h"
#include "core/Resource.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Core;
using TestSupport::ByteWriter;

namespace {

std::vector<std::string> prepared;
int nodesDestroyed = 0;

// The destructor count lets the ownership tests see exactly which nodes were freed.
struct TestNode : Node {
    ~TestNode() override { ++nodesDestroyed; }
    void prepare() override { prepared.push_back(getName()); }
    void unprepare() override {}
};

Ref<Node> named(const std::string& name)
{
    Ref<Node> n(new TestNode);
    n->setName(name);
    return n;
}

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCoreCreators();
        // Node streams name their children's class as "TestNode", so reading them needs this
        // registration.
        CreatorRegistry::instance().registerClass<TestNode>("TestNode");
        prepared.clear();
        nodesDestroyed = 0;
    }
    void TearDown() override { CreatorRegistry::destroy(); }
};

TEST_F(TreeTest, PropertyListFindsFirstOfSameNameAndAddsObjectOnce)
{
    PropertyList list;
    Ref<Property> first(new IntegerProperty("Height", 1));
    list.add(first);
    // Adding the same object twice keeps one entry, while a different object with the same name is
    // kept, hence size 2. find returns the first one and matches the name exactly, case included.
    list.add(first);
    list.add(Ref<Property>(new IntegerProperty("Height", 2)));
    EXPECT_EQ(list.getProperties().size(), 2u);
    EXPECT_EQ(list.find("Height"), first);
    EXPECT_FALSE(list.find("height"));
    EXPECT_FALSE(list.find("Heigh"));
}

TEST_F(TreeTest, ResourceBlockReadAndWritten)
{
    // The layout is a property count of 1 and one IntegerProperty "Flags" holding 9, then the
    // resource name, the byte count and the raw bytes. The write must reproduce the property block
    // too.
    const std::string bytes = ByteWriter()
                                  .u32(1).str("IntegerProperty").str("Flags").i32(9)
                                  .str("cube.msh").u32(3).raw("abc").data();
    std::istringstream in(bytes);
    Resource r;
    r.read(in);
    EXPECT_EQ(r.getName(), "cube.msh");
    ASSERT_EQ(r.getDataSize(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.getData()), 3), "abc");
    std::ostringstream out;
    r.write(out);
    EXPECT_EQ(out.str(), bytes);
}

TEST_F(TreeTest, ResourceOfSizeZeroHasNoBlock)
{
    // A size of 0 reads no data block, and getData is null rather than an empty buffer.
    std::istringstream in(ByteWriter().u32(0).str("empty").u32(0).data());
    Resource r;
    r.read(in);
    EXPECT_EQ(r.getDataSize(), 0u);
    EXPECT_EQ(r.getData(), nullptr);
}

TEST_F(TreeTest, FindIsPreOrderAndRootFirst)
{
    // The root and its child b are both named "x". find checks a node before its children, so the
    // root wins, and c is reached through a's subtree.
    Ref<Node> root = named("x");
    Ref<Node> a = named("a"), b = named("x"), c = named("c");
    root->addChild(a);
    a->addChild(c);
    root->addChild(b);
    EXPECT_EQ(root->find("x"), root);
    EXPECT_EQ(root->find("c"), c);
    EXPECT_FALSE(root->find("X"));
}

TEST_F(TreeTest, PrepareAllIsPreOrder)
{
    Ref<Node> root = named("root");
    Ref<Node> first = named("first");
    first->addChild(named("grandchild"));
    root->addChild(first);
    root->addChild(named("second"));
    root->prepareAll();
    EXPECT_EQ(prepared, (std::vector<std::string>{"root", "first", "grandchild", "second"}));
}

TEST_F(TreeTest, ReadAttachesChildrenAndWritesBack)
{
    // The root is read by root->read directly, so its stream starts at its name and child count.
    // Each child carries its class name, name and child count, and the children follow
    // recursively.
    const std::string bytes = ByteWriter()
                                  .str("root").u32(2)
                                  .str("TestNode").str("a").u32(1)
                                  .str("TestNode").str("a1").u32(0)
                                  .str("TestNode").str("b").u32(0).data();
    std::istringstream in(bytes);
    // The raw pointer is kept only to compare against getParent; the Ref owns the node.
    TestNode* raw = new TestNode;
    Ref<Node> root(raw);
    root->read(in);
    ASSERT_EQ(root->getChildren().size(), 2u);
    EXPECT_EQ(root->getChildren()[0]->getParent(), raw);
    EXPECT_EQ(root->find("a1")->getParent(), root->getChildren()[0].get());
    std::ostringstream out;
    root->write(out);
    EXPECT_EQ(out.str(), bytes);
}

TEST_F(TreeTest, TreeIsFreedWhenOutsideReferencesGoAndChildAddedOnce)
{
    Ref<Node> root = named("root");
    Ref<Node> child = named("child");
    root->addChild(child);
    // The second add of the same child is ignored. After both outside Refs are reset, both nodes
    // are destroyed, so the child's parent link does not keep the root alive.
    root->addChild(child);
    EXPECT_EQ(root->getChildren().size(), 1u);
    child.reset();
    root.reset();
    EXPECT_EQ(nodesDestroyed, 2);
}

TEST_F(TreeTest, ChildOutlivingParentLosesParentLink)
{
    Ref<Node> root = named("root");
    Ref<Node> child = named("child");
    root->addChild(child);
    root.reset();
    // When the parent is destroyed, the child's parent link is cleared to null instead of being
    // left pointing at the freed node.
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(TreeTest, DeepNestingIsRejectedNotOverflowed)
{
    ByteWriter w;
    // Each of 100000 nodes declares one child. The read must throw std::runtime_error instead of
    // recursing that deep.
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        w.str("TestNode").str("n").u32(1);
    std::istringstream in(w.data());
    EXPECT_THROW(Core::read<Node>(in), std::runtime_error);
}

} // namespace
