// Attachments of graphic objects: hanging another scene's node into the object, the parts they
// hide, detaching, failures, and the hundredth-failure console line.
#include "GraphicObjectFixture.h"

#include "base/graphic/shaders/ShaderSystem.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/skinning/NiSkinInstance.h"

namespace
{
using GraphicObjectAttachmentsTest = GraphicObjectFixture;

// Names only the node to take from the source scene; the other settings keep their defaults.
GraphicAttachSettings HatSettings()
{
    GraphicAttachSettings settings;
    settings.sourceNode = "hat";
    return settings;
}
} // namespace

TEST_F(GraphicObjectAttachmentsTest, TwoAttachmentsHideAPartUntilBothAreDetached)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    NiGeometry* body = object->Geometry("body:3");
    // Attaches under id 1 and hides part 3, which is the geometry whose name ends in ":3".
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 1, HatSettings(), {3}));
    EXPECT_TRUE(body->GetAppCulled());
    const Attachment& first = object->attachments.at(1);
    ASSERT_NE(first.node, nullptr);
    EXPECT_STREQ(first.parent->GetName(), "mount");
    EXPECT_EQ(first.node->GetParent(), object->root->FindObjectByName("mount"));
    // The attached node carries its attachment id as integer extra data named "ID", so the id can
    // be read back from the scene graph alone.
    auto* id = NiDynamicCast<NiIntegerExtraData>(first.node->FindExtraData("ID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetValue(), 1);
    // The 1 in this name is a part number from the hat's own scene, not the attachment id: another
    // test attaches the hat under id 4 and still finds "hat:1".
    EXPECT_NE(object->root->FindObjectByName("hat:1"), nullptr);
    EXPECT_EQ(UseCount(L"hat", L"extra"), 1u);

    GraphicAttachSettings second;
    second.sourceNode = "hat";
    // The object has no part 9, and Attach succeeds all the same. Part 3 is now hidden twice, so
    // its hideCount goes from 1 to 2.
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 2, second, {3, 9}));
    EXPECT_EQ(object->hiddenParts.at(3).hideCount, 2);
    EXPECT_EQ(UseCount(L"hat", L"extra"), 2u);

    // Takes hideCount of part 3 from 2 to 1. The geometry is shown again only when the count
    // reaches 0, after the second Detach.
    EXPECT_TRUE(object->Detach(1));
    EXPECT_TRUE(body->GetAppCulled()) << "the second attachment still hides part 3";
    // Gives the id of an attachment that is not in the list, or 0 when there is none left. The 0
    // cannot be mistaken for an id, because Attach refuses it.
    EXPECT_EQ(object->FindAttachmentNotIn({}), 2);
    EXPECT_EQ(object->FindAttachmentNotIn({2}), 0);
    EXPECT_TRUE(object->Detach(2));
    EXPECT_FALSE(body->GetAppCulled()) << "shown once both are gone";
    EXPECT_EQ(object->root->FindObjectByName("hat"), nullptr);
    EXPECT_EQ(UseCount(L"hat", L"extra"), 0u);
}

TEST_F(GraphicObjectAttachmentsTest, OnlyNameColonNumberGeometryIsAPart)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    // Called directly, so the parts are those of the object's own scene before anything is
    // attached.
    object->RebuildHiddenParts();
    ASSERT_EQ(object->hiddenParts.size(), 1u) << "\"wing:x\" is not a part";
    EXPECT_EQ(object->hiddenParts.begin()->first, 3);
    EXPECT_EQ(object->hiddenParts.begin()->second.geometry, object->Geometry("body:3"));

    // Part 1 does not exist until the hat is in place, so the hidden numbers must be matched after
    // the new node has joined the object. An attachment can therefore hide its own geometry.
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 4, HatSettings(), {1}));
    EXPECT_EQ(object->hiddenParts.count(1), 1u) << "the attachment's own \"hat:1\" joins the parts";
    EXPECT_TRUE(object->Geometry("hat:1")->GetAppCulled());
}

