/*
 * Checks how a node keeps its extra data and time controllers, using small scenes built in memory.
 * The node orders entries by name, refuses a name it already holds and makes up names for entries
 * that have none. Later tests clone extra data that holds arrays, and read a node's saved bytes to
 * see what became of its controller link.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiExtraData.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiStringExtraData.h"

#include <gtest/gtest.h>

namespace
{
// Says it is not saved with its target, so a node that heads its chain with one must write a null
// controller link.
class UnsavedController : public TestController
{
public:
    bool SavedWithTarget() const override { return false; }
};
} // namespace

TEST(ExtraData, SortedByNameWithBinarySearch)
{
    NiNodePtr node = new NiNode;
    for (const char* name : {"b", "a", "c"})
    {
        auto* extra = new NiExtraData;
        extra->SetName(name);
        EXPECT_TRUE(node->AddExtraData(extra));
    }
    ASSERT_EQ(node->GetExtraDataSize(), 3u);
    EXPECT_STREQ(node->GetExtraDataAt(0)->GetName(), "a");
    EXPECT_STREQ(node->GetExtraDataAt(1)->GetName(), "b");
    EXPECT_STREQ(node->GetExtraDataAt(2)->GetName(), "c");
    for (const char* name : {"a", "b", "c"})
    {
        ASSERT_TRUE(node->FindExtraData(name));
        EXPECT_STREQ(node->FindExtraData(name)->GetName(), name);
    }
    EXPECT_EQ(node->FindExtraData("d"), nullptr);
    EXPECT_EQ(node->FindExtraData(nullptr), nullptr);
    EXPECT_EQ(node->GetExtraDataAllocatedSize(), 3u);

    // A second "a" is refused and released.
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    // The refused add destroys this object, so the raw pointer must not be used after the call.
    auto* duplicate = new NiExtraData;
    duplicate->SetName("a");
    EXPECT_FALSE(node->AddExtraData(duplicate));
    EXPECT_EQ(node->GetExtraDataSize(), 3u);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);

    EXPECT_TRUE(node->RemoveExtraData("b"));
    EXPECT_FALSE(node->RemoveExtraData("b"));
    // Two entries are left, so index 5 is out of range, and "c" has moved down from index 2 to 1.
    EXPECT_FALSE(node->RemoveExtraDataAt(5));
    EXPECT_STREQ(node->GetExtraDataAt(1)->GetName(), "c");
}

TEST(ExtraData, GeneratedNames)
{
    NiNodePtr node = new NiNode;
    node->AddExtraData(new NiStringExtraData);
    node->AddExtraData(new NiStringExtraData);
    node->AddExtraData(new NiExtraData);
    EXPECT_TRUE(node->FindExtraData("NiStringED000"));
    EXPECT_TRUE(node->FindExtraData("NiStringED001"));
    // The number runs over the whole node, not per class: the first plain entry gets 002 because
    // two string entries came before it.
    EXPECT_TRUE(node->FindExtraData("NiED002"));

    auto* named = new NiExtraData;
    named->SetName("mine");
    // The name passed differs from the object's own, so the add fails. Unlike a refused duplicate,
    // the object must survive, since the same pointer is used again below.
    EXPECT_FALSE(node->AddExtraDataNamed("theirs", named));
    NiPointer<NiExtraData> keep = named;
    EXPECT_TRUE(node->AddExtraDataNamed("mine", named));
}

TEST(ExtraData, ClonesCopyValuesAndClampTheSwitchIndex)
{
    NiPointer<NiSwitchStringExtraData> switchTexts = new NiSwitchStringExtraData;
    switchTexts->SetValues({std::string("a"), std::string("b"), std::string("c")});
    switchTexts->SetIndex(5);
    NiPointer<NiSwitchStringExtraData> clone = static_cast<NiSwitchStringExtraData*>(switchTexts->CloneObject());
    EXPECT_NE(clone.Get(), switchTexts.Get());
    // Index 5 does not fit three values, so the clone falls back to -1.
    EXPECT_EQ(clone->GetIndex(), -1);
    EXPECT_STREQ(clone->GetValue(2), "c");

    NiPointer<NiIntegersExtraData> ints = new NiIntegersExtraData;
    const std::int32_t values[] = {1, 2};
    ints->SetArray(2, values);
    NiPointer<NiIntegersExtraData> intsClone = static_cast<NiIntegersExtraData*>(ints->CloneObject());
    EXPECT_TRUE(ints->IsEqualTo(intsClone));
    EXPECT_EQ(intsClone->ValueAt(9), 0);
    ints->SetArray(0, values);
    EXPECT_EQ(ints->GetSize(), 0u);
}

TEST(ExtraData, ControllerChainsAndUnsavedControllers)
{
    NiNodePtr node = new NiNode;
    NiPointer<UnsavedController> unsaved = new UnsavedController;
    node->PrependController(unsaved);
    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    // The controller link of the node block (after name and extra-data count) is null. The
    // unsaved controller is still registered, so its block (26 bytes) follows the node's.
    const std::size_t controllerBlock = 4 + 2 + 4 * 4 + 4;
    // Counting back from the end makes the header's length irrelevant. The node's own fields take
    // 82 bytes, so its block starts 8 + 26 + 82 = 116 bytes before the end.
    const std::size_t block = bytes.size() - 8 - controllerBlock - (4 + 4 + 4 + 2 + 12 + 36 + 4 + 4 + 4 + 4 + 4);
    std::uint32_t link = 0;
    std::memcpy(&link, bytes.data() + block + 8, 4);
    EXPECT_EQ(link, NiStream::NullLink);

    NiPointer<TestController> first = new TestController;
    NiPointer<TestController> second = new TestController(true);
    node->PrependController(first);
    node->PrependController(second);
    // Each prepend makes a new head, so the chain is now second, first, unsaved. Removing the
    // middle one must join second to unsaved and clear the removed controller's own link.
    EXPECT_EQ(node->GetControllers(), second.Get());
    EXPECT_EQ(node->FindControllerOfType(&NiTimeController::ms_kTypeRecord), second.Get());
    node->RemoveController(first);
    EXPECT_EQ(second->GetNext(), unsaved.Get());
    EXPECT_EQ(first->GetNext(), nullptr);
    node->UpdateTree(1.0f);
    EXPECT_EQ(second->m_iUpdates, 1);
}
