/*
 * Checks the scene format from both ends: the exact bytes that saving produces, and the object
 * graph that loading rebuilds from them. Most tests build objects in code, save them to memory,
 * load the bytes into a fresh stream and compare the two graphs with IsEqualTo. Pointer
 * comparisons cover what equality may not show, such as shared properties and links between
 * objects. The file test goes through the disk instead and also makes a save fail on purpose to
 * see that the earlier file survives.
 */
#include "EngineTestSupport.h"
#include "SafeWriteCalls.h"
#include "TempFolder.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiBinaryExtraData.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiRendererSpecificProperty.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiStringExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace
{
// Gives the first top object, or null if the load fails. The returned smart pointer holds its own
// reference, so the object stays alive after the caller's stream is gone, which RoundTrip relies
// on.
NiObjectPtr LoadOne(const std::vector<std::uint8_t>& bytes, NiStream& stream)
{
    if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
    {
        return nullptr;
    }
    return stream.GetObjectAt(0);
}

NiObjectPtr RoundTrip(NiObject* object)
{
    NiStream stream;
    return LoadOne(SaveToBytes({object}), stream);
}

// The NiObjectNET and NiAVObject parts of a current-format block for an unnamed object.
void DefaultAVObjectBlock(SceneBytes& b)
{
    // These words are an empty name, no extra data and no controller; 0xFFFFFFFF is the link that
    // names nothing, because 0 would name the first object.
    b.U32(0).U32(0).U32(0xFFFFFFFF);
    b.U16(0x0010).F32(0).F32(0).F32(0).Identity().F32(1.0f).U32(0).U32(0xFFFFFFFF);
}
} // namespace

TEST(SceneFile, SingleNodeBytesAreExact)
{
    NiNodePtr node = new NiNode;
    const std::vector<std::uint8_t> bytes = SaveToBytes({node});

    SceneBytes expected;
    expected.Text("Vantrelo File Format, Version 10.2.0.0\n").U32(0x0A020000).U32(0).U32(1);
    expected.U16(1).String("NiNode").U16(0).U32(0);
    DefaultAVObjectBlock(expected);
    expected.U32(0).U32(0);
    // One top object follows, and it is object 0.
    expected.U32(1).U32(0);
    EXPECT_EQ(bytes, expected.m_kBytes);
    // 39 is the length of the text line with its newline; no terminating zero is stored before the
    // binary version word.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 39), "Vantrelo File Format, Version 10.2.0.0\n");
}

TEST(SceneFile, HandMadeFileLoadsOneTopNode)
{
    SceneBytes b;
    b.Header(0x0A020000, 1).U16(1).String("NiNode").U16(0).U32(0);
    DefaultAVObjectBlock(b);
    b.U32(0).U32(0).U32(1).U32(0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size()));
    ASSERT_EQ(stream.GetObjectCount(), 1u);
    // The exact type is asked for, so an object of a derived class would not pass.
    EXPECT_TRUE(NiIsExactKindOf<NiNode>(stream.GetObjectAt(0)));
    // Nothing but the top objects keeps the graph alive after a load.
    EXPECT_EQ(stream.NextLinkedObject(), nullptr);
}

