/*
 * Builds scene files of older versions byte by byte, loads them and checks how the old layouts are
 * converted. Prelude writes what precedes the objects, then each block starts with BlockStart and
 * goes on with NetPart, AVPart or fields written by the test itself, and a root list closes the
 * file. The version given to these helpers decides which fields exist, so one file must use the
 * same version throughout. Load runs the result through a stream that the test owns and can
 * inspect afterwards. The last test instead saves and clones a scene made in memory.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiBinaryExtraData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiCollisionObject.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiStringExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/scene/NiZBufferProperty.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint32_t NoLegacyLink = NiStream::NullLink;

// Header, and for files that have them the class table (object i has class i) and groups.
SceneBytes Prelude(std::uint32_t version, const std::vector<std::string>& classes)
{
    // The size of the list is also the object count, so it needs one name per block in file order,
    // and a class used by two objects appears twice.
    SceneBytes b;
    b.Header(version, static_cast<std::uint32_t>(classes.size()));
    if (version >= NiStream::Version(5, 0, 0, 1))
    {
        b.U16(static_cast<std::uint16_t>(classes.size()));
        for (const std::string& name : classes)
        {
            b.String(name);
        }
        for (std::size_t i = 0; i < classes.size(); ++i)
        {
            b.U16(static_cast<std::uint16_t>(i));
        }
    }
    if (version >= NiStream::Version(5, 0, 0, 6))
    {
        b.U32(0);
    }
    return b;
}

void BlockStart(SceneBytes& b, std::uint32_t version, const std::string& className)
{
    if (version < NiStream::Version(5, 0, 0, 1))
    {
        b.String(className);
    }
    if (version >= NiStream::Version(5, 0, 0, 6) && version <= NiStream::Version(10, 1, 0, 113))
    {
        b.U32(0);
    }
}

// NiObjectNET part without a name, extra data or controller.
void NetPart(SceneBytes& b, std::uint32_t version, std::uint32_t extraLink = NoLegacyLink)
{
    b.U32(0);
    if (version < NiStream::Version(5, 0, 0, 11))
    {
        b.U32(extraLink);
    }
    else if (extraLink == NoLegacyLink)
    {
        b.U32(0);
    }
    else
    {
        b.U32(1).U32(extraLink);
    }
    b.U32(NoLegacyLink);
}

void AVPart(SceneBytes& b, std::uint32_t version, std::uint16_t flags)
{
    b.U16(flags).F32(0).F32(0).F32(0).Identity().F32(1.0f);
    if (version < NiStream::Version(5, 0, 0, 19))
    {
        b.F32(0).F32(0).F32(0).U32(0);
        if (version < NiStream::Version(4, 1, 0, 0))
        {
            b.U32(0);
        }
        else
        {
            b.U8(0);
        }
    }
    else
    {
        b.U32(0).U32(NoLegacyLink);
    }
}

// Writes one whole node block with both of its closing lists empty. The prelude and the root list
// are left to the caller, so more blocks can follow it.
void NodeFile(SceneBytes& b, std::uint32_t version, std::uint16_t flags, std::uint32_t extraLink = NoLegacyLink)
{
    BlockStart(b, version, "NiNode");
    NetPart(b, version, extraLink);
    AVPart(b, version, flags);
    b.U32(0).U32(0);
}

NiObjectPtr Load(const SceneBytes& b, NiStream& stream)
{
    // A fatal assertion needs a void function, so a failed load is only recorded here and callers
    // must check the returned pointer before using it.
    EXPECT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    return stream.GetObjectAt(0);
}

// Records what the loader does with old collision data. The factory is a plain function registered
// by name, so the results are kept in statics, which each case has to reset before loading.
class TestCollisionData : public NiCollisionObject
{
public:
    static NiObject* Create()
    {
        ++s_iCreated;
        return new TestCollisionData;
    }
    void UpdateWorldVolume() override {}
    void ConvertLegacyData(NiAVObject* sceneObject, std::uint32_t mode, bool, NiStream&) override
    {
        SetSceneObject(sceneObject);
        s_uiLastMode = mode;
    }
    static inline int s_iCreated = 0;
    // 99 stands for "no conversion has run", so it can be told apart from the mode 4 that the test
    // expects.
    static inline std::uint32_t s_uiLastMode = 99;
};
} // namespace

TEST(LegacySceneFile, ObjectFlagsOfOldFilesAreConverted)
{
    const std::uint32_t v4 = NiStream::Version(4, 1, 0, 10);
    SceneBytes old = Prelude(v4, {"NiNode"});
    NodeFile(old, v4, 0x0009);
    // The root list closes the file: one root, which is object 0. The other files built by hand
    // end in the same two words.
    old.U32(1).U32(0);
    NiStream stream;
    NiObjectPtr node = Load(old, stream);
    ASSERT_TRUE(node);
    EXPECT_EQ(static_cast<NiAVObject*>(node.Get())->GetFlags(), 0x000F);
    // The word 0x0009 has bits 0 and 3 set. Converted it is 0x004F, bits 0 to 3 and bit 6, but the
    // object holds just 0x000F, so bit 6 can be read only from the stream.
    EXPECT_EQ(stream.m_usLegacyObjectFlags, 0x004F);

    // 10.0.1.0: the word is kept whole for derived readers and the object keeps its low bits.
    const std::uint32_t v10 = NiStream::Version(10, 0, 1, 0);
    SceneBytes newer = Prelude(v10, {"NiNode"});
    NodeFile(newer, v10, 0x0009);
    newer.U32(1).U32(0);
    NiStream second;
    node = Load(newer, second);
    ASSERT_TRUE(node);
    EXPECT_EQ(static_cast<NiAVObject*>(node.Get())->GetFlags(), 0x0009);
    EXPECT_EQ(second.m_usLegacyObjectFlags, 0x0009);
}

TEST(LegacySceneFile, OldCollisionDataIsMadeOnlyWhenThePropagationModeAsksForIt)
{
    // The file lists no collision object; the loader makes one itself through this name, so the
    // function must be registered before the load. It is removed at the end to keep it out of
    // other tests.
    RegisterCreateFunction("NiCollisionData", &TestCollisionData::Create);
    const std::uint32_t v = NiStream::Version(4, 2, 2, 0);
    // The two words differ in bits 2 and 3: 0x0009 leads to one object converted with mode 4,
    // while 0x0005 creates none and leaves the mode at 99.
    for (const auto& [flags, created, mode] : {std::tuple{0x0009, 1, 4u}, std::tuple{0x0005, 0, 99u}})
    {
        TestCollisionData::s_iCreated = 0;
        TestCollisionData::s_uiLastMode = 99;
        SceneBytes b = Prelude(v, {"NiNode"});
        NodeFile(b, v, static_cast<std::uint16_t>(flags));
        b.U32(1).U32(0);
        NiStream stream;
        NiObjectPtr node = Load(b, stream);
        EXPECT_EQ(TestCollisionData::s_iCreated, created) << flags;
        EXPECT_EQ(TestCollisionData::s_uiLastMode, mode) << flags;
        if (created)
        {
            auto* avObject = static_cast<NiAVObject*>(node.Get());
            ASSERT_TRUE(avObject->GetCollisionObject());
            EXPECT_EQ(avObject->GetCollisionObject()->GetSceneObject(), avObject);
            avObject->SetCollisionObject(nullptr);
        }
    }
    UnregisterCreateFunction("NiCollisionData");
}

TEST(LegacySceneFile, OldExtraDataChainBecomesSortedNamedEntries)
{
    const std::uint32_t v = NiStream::Version(5, 0, 0, 10);
    SceneBytes b = Prelude(v, {"NiNode", "NiExtraData", "NiStringExtraData"});
    NodeFile(b, v, 0x0004, 1);
    BlockStart(b, v, "NiExtraData");
    // Link to the next entry (object 2), a size of 4, then the four bytes. A plain NiExtraData
    // block with bytes has to load as NiBinaryExtraData.
    b.U32(2).U32(4).U8(1).U8(2).U8(3).U8(4);
    BlockStart(b, v, "NiStringExtraData");
    // A null link ends the chain. The size 9 covers the string as stored: 4 bytes of length and 5
    // characters.
    b.U32(NoLegacyLink).U32(9).String("hello");
    b.U32(1).U32(0);

    NiStream stream;
    NiObjectPtr loaded = Load(b, stream);
    auto* node = NiDynamicCast<NiNode>(loaded.Get());
    ASSERT_TRUE(node);
    ASSERT_EQ(node->GetExtraDataSize(), 2u);
    auto* binary = NiDynamicCast<NiBinaryExtraData>(node->GetExtraDataAt(0));
    ASSERT_TRUE(binary);
    // Names are made up while the chain is taken in, so the numbers follow its order: the binary
    // entry is 000 and the string entry 001.
    EXPECT_STREQ(binary->GetName(), "NiBinaryED000");
    EXPECT_EQ(binary->GetSize(), 4u);
    EXPECT_EQ(binary->GetValue()[3], 4);
    auto* text = NiDynamicCast<NiStringExtraData>(node->GetExtraDataAt(1));
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->GetName(), "NiStringED001");
    EXPECT_STREQ(text->GetValue(), "hello");
}

TEST(LegacySceneFile, LoopingExtraDataChainIsTakenOnce)
{
    const std::uint32_t v = NiStream::Version(5, 0, 0, 10);
    SceneBytes b = Prelude(v, {"NiNode", "NiIntegerExtraData", "NiIntegerExtraData"});
    NodeFile(b, v, 0x0004, 1);
    BlockStart(b, v, "NiIntegerExtraData");
    b.U32(2).U32(4).U32(10);
    BlockStart(b, v, "NiIntegerExtraData");
    // Links back to object 1, which already links to object 2, so a walk that waits for a null
    // link would not end.
    b.U32(1).U32(4).U32(20);
    b.U32(1).U32(0);
    // The inner scope destroys the stream and the scene before the second count, so entries still
    // holding each other would show up as extra objects.
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        NiObjectPtr loaded = Load(b, stream);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(static_cast<NiNode*>(loaded.Get())->GetExtraDataSize(), 2u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(LegacySceneFile, VertexWeightsAreDroppedAndShortVectorsFilledIn)
{
    // The node links to object 1, yet no bytes follow for it: in this version BlockStart would
    // write nothing, and the weights object has no fields here.
    SceneBytes b = Prelude(0x0A020000, {"NiNode", "NiVertWeightsExtraData"});
    NodeFile(b, 0x0A020000, 0x0010, 1);
    b.U32(1).U32(0);
    NiStream stream;
    NiObjectPtr loaded = Load(b, stream);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(static_cast<NiNode*>(loaded.Get())->GetExtraDataSize(), 0u);

    const std::uint32_t v = NiStream::Version(5, 0, 0, 13);
    SceneBytes old = Prelude(v, {"NiNode", "NiVectorExtraData", "NiColorExtraData"});
    BlockStart(old, v, "NiNode");
    // Written out by hand because NetPart can write one link at most: an empty name, two links to
    // objects 1 and 2, and no controller.
    old.U32(0).U32(2).U32(1).U32(2).U32(NoLegacyLink);
    AVPart(old, v, 0x0004);
    old.U32(0).U32(0);
    BlockStart(old, v, "NiVectorExtraData");
    old.String("v").F32(1).F32(2).F32(3);
    BlockStart(old, v, "NiColorExtraData");
    old.String("c").F32(0.5f).F32(0.25f).F32(0.125f);
    old.U32(1).U32(0);
    NiStream second;
    loaded = Load(old, second);
    auto* node = NiDynamicCast<NiNode>(loaded.Get());
    ASSERT_TRUE(node);
    auto* vector = NiDynamicCast<NiVectorExtraData>(node->FindExtraData("v"));
    auto* color = NiDynamicCast<NiColorExtraData>(node->FindExtraData("c"));
    ASSERT_TRUE(vector && color);
    EXPECT_EQ(vector->GetValue()[2], 3.0f);
    // The file has three floats for each value. The missing fourth becomes 0 for the vector but 1
    // for the colour's alpha.
    EXPECT_EQ(vector->GetValue()[3], 0.0f);
    EXPECT_EQ(color->GetValue().a, 1.0f);
}

TEST(LegacySceneFile, OldPropertyFlagWords)
{
    // Alpha, 10.0.1.0: the legacy word masked to 14 bits.
    const std::uint32_t v10 = NiStream::Version(10, 0, 1, 0);
    SceneBytes alpha = Prelude(v10, {"NiAlphaProperty"});
    BlockStart(alpha, v10, "NiAlphaProperty");
    NetPart(alpha, v10);
    // All 16 bits are set, so the mask shows in the result: 0xFFFF becomes 0x3FFF. The byte 9 is
    // the test reference, and the last two words are the root list.
    alpha.U16(0xFFFF).U8(9).U32(1).U32(0);
    NiStream s1;
    NiObjectPtr a = Load(alpha, s1);
    ASSERT_TRUE(a);
    EXPECT_EQ(static_cast<NiAlphaProperty*>(a.Get())->GetFlags(), 0x3FFF);
    EXPECT_EQ(static_cast<NiAlphaProperty*>(a.Get())->GetTestRef(), 9);

    // Z-buffer: the test function arrives with 4.1.0.5.
    for (const auto& [version, expected] :
         {std::pair{NiStream::Version(4, 1, 0, 4), 3u}, std::pair{NiStream::Version(4, 1, 0, 5), 6u}})
    {
        SceneBytes z = Prelude(version, {"NiZBufferProperty"});
        BlockStart(z, version, "NiZBufferProperty");
        NetPart(z, version);
        z.U16(1);
        if (version >= NiStream::Version(4, 1, 0, 5))
        {
            z.U32(6);
        }
        z.U32(1).U32(0);
        NiStream s;
        NiObjectPtr loaded = Load(z, s);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(static_cast<NiZBufferProperty*>(loaded.Get())->GetTestFunction(), expected);
    }

    // Fog: the old bit positions before 5.0.0.22.
    for (const auto& [version, enabled] :
         {std::pair{NiStream::Version(5, 0, 0, 10), true}, std::pair{NiStream::Version(10, 0, 1, 1), false}})
    {
        SceneBytes f = Prelude(version, {"NiFogProperty"});
        BlockStart(f, version, "NiFogProperty");
        NetPart(f, version);
        f.U16(0x000A).F32(1).F32(0).F32(0).F32(0).U32(1).U32(0);
        NiStream s;
        NiObjectPtr loaded = Load(f, s);
        ASSERT_TRUE(loaded);
        auto* fog = static_cast<NiFogProperty*>(loaded.Get());
        EXPECT_EQ(fog->GetFog(), enabled);
        EXPECT_EQ(fog->GetFogFunction(), NiFogProperty::FOG_RANGE_SQ);
    }
}

TEST(LegacySceneFile, OldCamerasTakeTheirFlagsFromTheObjectWord)
{
    auto cameraFile = [](std::uint32_t version, std::uint16_t flags, bool obsoleteList)
    {
        std::vector<std::string> classes = {"NiCamera"};
        if (obsoleteList)
        {
            classes.push_back("NiNode");
        }
        SceneBytes b = Prelude(version, classes);
        BlockStart(b, version, "NiCamera");
        NetPart(b, version);
        AVPart(b, version, flags);
        if (version >= NiStream::Version(10, 0, 1, 2))
        {
            b.U16(3);
        }
        b.F32(-0.5f).F32(0.5f).F32(0.5f).F32(-0.5f).F32(1).F32(2);
        if (version >= NiStream::Version(10, 0, 1, 5))
        {
            b.U8(1);
        }
        b.F32(0).F32(1).F32(1).F32(0).F32(1).U32(NoLegacyLink).U32(0).U32(0);
        if (obsoleteList)
        {
            // One more list with a single link to object 1, followed by that node's block. The
            // loader has to consume the list, or it would start reading the node at the wrong
            // place.
            b.U32(1).U32(1);
            NodeFile(b, version, 0x0010);
        }
        // The return type is deduced as a value, so the buffer is copied out before the local one
        // is destroyed.
        return b.U32(1).U32(0);
    };
    NiStream s1;
    NiObjectPtr loaded = Load(cameraFile(NiStream::Version(10, 0, 1, 0), 0x1249, false), s1);
    auto* camera = NiDynamicCast<NiCamera>(loaded.Get());
    ASSERT_TRUE(camera);
    // The camera gets 0x49, the low byte of 0x1249, and the object keeps 0x09, which is the same
    // without bit 6.
    EXPECT_EQ(camera->GetCameraFlags(), 0x49);
    EXPECT_EQ(camera->GetFlags(), 0x09);
    EXPECT_FALSE(camera->GetViewFrustum().m_bOrtho);

    NiStream s2;
    loaded = Load(cameraFile(NiStream::Version(10, 0, 1, 10), 0x0010, true), s2);
    camera = NiDynamicCast<NiCamera>(loaded.Get());
    ASSERT_TRUE(camera);
    // The node in the obsolete list must not be taken for the camera's scene, whose own link is
    // null.
    EXPECT_EQ(camera->GetScene(), nullptr);
    EXPECT_TRUE(camera->GetViewFrustum().m_bOrtho);
}

TEST(LegacySceneFile, PropertyOrderSurvivesSavingAndReversesInClones)
{
    NiNodePtr node = new NiNode;
    NiPointer<NiAlphaProperty> b = new NiAlphaProperty;
    NiPointer<NiZBufferProperty> a = new NiZBufferProperty;
    node->AttachProperty(b);
    node->AttachProperty(a);
    NiStream stream;
    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loaded = static_cast<NiNode*>(stream.GetObjectAt(0));
    // The property attached last is at the front after loading, while in the clone it is the one
    // attached first. Code that depends on property order must allow for this.
    EXPECT_TRUE(NiIsExactKindOf<NiZBufferProperty>(loaded->GetProperties().front()));
    NiNodePtr clone = static_cast<NiNode*>(node->CloneObject());
    EXPECT_TRUE(NiIsExactKindOf<NiAlphaProperty>(clone->GetProperties().front()));
}