TEST_F(GraphicObjectAttachmentsTest, AttachingUnderATakenIdReplacesTheFormerAttachment)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 7, HatSettings(), {3}));
    NiAVObject* former = object->attachments.at(7).node;
    // Hides nothing this time, so part 3 must come back: replacing undoes the former attachment's
    // hiding as well as its use of the resource.
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 7, HatSettings(), {}));
    EXPECT_EQ(object->attachments.size(), 1u);
    EXPECT_NE(object->attachments.at(7).node, former);
    EXPECT_EQ(UseCount(L"hat", L"extra"), 1u) << "the former attachment's use is given back";
    EXPECT_FALSE(object->Geometry("body:3")->GetAppCulled());
    // Unload gives back the uses of attachments that were never detached.
    object->Unload();
    EXPECT_EQ(UseCount(L"hat", L"extra"), 0u);
    EXPECT_TRUE(object->attachments.empty());
}

TEST_F(GraphicObjectAttachmentsTest, FailedAttachmentsChangeNothing)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    EXPECT_FALSE(object->Attach(L"", L"hat", L"extra", 0, HatSettings(), {3})) << "id 0";
    GraphicAttachSettings nowhere;
    nowhere.sourceNode = "scarf";
    // The hat scene exists but has no such node. The use count of 0 checked next shows that a
    // failure at this point keeps no hold on the resource.
    EXPECT_FALSE(object->Attach(L"", L"hat", L"extra", 1, nowhere, {3})) << "no such source node";
    EXPECT_EQ(UseCount(L"hat", L"extra"), 0u);
    // The object is itself made from thing/model, so its own use has to remain, and the count must
    // be 1 and not 0.
    EXPECT_FALSE(object->Attach(L"", L"thing", L"model", 1, HatSettings(), {3})) << "a scene without the node";
    EXPECT_EQ(UseCount(L"thing", L"model"), 1u) << "only the object's own use";
    EXPECT_FALSE(object->Detach(1));
    // Puts a bare record straight into the map, only to carry the variant flag. As Detach refuses
    // it, the test clears the map by hand afterwards.
    object->attachments[5].variant = true;
    EXPECT_FALSE(object->Detach(5)) << "variant attachments are not detached here";
    EXPECT_EQ(object->attachments.size(), 1u);
    EXPECT_FALSE(object->Geometry("body:3")->GetAppCulled());
    object->attachments.clear();

    // Missing graphics: the console hears of every hundredth failure of the process.
    const std::uint32_t start = GraphicObject::GetAttachFailureCount();
    // The counter belongs to the process, so earlier tests may have moved it. With a start of 37
    // this is 63, and the loop makes 63 + 99 = 162 attempts and stops at 199: it passes 100 and
    // stays short of 200. From any start exactly one hundred is passed, hence one console line.
    const std::uint32_t toNextHundred = 100 - start % 100;
    for (std::uint32_t attempt = 0; attempt < toNextHundred + 99; ++attempt)
    {
        EXPECT_FALSE(object->Attach(L"", L"nothing", L"extra", 3, HatSettings(), {}));
    }
    EXPECT_EQ(ConsoleContaining(L"failed to load attachment graphic extra/nothing for node hat."), 1);
    EXPECT_EQ(GraphicObject::GetAttachFailureCount(), start + toNextHundred + 99);
}