TEST(SceneFile, SceneBuiltInCodeRoundTripsWithTreeNamesTransformsPropertiesAndBounds)
{
    NiNodePtr root = new NiNode;
    root->SetName("root");
    Matrix3x3 rotation;
    rotation.SetRotationAboutZ(0.5f);
    root->SetRotate(rotation);
    root->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    root->SetScale(2.0f);
    auto* material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor(0.1f, 0.2f, 0.3f));
    root->AttachProperty(material);
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    root->AttachProperty(alpha);

    NiNodePtr left = new NiNode;
    left->SetName("left");
    left->SetTranslate(NiPoint3(-5.0f, 0.0f, 0.0f));
    NiNodePtr right = new NiNode;
    right->SetName("right");
    right->SetTranslate(NiPoint3(5.0f, 0.0f, 0.0f));
    right->SetAppCulled(true);
    root->AttachChild(left);
    // This node is attached only to be removed again. That leaves an empty slot 1 between left and
    // right, and the loaded copy must keep the gap: three slots, with null in the middle.
    root->AttachChild(new NiNode);
    root->AttachChild(right);
    root->RemoveChildAt(1);
    auto* extra = new NiIntegersExtraData;
    const std::int32_t values[] = {4, 5, 6};
    extra->SetArray(3, values);
    right->AddExtraDataNamed("keyTerrainNodeIdxs", extra);
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetName("eye");
    // The camera hangs under left but renders right, its sibling. The link therefore crosses the
    // tree without forming a cycle, which the loader would refuse.
    camera->SetScene(right);
    left->AttachChild(camera);

    root->UpdateTree(0.0f);

    NiObjectPtr loaded = RoundTrip(root);
    NiNode* copy = NiDynamicCast<NiNode>(loaded.Get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(root->IsEqualTo(copy));
    // A node block stores only the local translation, rotation and scale, so the copy has to work
    // out its world transform and bound before they can be compared with the original's.
    copy->UpdateTree(0.0f);
    EXPECT_TRUE(copy->GetWorldBound().Equals(root->GetWorldBound()));
    EXPECT_FALSE(copy->GetWorldTransform().Differs(root->GetWorldTransform()));
    ASSERT_EQ(copy->GetArrayCount(), 3u);
    EXPECT_EQ(copy->GetAt(1), nullptr);
    EXPECT_STREQ(copy->GetAt(2)->GetName(), "right");
    EXPECT_TRUE(copy->GetAt(2)->GetAppCulled());
    auto* loadedExtra = static_cast<NiIntegersExtraData*>(copy->GetAt(2)->FindExtraData("keyTerrainNodeIdxs"));
    ASSERT_TRUE(loadedExtra);
    EXPECT_EQ(loadedExtra->ValueAt(2), 6);
    // Property order survives: the alpha property was attached last, so it is the head.
    ASSERT_EQ(copy->GetProperties().size(), 2u);
    EXPECT_TRUE(NiIsExactKindOf<NiAlphaProperty>(copy->GetProperties().front()));
    auto* eye = NiDynamicCast<NiCamera>(copy->FindObjectByName("eye"));
    ASSERT_TRUE(eye);
    // The scene link must lead to the copy's own node, found by name in the loaded tree, and not
    // merely to an equal one.
    EXPECT_EQ(eye->GetScene(), copy->FindObjectByName("right"));
}

