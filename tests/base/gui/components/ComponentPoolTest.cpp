/*
 * Exercises a pool that hands out GUI components from blocks of a fixed size, here always
 * pictures. The tests follow one cycle: allocate past a block's end, rewind, allocate again, and
 * compare block counts and pointers at each step. Ownership is checked too, because a pooled
 * component can also sit in a container's child list, and then the pool and the parent can each be
 * destroyed first.
 */
#include "GuiFixture.h"

#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Picture.h"

#include <memory>
#include <vector>

using ComponentPoolTest = GuiTest;

TEST_F(ComponentPoolTest, BlocksGrowOnlyWhenEveryComponentIsOutAndARewindReusesThem)
{
    gui::ComponentPool<gui::Picture> pool(100);
    EXPECT_EQ(pool.GetBlockCount(), 1u) << "the first block is made with the pool";
    std::vector<gui::Picture*> first;
    for (int i = 0; i < 150; ++i)
    {
        first.push_back(pool.Allocate());
    }
    EXPECT_EQ(pool.GetBlockCount(), 2u) << "150 need a second block of 100";
    EXPECT_EQ(pool.GetUsed(), 150u);
    EXPECT_FALSE(first[0]->ownedByParent) << "the pool owns what it hands out";

    // Rewind keeps the blocks and starts again from the first component, so the pointers come back
    // in their old order.
    pool.Rewind();
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(pool.Allocate(), first[i]) << i;
    }
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    pool.Rewind();
    // 201 is one more than the two kept blocks hold (2 * 100), so only the last call needs a third
    // block.
    for (int i = 0; i < 201; ++i)
    {
        pool.Allocate();
    }
    EXPECT_EQ(pool.GetBlockCount(), 3u);

    std::size_t made = 0;
    // Three blocks have room for 300, but the walk stops at the 201 handed out since the last
    // rewind.
    pool.ForEach([&made](const gui::Picture&) { ++made; });
    EXPECT_EQ(made, 201u) << "only what was handed out";
}

TEST_F(ComponentPoolTest, ASizeOfOneOrLessGivesBlocksOfAThousand)
{
    const struct
    {
        std::size_t requested;
        // 2 is the smallest request taken as it stands; 0 and 1 both turn into 1000.
        std::size_t block;
    } cases[] = {{0, 1000}, {1, 1000}, {2, 2}, {50, 50}};
    for (const auto& entry : cases)
    {
        gui::ComponentPool<gui::Picture> pool(entry.requested);
        EXPECT_EQ(pool.GetBlockSize(), entry.block) << entry.requested;
        for (std::size_t i = 0; i < entry.block; ++i)
        {
            pool.Allocate();
        }
        EXPECT_EQ(pool.GetBlockCount(), 1u) << entry.requested << ": a full block asks for no other";
        pool.Allocate();
        EXPECT_EQ(pool.GetBlockCount(), 2u) << entry.requested;
    }
}

TEST_F(ComponentPoolTest, ParentsAndPoolsGoInEitherOrderWithoutDanglingChildren)
{
    // The pool goes first: its components leave their parent's list.
    auto parent = std::make_unique<gui::Container>(nullptr, gui::GuiTypeContainer);
    {
        gui::ComponentPool<gui::Picture> pool(4);
        parent->AddChild(pool.Allocate(), true, false);
        parent->AddChild(pool.Allocate(), true, false);
        ASSERT_EQ(parent->children.size(), 2u);
    }
    EXPECT_TRUE(parent->children.empty());

    // The parent goes first: it leaves the pooled children to the pool (a double delete would
    // show under AddressSanitizer).
    gui::ComponentPool<gui::Picture> pool(4);
    gui::Picture* child = pool.Allocate();
    parent->AddChild(child, true, false);
    parent.reset();
    EXPECT_EQ(child->parent, nullptr);
}
