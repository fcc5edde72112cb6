/*
 * Tests Core::Ref's intrusive counting on Countable: self-assignment, assigning null, sharing
 * through a virtual base, cascading destruction, assignment from the old object's own member, and
 * copy and move. destroyed counts Item destructors and is reset in SetUp.
 */
#include "core/Ref.h"

#include <gtest/gtest.h>

using Core::Countable;
using Core::Ref;

namespace {

int destroyed = 0;

// Virtual inheritance gives Both a single Countable, and so a single count.
struct Item : virtual Countable {
    ~Item() override { ++destroyed; }
    // Lets one Item own the next, for the chain tests.
    Ref<Item> next;
};
struct OtherBase : virtual Countable {};
struct Both : Item, OtherBase {};

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { destroyed = 0; }
};

TEST_F(RefTest, SelfAssignmentKeepsCountAndObject)
{
    Ref<Item> a(new Item);
    Ref<Item>& alias = a;
    // Self-assignment must not drop the count to zero and destroy the object before adding it
    // again.
    a = alias;
    EXPECT_EQ(a->getCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(RefTest, AssigningNullReleasesOldObject)
{
    Ref<Item> a(new Item);
    a = Ref<Item>();
    EXPECT_FALSE(a);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, BasesOfVirtualCountableShareOneCount)
{
    Both* both = new Both;
    Ref<Item> viaItem(both);
    Ref<OtherBase> viaOther(both);
    Ref<Countable> viaRoot(viaItem);
    // Three Refs of different static types share one count of 3.
    EXPECT_EQ(both->getCount(), 3);
    viaItem.reset();
    viaOther.reset();
    EXPECT_EQ(destroyed, 0);
    viaRoot.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, LastReleaseDestroysChainInsideTheCall)
{
    Ref<Item> head(new Item);
    head->next = Ref<Item>(new Item);
    head.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, AdvancingAlongChainHeldOnlyByItself)
{
    // `a = a->next` where the old object is the only holder of the next one.
    Ref<Item> a(new Item);
    a->next = Ref<Item>(new Item);
    Item* second = a->next.get();
    // a->next lives inside the object being released; the test expects the new object to survive
    // with count 1 and only the old one destroyed.
    a = a->next;
    EXPECT_EQ(a.get(), second);
    EXPECT_EQ(a->getCount(), 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, CopyAndMoveCounts)
{
    Ref<Item> a(new Item);
    Ref<Item> b = a;
    EXPECT_EQ(a->getCount(), 2);
    Ref<Item> c = std::move(b);
    // The moved-from Ref is empty and the count is unchanged.
    EXPECT_FALSE(b);
    EXPECT_EQ(a->getCount(), 2);
    c = std::move(a);
    // Move assignment drops c's earlier hold on the same object, so the count goes from 2 to 1.
    EXPECT_EQ(c->getCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

} // namespace