TEST(SceneFile, EveryStreamableClassRoundTrips)
{
    std::vector<NiObjectPtr> objects;
    // The list holds a reference to each object, so the raw pointers used below stay valid for the
    // whole test.
    auto add = [&](NiObject* object) { objects.emplace_back(object); };

    // Most objects get values of their own before saving. A field dropped on the way would come
    // back at its default, and with default values on both sides the comparison could not notice.
    auto* binary = new NiBinaryExtraData(3, {1, 2, 3});
    binary->SetName("binary");
    add(binary);
    auto* vector = new NiVectorExtraData;
    vector->SetValue(1, 2, 3, 4);
    add(vector);
    auto* color = new NiColorExtraData;
    color->SetValue(0.1f, 0.2f, 0.3f, 0.4f);
    add(color);
    add(new NiBooleanExtraData(true));
    add(new NiIntegerExtraData(-7));
    add(new NiFloatExtraData(2.5f));
    auto* floats = new NiFloatsExtraData;
    const float values[] = {1.5f, -2.5f};
    floats->SetArray(2, values);
    add(floats);
    auto* text = new NiStringExtraData;
    text->SetValue("hello");
    add(text);
    auto* texts = new NiStringsExtraData;
    // The missing middle entry must come back as missing, with the entries on either side still in
    // their places.
    texts->SetValues({std::string("a"), std::nullopt, std::string("c")});
    add(texts);
    auto* switchTexts = new NiSwitchStringExtraData;
    switchTexts->SetValues({std::string("on"), std::string("off")});
    switchTexts->SetIndex(1);
    add(switchTexts);
    auto* plain = new NiExtraData;
    plain->SetName("plain");
    add(plain);

    auto* alpha = new NiAlphaProperty;
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_ONE);
    alpha->SetTestRef(77);
    add(alpha);
    auto* dither = new NiDitherProperty;
    dither->SetSwitch(true);
    add(dither);
    auto* fog = new NiFogProperty;
    fog->SetFog(true);
    fog->SetFogFunction(NiFogProperty::FOG_VERTEX_ALPHA);
    fog->SetFogColor(NiColor(1, 0, 1));
    add(fog);
    auto* material = new NiMaterialProperty;
    material->SetShineness(9.0f);
    add(material);
    add(new NiRendererSpecificProperty);
    add(new NiShadeProperty);
    add(new NiSpecularProperty);
    auto* stencil = new NiStencilProperty;
    stencil->SetStencilOn(true);
    stencil->SetStencilReference(5);
    add(stencil);
    auto* colors = new NiVertexColorProperty;
    colors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    add(colors);
    add(new NiWireframeProperty);
    auto* zbuffer = new NiZBufferProperty;
    zbuffer->SetTestFunction(6);
    add(zbuffer);

    auto* camera = new NiCamera;
    camera->SetViewFrustum(Frustum(-1, 1, 1, -1, 0.5f, 500.0f, true));
    camera->SetLODAdjust(3.0f);
    camera->SetCameraFlags(0x1F);
    add(camera);
    add(new NiScreenSpaceCamera);
    // This object is created through the class registry, by name, instead of with new.
    add(CreateObjectByClassName("NiAlphaAccumulator"));

    NiNodePtr root = new NiNode;
    // Extra data is tested as part of a node: all of it goes onto one root and makes a single
    // round trip. The loop after that skips it and sends each remaining object through a file of
    // its own as the top object.
    for (const NiObjectPtr& object : objects)
    {
        if (auto* extraData = NiDynamicCast<NiExtraData>(object.Get()))
        {
            EXPECT_TRUE(root->AddExtraData(extraData)) << object->GetClassName();
        }
    }
    NiObjectPtr loadedRoot = RoundTrip(root);
    EXPECT_TRUE(root->IsEqualTo(loadedRoot)) << "extra data of a node";

    for (const NiObjectPtr& object : objects)
    {
        if (NiDynamicCast<NiExtraData>(object.Get()))
        {
            continue;
        }
        NiObjectPtr loaded = RoundTrip(object);
        ASSERT_TRUE(loaded) << object->GetClassName();
        // The class name is compared as well as the content, so an object rebuilt as another class
        // is reported by name.
        EXPECT_STREQ(loaded->GetClassName(), object->GetClassName());
        EXPECT_TRUE(object->IsEqualTo(loaded)) << object->GetClassName();
    }
}

