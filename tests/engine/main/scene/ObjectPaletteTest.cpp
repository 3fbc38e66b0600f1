#include "EngineTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiDefaultAVObjectPalette.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
NiNodePtr NamedScene(NiNode*& a, NiNode*& b)
{
    NiNodePtr root = new NiNode;
    root->SetName("root");
    a = new NiNode;
    a->SetName("A");
    b = new NiNode;
    b->SetName("B");
    root->AttachChild(a);
    a->AttachChild(b);
    return root;
}
} // namespace

TEST(ObjectPalette, SearchesOnceThenAnswersFromTheMap)
{
    NiNode *a, *b;
    NiNodePtr root = NamedScene(a, b);
    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
    EXPECT_EQ(palette->GetAVObject("B"), b);
    EXPECT_EQ(palette->GetEntryCount(), 1u);
    EXPECT_EQ(palette->GetAVObject("missing"), nullptr);
    EXPECT_EQ(palette->GetEntryCount(), 1u);
    palette->SetAVObject("B", nullptr);
    palette->SetAVObject("nothing", nullptr);
    EXPECT_EQ(palette->GetEntryCount(), 0u);
}

TEST(ObjectPalette, RoundTripsAndFollowsClones)
{
    NiNode *a, *b;
    NiNodePtr root = NamedScene(a, b);
    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
    palette->GetAVObject("A");
    palette->GetAVObject("B");
    palette->GetAVObject("root");

    // The palette is written before the scene, so its links point forward in the file.
    const std::vector<std::uint8_t> bytes = SaveToBytes({palette, root});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiDefaultAVObjectPalette>(stream.GetObjectAt(0));
    auto* loadedRoot = NiDynamicCast<NiNode>(stream.GetObjectAt(1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetScene(), loadedRoot);
    EXPECT_EQ(loaded->GetEntryCount(), 3u);
    EXPECT_EQ(loaded->GetAVObject("B"),
              loadedRoot->GetAt(0) ? static_cast<NiNode*>(loadedRoot->GetAt(0))->GetAt(0) : nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(palette));

    CloneContext context;
    NiObjectPtr rootClone = root->Clone(context);
    NiObjectPtr paletteClone = palette->Clone(context);
    auto* clonedPalette = NiDynamicCast<NiDefaultAVObjectPalette>(paletteClone);
    ASSERT_NE(clonedPalette, nullptr);
    EXPECT_EQ(clonedPalette->GetScene(), rootClone);
    NiAVObject* clonedB = clonedPalette->GetAVObject("B");
    ASSERT_NE(clonedB, nullptr);
    EXPECT_NE(clonedB, b);
    auto* clonedRoot = NiDynamicCast<NiNode>(rootClone);
    EXPECT_EQ(clonedB, static_cast<NiNode*>(clonedRoot->GetAt(0))->GetAt(0));
}

// The clone's entries must come from the source palette's entries, not from searching the cloned
// scene afterwards: so the entries are counted before any lookup, and one name is bound to the
// second of two objects that bear it, which a search would never answer.
TEST(ObjectPalette, ACloneCarriesTheEntriesOfObjectsClonedWithIt)
{
    NiNode *a, *b;
    NiNodePtr root = NamedScene(a, b);
    NiNode* firstTwin = new NiNode;
    firstTwin->SetName("twin");
    NiNode* secondTwin = new NiNode;
    secondTwin->SetName("twin");
    root->AttachChild(firstTwin);
    root->AttachChild(secondTwin);
    NiNodePtr outside = new NiNode;
    outside->SetName("outside");

    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
    palette->GetAVObject("A");
    palette->GetAVObject("B");
    palette->SetAVObject("twin", secondTwin);
    palette->SetAVObject("outside", outside);
    ASSERT_EQ(root->FindObjectByName("twin"), firstTwin);

    CloneContext context;
    NiObjectPtr rootClone = root->Clone(context);
    NiObjectPtr paletteClone = palette->Clone(context);
    auto* cloned = NiDynamicCast<NiDefaultAVObjectPalette>(paletteClone);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetEntryCount(), 3u) << "A, B and the twin; the object outside the clone stays behind";
    auto* clonedRoot = NiDynamicCast<NiNode>(rootClone);
    ASSERT_EQ(clonedRoot->GetChildCount(), 3u);
    EXPECT_EQ(cloned->GetAVObject("twin"), clonedRoot->GetAt(2)) << "the clone of the second twin";
    EXPECT_EQ(cloned->GetAVObject("A"), clonedRoot->GetAt(0));
    EXPECT_EQ(cloned->GetEntryCount(), 3u) << "every answer came from the carried entries";

    // A palette cloned on its own has nothing cloned with it: no scene root and no entries.
    CloneContext alone;
    NiObjectPtr lonely = palette->Clone(alone);
    auto* empty = NiDynamicCast<NiDefaultAVObjectPalette>(lonely);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetEntryCount(), 0u);
    EXPECT_EQ(empty->GetScene(), nullptr);
    EXPECT_EQ(empty->GetAVObject("A"), nullptr);
}

// Entries are written in the walk order of the palette's string map (37 buckets, newest first in
// a bucket), which files made elsewhere share; name order would reorder them.
TEST(ObjectPalette, WritesItsEntriesInBucketOrder)
{
    NiNodePtr root = new NiNode;
    root->SetName("Root");
    for (const char* name : {"Body", "Tail", "Mane", "Head"})
    {
        NiNode* child = new NiNode;
        child->SetName(name);
        root->AttachChild(child);
    }
    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
    // Buckets: Tail 8; Root and Body 11 (Body is newer); Head 13; Mane 22.
    for (const char* name : {"Root", "Body", "Tail", "Mane", "Head"})
    {
        ASSERT_NE(palette->GetAVObject(name), nullptr) << name;
    }
    const std::vector<std::uint8_t> bytes = SaveToBytes({palette, root});
    const std::string file(bytes.begin(), bytes.end());
    std::vector<std::pair<std::size_t, std::string>> written;
    for (const std::string name : {"Root", "Body", "Tail", "Mane", "Head"})
    {
        const std::string field = std::string("\x04\0\0\0", 4) + name;
        const std::size_t at = file.find(field);
        ASSERT_NE(at, std::string::npos) << name;
        written.emplace_back(at, name);
    }
    std::sort(written.begin(), written.end());
    std::vector<std::string> order;
    for (const auto& entry : written)
    {
        order.push_back(entry.second);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Tail", "Body", "Root", "Head", "Mane"}));
}
