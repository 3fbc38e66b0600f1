/*
 * Checks the object model from type records, reference counts and equality to arrays, cloning,
 * viewer strings, class creation by name, callbacks after loading and the library registry. Many
 * checks read global counts or registries, so they compare with a value taken beforehand or remove
 * what they registered. The last test runs the real shutdowns of the program's libraries and has
 * to run the inits again afterwards.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiExtraData.h"
#include "engine/main/core/NiTArray.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/render/NiShader.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiStringExtraData.h"

#include <gtest/gtest.h>

// A kind test succeeds for the object's own record and for those of its bases, so a node matches
// four records here. It does not work downwards: a plain camera is no screen space camera.
TEST(ObjectModel, KindTestsFollowTheBaseRecords)
{
    NiNodePtr node = new NiNode;
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;

    EXPECT_TRUE(ObjectIsKindOf(&NiNode::ms_kTypeRecord, node));
    EXPECT_TRUE(ObjectIsKindOf(&NiAVObject::ms_kTypeRecord, node));
    EXPECT_TRUE(ObjectIsKindOf(&NiObjectNET::ms_kTypeRecord, node));
    EXPECT_TRUE(ObjectIsKindOf(&NiObject::ms_kTypeRecord, node));
    EXPECT_FALSE(ObjectIsKindOf(&NiCamera::ms_kTypeRecord, node));
    EXPECT_FALSE(ObjectIsKindOf(&NiShader::ms_kTypeRecord, node));
    // A derived record never matches its base's objects.
    NiPointer<NiCamera> plainCamera = new NiCamera;
    EXPECT_FALSE(ObjectIsKindOf(&NiScreenSpaceCamera::ms_kTypeRecord, plainCamera));
    EXPECT_TRUE(ObjectIsKindOf(&NiCamera::ms_kTypeRecord, camera));

    EXPECT_FALSE(ObjectIsKindOf(&NiNode::ms_kTypeRecord, nullptr));
    // A null object is of no kind and casts to null, so callers need not test for it first.
    EXPECT_EQ(ObjectCastTo(&NiNode::ms_kTypeRecord, nullptr), nullptr);
    EXPECT_EQ(ObjectCastTo(&NiAVObject::ms_kTypeRecord, node), node.Get());
    EXPECT_EQ(ObjectCastTo(&NiCamera::ms_kTypeRecord, node), nullptr);
    EXPECT_EQ(NiDynamicCast<NiCamera>(static_cast<NiObject*>(camera.Get())), camera.Get());
    EXPECT_STREQ(camera->GetClassName(), "NiScreenSpaceCamera");
}

TEST(ObjectModel, ReferenceCountsDeleteAtZeroAndSelfAssignmentKeeps)
{
    // The total count must return to this value, which shows that the node was deleted exactly
    // once and not leaked.
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    {
        NiNodePtr a = new NiNode;
        EXPECT_EQ(a->GetRefCount(), 1u);
        NiNodePtr b = a;
        EXPECT_EQ(a->GetRefCount(), 2u);
        b = nullptr;
        // Here a is the only holder. An assignment that released the old pointer before adding the
        // new reference would drop the count to 0 and delete the node it is about to keep.
        a = a.Get();
        EXPECT_EQ(a->GetRefCount(), 1u);
        a.Assign(a.Get());
        EXPECT_EQ(a->GetRefCount(), 1u);
        a.AssignFrom(a);
        EXPECT_EQ(a->GetRefCount(), 1u);
        NiPointer<NiAVObject> base;
        // Assigning from a pointer to a derived class shares the same object, so the count rises
        // to 2.
        base.AssignFrom(a);
        EXPECT_EQ(a->GetRefCount(), 2u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(ObjectModel, EqualityComparesClassesAndFields)
{
    NiPointer<NiExtraData> a = new NiExtraData;
    NiPointer<NiExtraData> b = new NiExtraData;
    NiNodePtr node = new NiNode;
    EXPECT_FALSE(a->IsEqualTo(nullptr));
    EXPECT_TRUE(a->IsEqualTo(b));
    EXPECT_FALSE(a->IsEqualTo(node));
    // The two objects matched until now, so the name alone makes them differ.
    b->SetName("other");
    EXPECT_FALSE(a->IsEqualTo(b));
}

TEST(ObjectModel, ArrayHolesAndShrinking)
{
    NiTArray<NiNodePtr> array(0, 1);
    NiNodePtr a = new NiNode, b = new NiNode, c = new NiNode, d = new NiNode;
    array.Add(a);
    array.Add(b);
    array.Add(c);
    array.Add(d);
    // Leaves holes at 1 and 2. The size is one past the last used index and stays 4, while the
    // effective size counts only the two elements left.
    array.TakeOutAt(1);
    array.TakeOutAt(2);
    EXPECT_EQ(array.GetSize(), 4u);
    EXPECT_EQ(array.GetEffectiveSize(), 2u);
    // Holes are filled from the lowest index up, so c goes to 1 and b to 2.
    EXPECT_EQ(array.PutInFirstHole(c), 1);
    EXPECT_EQ(array.PutInFirstHole(b), 2);
    EXPECT_EQ(array.PutInFirstHole(nullptr), -1);
    // Taking out the last element shrinks the size to 3, but taking out index 1 below only leaves
    // a hole.
    array.TakeOutAt(3);
    EXPECT_EQ(array.GetSize(), 3u);
    array.TakeOutAt(1);
    EXPECT_EQ(array.GetSize(), 3u);
    EXPECT_FALSE(array.TakeOutAt(7));
    // Index 50 lies beyond the array's storage; the store is ignored and does not grow the array.
    array.StoreAt(50, a);
    EXPECT_EQ(array.GetSize(), 3u);
}

TEST(ObjectModel, CloningWithNameModes)
{
    NiNodePtr root = new NiNode;
    root->SetName("root");
    NiPointer<NiExtraData> shared = new NiExtraData;
    root->AddExtraDataNamed("tag", shared);
    NiNodePtr child = new NiNode;
    child->SetName("child");
    root->AttachChild(child);
    root->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));

    struct Case
    {
        std::int32_t mode;
        const char* expected;
    };
    // Mode 0 leaves the clone unnamed, mode 1 copies the name, and mode 2 copies it with a "$"
    // added.
    for (const Case& c : {Case{0, nullptr}, Case{1, "root"}, Case{2, "root$"}})
    {
        CloneContext context;
        context.m_iNameCopyMode = c.mode;
        NiNodePtr clone = static_cast<NiNode*>(root->Clone(context));
        ASSERT_TRUE(clone);
        ASSERT_NE(clone.Get(), root.Get());
        if (c.expected)
        {
            EXPECT_STREQ(clone->GetName(), c.expected);
        }
        else
        {
            EXPECT_EQ(clone->GetName(), nullptr);
        }
        EXPECT_EQ(clone->GetTranslate(), root->GetTranslate());
        ASSERT_EQ(clone->GetChildCount(), 1u);
        // The child's parent must be the clone; a link to the original root would mean the child
        // was shared or not relinked.
        EXPECT_EQ(clone->GetAt(0)->GetParent(), clone.Get());
        // A plain extra data is shared, not copied.
        EXPECT_EQ(clone->FindExtraData("tag"), shared.Get());
    }
}

TEST(ObjectModel, ObjectsThatDoNotCopyAreSharedByCloning)
{
    NiPointer<NiExtraData> extra = new NiExtraData;
    NiObjectPtr clone = extra->CloneObject();
    EXPECT_EQ(clone.Get(), extra.Get());
    // The clone is the same object, so both pointers hold a reference to it.
    EXPECT_EQ(extra->GetRefCount(), 2u);
}

TEST(ObjectModel, ViewerStrings)
{
    NiNodePtr node = new NiNode;
    NiViewerStringsArray lines;
    node->AddViewerStrings(lines);
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    // The lines of the base classes come along with the node's own, under a heading for each
    // class.
    EXPECT_TRUE(has("--- NiObject ---"));
    EXPECT_TRUE(has("--- NiNode ---"));
    EXPECT_TRUE(has("m_pcName = NULL"));
    EXPECT_TRUE(has("SelUpdateRigid = true"));
    EXPECT_TRUE(has("SelUpdate = false"));
    EXPECT_TRUE(has("m_kWorldBound = (0, 0, 0) , 0"));
    // A null string is spelled out as NULL and not dereferenced.
    EXPECT_EQ(MakeStringViewerString("x", nullptr), "x = NULL");
    EXPECT_EQ(MakeShortViewerString("s", -3), "s = -3");
}

namespace
{
NiObject* MakeStringExtra()
{
    return new NiStringExtraData;
}
NiObject* MakeNode()
{
    return new NiNode;
}
int s_iCallbackCalls = 0;
void CountingCallback(NiStream&, NiObject*)
{
    ++s_iCallbackCalls;
}
// Never registered; it lets a test unregister a callback the registry does not know.
void OtherCallback(NiStream&, NiObject*) {}
} // namespace

TEST(ClassRegistry, CreatesByNameAndOldNames)
{
    EXPECT_EQ(CreateObjectByClassName("NoSuchClass"), nullptr);
    // Old class names still resolve: this one creates a plain NiNode, and the accumulator below
    // reports its present class name.
    NiObjectPtr node = CreateObjectByClassName("NiCollisionSwitch");
    EXPECT_TRUE(NiIsExactKindOf<NiNode>(node));
    NiObjectPtr accumulator = CreateObjectByClassName("NiClusterAccumulator");
    EXPECT_STREQ(accumulator->GetClassName(), "NiAlphaAccumulator");

    RegisterCreateFunction("TestTwice", &MakeNode);
    // The later registration replaces the earlier one. A single unregister then removes the name
    // altogether, with no return to MakeNode.
    RegisterCreateFunction("TestTwice", &MakeStringExtra);
    NiObjectPtr second = CreateObjectByClassName("TestTwice");
    EXPECT_TRUE(NiIsExactKindOf<NiStringExtraData>(second));
    UnregisterCreateFunction("TestTwice");
    EXPECT_EQ(CreateObjectByClassName("TestTwice"), nullptr);
}

TEST(ClassRegistry, PostLoadCallbacksSkipNullTopsAndUnregisterSafely)
{
    UnregisterPostLoadCallback(&OtherCallback);
    // The engine libraries of the test program may have callbacks of their own.
    const bool othersRegistered = HasPostLoadCallbacks();
    RegisterPostLoadCallback(&CountingCallback);
    NiNodePtr node = new NiNode;
    // The bytes end with the count of top objects and a 4-byte index for each. With one top
    // object, the low byte of the count is eight bytes from the end, and raising it to 2 makes
    // room for the appended index.
    std::vector<std::uint8_t> bytes = SaveToBytes({node});
    // Append a null top object by hand: rewrite the top count and add 0xFFFFFFFF.
    bytes[bytes.size() - 8] = 2;
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(0xFF);
    }
    s_iCallbackCalls = 0;
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_EQ(stream.GetObjectCount(), 2u);
    EXPECT_EQ(stream.GetObjectAt(1), nullptr);
    // Two top objects were loaded, but the null one must not reach the callback.
    EXPECT_EQ(s_iCallbackCalls, 1);
    UnregisterPostLoadCallback(&CountingCallback);
    EXPECT_EQ(HasPostLoadCallbacks(), othersRegistered);
}

namespace
{
// Static so that the lambdas below can write to it without a capture.
std::vector<std::string> s_kLifecycle;
}

TEST(LibraryLifecycle, ShutdownsRunInRegistrationOrderAndRegistrationIsOnce)
{
    std::int32_t counter = 0;
    const std::uint32_t before = LibraryLifecycleRegistry::GetCount();
    LibraryRegistration first(
        counter, false, [] { s_kLifecycle.push_back("init A"); }, [] { s_kLifecycle.push_back("shutdown A"); });
    // Uses the same counter as first, so it counts as the same library: the registry grows by two
    // for the three registrations, and the "again" functions never run.
    LibraryRegistration again(
        counter, false, [] { s_kLifecycle.push_back("init A again"); },
        [] { s_kLifecycle.push_back("shutdown A again"); });
    std::int32_t otherCounter = 0;
    LibraryRegistration second(
        otherCounter, false, [] { s_kLifecycle.push_back("init B"); }, [] { s_kLifecycle.push_back("shutdown B"); });
    EXPECT_EQ(LibraryLifecycleRegistry::GetCount(), before + 2);

    // Drops whatever was logged during registration, so that only the explicit runs below are
    // compared.
    s_kLifecycle.clear();
    LibraryLifecycleRegistry::RunShutdowns();
    LibraryLifecycleRegistry::RunInits();
    const std::vector<std::string> expected = {"shutdown A", "shutdown B", "init A", "init B"};
    EXPECT_EQ(s_kLifecycle, expected);
    // The main library came back: names resolve again.
    NiObjectPtr node = CreateObjectByClassName("NiNode");
    EXPECT_TRUE(node);
}