TEST_F(GraphicObjectAttachmentsTest, SkinsRebindToTheSkeletonsSameNamedNodes)
{
    NiNodePtr skeleton = new NiNode;
    NiNodePtr hip = new NiNode;
    hip->SetName("hip");
    skeleton->AttachChild(hip);
    NiNodePtr knee = new NiNode;
    knee->SetName("knee");
    // The knee hangs below the hip and not directly below the skeleton, so RebindSkin has to
    // search the whole tree.
    hip->AttachChild(knee);

    // Separate nodes with the same names stand for the skeleton the skin was bound to before;
    // "lost" has no counterpart in the new one.
    NiNodePtr oldHip = new NiNode;
    oldHip->SetName("hip");
    NiNodePtr oldKnee = new NiNode;
    oldKnee->SetName("knee");
    NiNodePtr oldLost = new NiNode;
    oldLost->SetName("lost");
    NiGeometryPtr geometry = new NiGeometry;
    // Having nothing to rebind counts as success; false is kept for a bone whose name is not
    // found.
    EXPECT_TRUE(GraphicObject::RebindSkin(geometry, skeleton)) << "no skin";

    NiPointer<NiSkinData> data = new NiSkinData;
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    skin->SetSkinData(data);
    skin->SetBones({oldHip, oldKnee});
    skin->SetRootParent(oldHip);
    geometry->SetSkinInstance(skin);
    EXPECT_TRUE(GraphicObject::RebindSkin(geometry, nullptr)) << "no skeleton";
    EXPECT_TRUE(GraphicObject::RebindSkin(geometry, skeleton));
    EXPECT_EQ(skin->GetBones()[0], hip);
    EXPECT_EQ(skin->GetBones()[1], knee);
    EXPECT_EQ(skin->GetRootParent(), hip);

    // The miss is in the middle on purpose: hip is replaced, lost is not found, and the call
    // returns false without putting the first bone back. A caller that gets false may hold a skin
    // bound to two skeletons.
    skin->SetBones({oldHip, oldLost, oldKnee});
    EXPECT_FALSE(GraphicObject::RebindSkin(geometry, skeleton));
    EXPECT_EQ(skin->GetBones()[0], hip) << "bones replaced before the miss stay replaced";
    EXPECT_EQ(skin->GetBones()[1], oldLost);
}

TEST_F(GraphicObjectAttachmentsTest, AttachmentTextureSlotsApplyToTheirNodeInTheNextUpdate)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    object->objectFlags |= GraphicObject::kObjectNormalMapping;
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 1, HatSettings(), {}));
    Attachment& hat = object->attachments.at(1);
    // Given a known value so that the change to SHADER_StandardNBT, brought about by the texture
    // in slot 1, can be seen below.
    hat.baseShader = SHADER_Standard;
    NiGeometry* brim = object->Geometry("hat:1");
    NiTexture* felt = BaseTexture(brim);
    ASSERT_NE(felt, nullptr);
    NiTexture* rock = BaseTexture(object->Geometry("body:3"));
    const std::uint32_t hash = object->renderKeyHash;

    // The fourth argument is the attachment id. Slot 0 is the base texture and slot 1 ends up in
    // shader map 0. Id 9 belongs to no attachment, so the third call must leave the hat alone.
    object->SetTexture(0, L"a", L"model", 1, false, 2);
    object->SetTexture(1, L"b", L"model", 1, false, 0);
    object->SetTexture(0, L"a", L"model", 9, false, 2);
    EXPECT_TRUE(hat.texturesDirty);
    EXPECT_TRUE(object->attachmentTexturesDirty);
    EXPECT_EQ(hat.baseShader, SHADER_StandardNBT);
    EXPECT_EQ(object->objectFlags & GraphicObject::kObjectNormalMapShader, GraphicObject::kObjectNormalMapShader);
    EXPECT_EQ(object->renderKeyHash, hash) << "attachment slots are not in the key";
    // SetTexture only marks the attachment and the object as dirty; the geometry keeps its texture
    // until the next Update.
    EXPECT_EQ(BaseTexture(brim), felt);

    object->Update(-1.0f, nullptr, false);
    EXPECT_FALSE(object->attachmentTexturesDirty);
    EXPECT_FALSE(hat.texturesDirty);
    EXPECT_EQ(BaseTexture(brim), EntryTexture(L"a", L"model"));
    EXPECT_EQ(ShaderMapTexture(brim, 0), EntryTexture(L"b", L"model"));
    EXPECT_EQ(BaseTexture(object->Geometry("body:3")), rock) << "the object's own geometry keeps its texture";

    // Takes back slot 0 alone. The use of texture a has to be released with it, which the count of
    // 0 at the end confirms.
    object->SetTexture(0, L"", L"", 1, false, -1);
    object->Update(-1.0f, nullptr, false);
    EXPECT_EQ(BaseTexture(brim), felt) << "the attachment's saved base texture comes back";
    EXPECT_EQ(UseCount(L"a", L"model"), 0u);
}