TEST(SceneFile, LinksToLaterObjectsAndSharedObjectsResolve)
{
    NiNodePtr root = new NiNode;
    NiPointer<NiMaterialProperty> shared = new NiMaterialProperty;
    NiNodePtr a = new NiNode;
    NiNodePtr b = new NiNode;
    // Both nodes get the same material. After loading, the two property pointers must again be one
    // object; two equal copies would mean the sharing was lost.
    a->AttachProperty(shared);
    b->AttachProperty(shared);
    root->AttachChild(a);
    root->AttachChild(b);
    // The camera is written before the node it renders, so its scene link points forward.
    NiPointer<NiCamera> camera = new NiCamera;
    NiNodePtr scene = new NiNode;
    scene->SetName("later");
    camera->SetScene(scene);

    NiStream stream;
    // The order of this list is the order of the top objects, so the camera is at index 0 and the
    // root at index 1 after loading.
    const std::vector<std::uint8_t> bytes = SaveToBytes({camera, root});
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loadedCamera = NiDynamicCast<NiCamera>(stream.GetObjectAt(0));
    auto* loadedRoot = NiDynamicCast<NiNode>(stream.GetObjectAt(1));
    ASSERT_TRUE(loadedCamera && loadedRoot);
    ASSERT_TRUE(loadedCamera->GetScene());
    EXPECT_STREQ(loadedCamera->GetScene()->GetName(), "later");
    NiProperty* first = loadedRoot->GetAt(0)->GetProperties().front();
    NiProperty* second = loadedRoot->GetAt(1)->GetProperties().front();
    EXPECT_EQ(first, second);

    // The class table lists names by first use and objects of a class share its index.
    std::string text(bytes.begin(), bytes.end());
    EXPECT_LT(text.find("NiCamera"), text.find("NiNode"));
    // The file holds four nodes, yet the first and last match are at the same position, so the
    // class name is stored once. The search works because no object in this scene has that text in
    // its own name.
    EXPECT_EQ(text.find("NiNode"), text.rfind("NiNode"));
}

TEST(SceneFile, SaveAndLoadThroughFiles)
{
    testsupport::TempFolder temp;
    const std::string path = (temp.Path() / "scene.nif").string();
    NiNodePtr root = new NiNode;
    root->SetName("file root");
    NiStream out;
    out.InsertTopObject(root);
    {
        // The scene is on disk, and so is its folder entry, before the save reports success.
        testsupport::SafeWriteCalls calls;
        ASSERT_TRUE(out.SaveFile(path.c_str()));
        // An empty string means that no problem was found; otherwise the text says what was wrong.
        EXPECT_EQ(calls.CheckSyncedSave(path), "");
    }
    NiStream in;
    ASSERT_TRUE(in.LoadFile(path.c_str()));
    EXPECT_STREQ(static_cast<NiNode*>(in.GetObjectAt(0))->GetName(), "file root");

    // A save that cannot finish leaves the scene that was there, and nothing beside it.
    const std::string saved = testsupport::ReadFile(path);
    // The stream still holds this same root, so the next save would write different bytes. Without
    // the new name, a file that was wrongly replaced would look unchanged.
    root->SetName("renamed root");
    {
        testsupport::SafeWriteCalls calls;
        // The next file sync reports an I/O error, after which the save has to report failure.
        calls.FailNext("sync file", EIO);
        EXPECT_FALSE(out.SaveFile(path.c_str()));
    }
    EXPECT_EQ(testsupport::ReadFile(path), saved);
    // A single directory entry means that the failed save left no temporary file next to the
    // scene.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);

    NiStream missing;
    EXPECT_FALSE(missing.LoadFile("/nonexistent-folder/scene.nif"));
    EXPECT_EQ(missing.GetLastError(), NiStream::ERROR_CANNOT_OPEN);
    EXPECT_EQ(missing.GetLastErrorMessage(), "Cannot open file.");
    EXPECT_FALSE(missing.SaveFile("/nonexistent-folder/scene.nif"));
}

TEST(SceneFile, CloneThroughStreamCopiesDeeply)
{
    NiNodePtr root = new NiNode;
    root->SetName("original");
    root->AttachChild(new NiNode);
    NiObjectPtr copy = CloneThroughStream(root);
    ASSERT_TRUE(copy);
    // Returning the original itself would satisfy the equality check below, so the addresses are
    // compared first.
    EXPECT_NE(copy.Get(), root.Get());
    EXPECT_TRUE(root->IsEqualTo(copy));
}

TEST(SceneFile, VersionStrings)
{
    EXPECT_EQ(NiStream::GetVersionFromString("10.2.0.0"), 0x0A020000u);
    EXPECT_EQ(NiStream::GetVersionFromString("3.3.0.11"), 0x0303000Bu);
    EXPECT_EQ(NiStream::GetVersionFromString("10.2.0"), 0u);
    EXPECT_EQ(NiStream::GetVersionFromString("1234567890.1.2.3"), 0u);
}
