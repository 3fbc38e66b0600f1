/*
 * Pins the behaviour of the pointer list, the pointer and string maps, and the node pool. The list
 * and map tests compare walks with an expected order, or count references to show when an element
 * is released. The pool is shared by the whole program, so its test needs every container of
 * earlier tests to be gone and ends by shutting the pool down.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/NiTPointerAllocator.h"
#include "engine/main/core/NiTPointerList.h"
#include "engine/main/core/NiTPointerMap.h"
#include "engine/main/core/NiTStringPointerMap.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Copies the elements from head to tail, so that a whole list can be compared in one expectation.
template <class T> std::vector<T> Elements(const NiTPointerList<T>& list)
{
    std::vector<T> out;
    for (T element : list)
    {
        out.push_back(element);
    }
    return out;
}

// Copies the keys in the map's own walking order, which is bucket order and not order of
// insertion.
template <class Map> std::vector<std::string> Keys(const Map& map)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : map)
    {
        out.emplace_back(key);
    }
    return out;
}
} // namespace

TEST(Containers, ListLinksAtBothEndsAndAroundPositions)
{
    int a = 1, b = 2, c = 3, d = 4;
    NiTPointerList<int*> list;
    EXPECT_EQ(list.RemoveHead(), nullptr) << "an empty list answers the empty element";
    list.AddTail(&b);
    list.AddHead(&a);
    // The position returned by AddTail stays valid and lets c go in before d.
    auto dPos = list.AddTail(&d);
    list.InsertBefore(dPos, &c);
    EXPECT_EQ(Elements(list), (std::vector<int*>{&a, &b, &c, &d}));
    EXPECT_EQ(list.GetSize(), 4u);

    // Walking back from the tail meets the same nodes.
    std::vector<int*> backwards;
    for (auto pos = list.GetTailPos(); pos; pos = list.GetPrevPos(pos))
    {
        backwards.push_back(list.Get(pos));
    }
    EXPECT_EQ(backwards, (std::vector<int*>{&d, &c, &b, &a}));

    EXPECT_TRUE(list.Remove(&b));
    EXPECT_FALSE(list.Remove(&b));
    auto pos = list.FindPos(&c);
    // RemovePos takes out c and moves pos to the node after it. Only a and d are left, which the
    // next two removals take from either end.
    EXPECT_EQ(list.RemovePos(pos), &c);
    EXPECT_EQ(list.Get(pos), &d) << "removal moves the position on";
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPos(), nullptr);
    EXPECT_EQ(list.GetTailPos(), nullptr);
    list.InsertAfter(nullptr, &a);  // after nothing: the head
    list.InsertBefore(nullptr, &b); // before nothing: the tail
    EXPECT_EQ(Elements(list), (std::vector<int*>{&a, &b}));
}

TEST(Containers, ListsAndMapsOfSmartPointersHoldAReference)
{
    NiNodePtr node = new NiNode;
    {
        NiTPointerList<NiNodePtr> list;
        list.AddTail(node);
        list.AddHead(node);
        // One reference from the local pointer and one from each of the two list nodes.
        EXPECT_EQ(node->GetRefCount(), 3u);
        list.RemoveHead();
        EXPECT_EQ(node->GetRefCount(), 2u);

        NiTPointerMap<std::uint32_t, NiNodePtr> map;
        map.SetAt(7, node);
        EXPECT_EQ(node->GetRefCount(), 3u);
        map.SetAt(7, node); // the same value again keeps one reference
        EXPECT_EQ(node->GetRefCount(), 3u);
        NiNodePtr other = new NiNode;
        // Replacing a value must release the old one: node falls from 3 to 2, while other is held
        // by its local pointer and the map.
        map.SetAt(7, other);
        EXPECT_EQ(node->GetRefCount(), 2u);
        EXPECT_EQ(other->GetRefCount(), 2u);
    }
    EXPECT_EQ(node->GetRefCount(), 1u) << "destruction releases every element";

    // An object whose only holder is the list goes when its node does.
    const std::uint32_t live = NiRefObject::GetTotalObjectCount();
    NiTPointerList<NiNodePtr> list;
    // The temporary pointer dies at the end of this statement, which leaves the list as the only
    // holder.
    list.AddTail(NiNodePtr(new NiNode));
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live + 1);
    list.RemoveAll();
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

// The walk of a map is bucket by bucket, newest entry first within a bucket: that order reaches
// scene files, so it is pinned here.
TEST(Containers, MapsWalkTheirBucketsInOrderNewestFirst)
{
    NiTPointerMap<std::uint32_t, int> map(37);
    // These keys fall into just two of the 37 buckets, so the walk shows the order inside a bucket
    // as well as between buckets.
    for (std::uint32_t key : {40u, 3u, 2u, 77u, 39u})
    {
        map.SetAt(key, static_cast<int>(key) * 10);
    }
    map.SetAt(3, 31); // a present key keeps its place
    std::vector<std::pair<std::uint32_t, int>> walked;
    for (const auto& entry : map)
    {
        walked.push_back(entry);
    }
    // Buckets: 2 holds 39 then 2 (newest first); 3 holds 77, 3, 40... 77 % 37 = 3, 40 % 37 = 3.
    EXPECT_EQ(walked, (std::vector<std::pair<std::uint32_t, int>>{{39, 390}, {2, 20}, {77, 770}, {3, 31}, {40, 400}}));
    int value = 0;
    EXPECT_TRUE(map.GetAt(77, value));
    EXPECT_EQ(value, 770);
    EXPECT_FALSE(map.GetAt(4, value));
    // Key 3 sits between 77 and 40 in its chain, so removing it has to link 77 to 40; the lookup
    // of 40 below proves that.
    EXPECT_TRUE(map.RemoveAt(3));
    EXPECT_FALSE(map.RemoveAt(3));
    EXPECT_EQ(map.GetCount(), 4u);
    EXPECT_FALSE(map.GetAt(3, value));
    EXPECT_TRUE(map.GetAt(40, value)) << "the chain stays linked around a removed node";
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.begin(), map.end());

    // Pointer keys hash by their address the same way.
    NiTPointerMap<const int*, bool> pointers(5);
    // Six keys in five buckets: at least two must share one, and both still count.
    int cells[6] = {};
    for (const int& cell : cells)
    {
        pointers.SetAt(&cell, true);
    }
    EXPECT_EQ(pointers.GetCount(), 6u);
    EXPECT_EQ(pointers.KeyToHashIndex(&cells[1]),
              static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&cells[1]) % 5));
}

TEST(Containers, StringKeysHashWithSignedBytes)
{
    // The indices fit hash = hash * 33 + byte in 32 bits, modulo the bucket count. "A" is 65 % 37
    // = 28. "\x80" is -128 as a signed byte, so 4294967168 % 37 = 27. The last key is written as
    // two literals because "a" is a hex digit and would otherwise join the escape.
    const struct
    {
        const char* key;
        std::uint32_t buckets;
        std::uint32_t index;
    } cases[] = {
        {"", 37, 0},
        {"A", 37, 28},
        {"b", 37, 24},
        {"root", 37, 35},
        {"NiNode", 59, 54},
        {"\x80", 37, 27}, // 128 unsigned would give 17
        {"\x80"
         "a",
         37, 24},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(NiStringHashIndex(c.key, c.buckets), c.index) << c.key;
    }
    NiTStringPointerMap<int> map(37);
    map.SetAt("b", 1);
    map.SetAt("\x80", 2);
    // Bucket 24 comes before bucket 27. With unsigned bytes "\x80" would fall into bucket 17 and
    // be walked first.
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"b", "\x80"}));
}

TEST(Containers, StringMapsCopyKeysOrKeepTheCallersOnRequest)
{
    std::string name = "lion";
    NiTStringPointerMap<int> copying(37, true);
    copying.SetAt(name.c_str(), 1);
    // Changes the caller's buffer after the insertion; a map that had kept the pointer would now
    // hold "xion".
    name[0] = 'x';
    int value = 0;
    EXPECT_TRUE(copying.GetAt("lion", value)) << "the stored key is the map's own copy";
    EXPECT_FALSE(copying.GetAt("Lion", value)) << "keys are case-sensitive";
    EXPECT_TRUE(copying.RemoveAt("lion"));

    static const char kStatic[] = "NiNode";
    NiTStringPointerMap<int> keeping(59, false);
    keeping.SetAt(kStatic, 5);
    // Comparing char pointers compares addresses, so this holds only if no copy was made.
    EXPECT_EQ((*keeping.begin()).first, kStatic) << "the caller's string is stored as it comes";
    // The temporary string has another address, so a key that is not copied is still found by its
    // text.
    EXPECT_TRUE(keeping.GetAt(std::string("NiNode").c_str(), value));
    EXPECT_EQ(value, 5);
}

TEST(Containers, TheNodePoolGrowsByBlocksAndRecyclesItsNodes)
{
    const std::uint32_t used = NiTPointerAllocator::GetUsedCount();
    // Fatal because the exact counts below hold only when no node is in use at the start.
    ASSERT_EQ(used, 0u) << "a container outlived the test before";
    std::vector<void*> nodes;
    // Takes one node more than a single block can give, so a second block is needed.
    for (std::uint32_t i = 0; i < NiTPointerAllocator::BlockNodes; ++i)
    {
        nodes.push_back(NiTPointerAllocator::Allocate());
    }
    // 2047 nodes per block: the first links the blocks.
    EXPECT_GE(NiTPointerAllocator::GetBlockCount(), 2u);
    EXPECT_EQ(NiTPointerAllocator::GetUsedCount(), NiTPointerAllocator::BlockNodes);
    auto* node = static_cast<NiTPointerAllocator::Node*>(nodes.back());
    // Dirties a word of the node before giving it back, so that the zeroing on the next allocation
    // can be seen.
    node->m_apvWords[1] = node;
    NiTPointerAllocator::Deallocate(node);
    nodes.pop_back();
    EXPECT_EQ(NiTPointerAllocator::Allocate(), node) << "a node given back is taken next";
    EXPECT_EQ(node->m_apvWords[1], nullptr) << "a node comes zeroed";
    nodes.push_back(node);
    const std::uint32_t blocks = NiTPointerAllocator::GetBlockCount();
    for (void* taken : nodes)
    {
        NiTPointerAllocator::Deallocate(taken);
    }
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), blocks) << "blocks stay while the library runs";
    // With every node returned, the free count is the whole pool less one linking node per block.
    EXPECT_EQ(NiTPointerAllocator::GetFreeCount(), blocks * (NiTPointerAllocator::BlockNodes - 1));

    // The library's shutdown frees the blocks; a container still holding nodes keeps them usable
    // until it lets go of its last one.
    NiTPointerList<int*> survivor;
    int cell = 0;
    // This single node is what makes Shutdown put off freeing the blocks; RemoveAll gives it back,
    // and the block count drops to 0 at that moment.
    survivor.AddTail(&cell);
    NiTPointerAllocator::Shutdown();
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), blocks);
    EXPECT_EQ(survivor.GetHead(), &cell);
    survivor.RemoveAll();
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u);
    // A second shutdown with no blocks left must change nothing.
    NiTPointerAllocator::Shutdown();
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u);
}
