// The batch's node list: appended in order, recycled through its free list.
#include "engine/renderer/BatchNodeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Follows m_pkNext from the head until null, so it ends only if the tail's link is null. The
// pointers returned still belong to the list.
std::vector<const BatchNodeList::Node*> Nodes(const BatchNodeList& list)
{
    std::vector<const BatchNodeList::Node*> nodes;
    for (const BatchNodeList::Node* node = list.Head(); node; node = node->m_pkNext)
    {
        nodes.push_back(node);
    }
    return nodes;
}
} // namespace

TEST(BatchNodeListTest, NodesKeepTheirOrderAndAreReusedAfterARecycle)
{
    BatchNodeList list;
    EXPECT_TRUE(list.IsEmpty());
    list.Recycle(); // an empty batch
    EXPECT_EQ(list.GetFreeCount(), 0u);

    // Only the addresses of these partitions matter; they tell the nodes apart.
    NiSkinPartition::Partition partitions[3];
    for (auto& partition : partitions)
    {
        list.Append(nullptr, &partition, nullptr);
    }
    // Kept across the Recycle below so that the nodes' addresses can be compared with those of the
    // second round.
    const std::vector<const BatchNodeList::Node*> first = Nodes(list);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(list.GetSize(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(first[i]->m_pkPartition, &partitions[i]) << "appended at the tail";
    }

    list.Recycle();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetSize(), 0u);
    EXPECT_EQ(list.GetFreeCount(), 3u);

    // Four nodes: three from the free list, one new; the recycled ones carry nothing over.
    for (int i = 0; i < 4; ++i)
    {
        // Hands out partitions 2, 1, 0 and then null, the reverse of the first round, so a pointer
        // left over in a reused node would show.
        list.Append(nullptr, i < 3 ? &partitions[2 - i] : nullptr, nullptr);
    }
    const std::vector<const BatchNodeList::Node*> second = Nodes(list);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(list.GetFreeCount(), 0u);
    int reused = 0;
    // Counts matches in whatever position they occur, so the test does not fix the order in which
    // the free list gives nodes back.
    for (const BatchNodeList::Node* node : second)
    {
        reused += (node == first[0] || node == first[1] || node == first[2]) ? 1 : 0;
    }
    EXPECT_EQ(reused, 3);
    EXPECT_EQ(second[0]->m_pkPartition, &partitions[2]);
    EXPECT_EQ(second[3]->m_pkPartition, nullptr);
    EXPECT_EQ(second[3]->m_pkNext, nullptr);

    // Unlike Recycle, this leaves the free list empty too, so the pointers in first and second
    // must not be followed afterwards.
    list.Release();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetFreeCount(), 0u);
}
