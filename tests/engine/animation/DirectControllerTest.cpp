/*
 * Tests controllers that change a scene object directly: hiding it, moving its texture
 * coordinates, writing one number of a map's transform, or rolling it. A typical case builds a
 * target, gives the controller its source of values, binds the two, steps the time and reads the
 * target back. The UV cases go through Frame, since their coordinates change in the draw step that
 * follows an update. Other cases send a controller through a file and compare it, or load
 * hand-made bytes of an older version that link key data where later ones link an interpolator.
 */
#include "AnimationTestSupport.h"
#include "ControllerFileBytes.h"
#include "InterpolatorKeys.h"
#include "TestInterpolators.h"

#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiRollController.h"
#include "engine/animation/NiTextureTransformController.h"
#include "engine/animation/NiUVController.h"
#include "engine/animation/NiVisController.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"

#include <cmath>

namespace
{
using T = TestConstantInterpolator;

// A quad whose texture set 0 holds the given U and V of every vertex.
NiPointer<NiTriShape> TexturedQuad(float u, float v)
{
    // The arrays go to the shape as raw pointers and are not deleted here. Their lengths must
    // agree with the counts passed below: 4 vertices, 1 texture set and 2 triangles made of 6
    // indices. Having just set 0 matters to the test that asks for set 1.
    auto* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    auto* textures = new TexCoord[4]{{u, v}, {u, v}, {u, v}, {u, v}};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    return new NiTriShape(4, positions, nullptr, nullptr, textures, 1, 0, 2, triangles);
}

// UV data whose four channels are each one linear key at time 0.
NiPointer<NiUVData> ConstantUV(float offsetU, float offsetV, float tilingU, float tilingV)
{
    NiPointer<NiUVData> data = new NiUVData;
    // The loop casts its index to a channel, so this order must follow the enum: both offsets
    // first, then both tilings. Swapped entries would still compile but animate the wrong channel.
    const float values[NiUVData::CHANNEL_COUNT] = {offsetU, offsetV, tilingU, tilingV};
    for (std::uint32_t c = 0; c < NiUVData::CHANNEL_COUNT; ++c)
    {
        // The data takes over the key array. One key yields the same value at any time, so a test
        // can move the frame time without changing what the controller should apply.
        data->PutKeys(static_cast<NiUVData::Channel>(c), MakeFloatKeys(LINKEY, {{0.0f, values[c]}}), 1, LINKEY);
    }
    return data;
}

// Runs one frame of the controller and draws (the UV work is done before the draw).
void Frame(NiUVController& controller, float time)
{
    // The order matters: the update has to come before the draw step that applies its result. A
    // frame that could apply its values leaves GetNeedsUpdate false, and one that found no texture
    // set leaves it true.
    controller.ForceNextUpdate();
    controller.UpdateAtTime(time);
    controller.BeforeDraw();
}
} // namespace

TEST(VisController, TheBoolShowsOrHidesTheObjectAndFailuresTouchNothing)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<T> value = T::Bool(false);
    NiPointer<NiVisController> controller = new NiVisController;
    controller->SetInterpolator(value);
    controller->BindTarget(node);
    controller->SetKeyTimes(0.0f, 10.0f);

    controller->UpdateAtTime(1.0f);
    EXPECT_TRUE(node->GetAppCulled());
    // Starts as the opposite of the expected answer, so a read that wrote nothing would be
    // noticed.
    bool shown = true;
    controller->ReadTargetValue(shown);
    EXPECT_FALSE(shown);

    value->m_bBool = true;
    controller->UpdateAtTime(2.0f);
    EXPECT_FALSE(node->GetAppCulled());

    // The interpolator still holds true, which would show the node. Culling the node by hand first
    // means a value applied despite the failure would flip the flag and be caught.
    value->m_bFails = true;
    node->SetAppCulled(true);
    controller->UpdateAtTime(3.0f);
    EXPECT_TRUE(node->GetAppCulled()) << "a failed evaluation leaves the object as it is";
}

TEST(VisController, OlderFilesTurnTheirVisibilityKeysIntoAnInterpolator)
{
    // This version links key data from the controller. Loading has to turn that into an
    // interpolator, which is why the test looks for a NiBoolInterpolator although the file names
    // only NiVisData.
    const std::uint32_t v103 = NiStream::Version(10, 1, 0, 103);
    // Step keys without a stored form: visible until 1, hidden after.
    const SceneBytes file = OneControllerFile(
        v103, "NiVisController", 0x0008, [](SceneBytes& s) { s.U32(1); }, "NiVisData",
        [](SceneBytes& s) { s.U32(2).F32(0).U8(1).F32(1).U8(0); });
    auto stream = LoadSceneBytes(file);
    ASSERT_TRUE(stream);
    auto* controller = NiDynamicCast<NiVisController>(stream->GetObjectAt(0));
    ASSERT_NE(controller, nullptr);
    auto* bools = NiDynamicCast<NiBoolInterpolator>(controller->GetInterpolator());
    ASSERT_NE(bools, nullptr);
    // The variable begins false and then holds true, so both evaluations must really write it. At
    // 0.5 the key at 0 is still in force; at 1.5 the last key, at 1, has taken over and holds.
    bool value = false;
    ASSERT_TRUE(bools->EvaluateBool(0.5f, nullptr, value));
    EXPECT_TRUE(value);
    ASSERT_TRUE(bools->EvaluateBool(1.5f, nullptr, value));
    EXPECT_FALSE(value);
}

TEST(TextureTransformController, WritesOnePartOfTheAddressedMapsTransform)
{
    // One property serves all the cases: a base map at index 0 and a shader map at index 1. The
    // first two cases address the same base map, so each pass has to clear what an earlier one
    // left there.
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    property->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    property->PutShaderMapAt(1, new NiTexturingProperty::ShaderMap(nullptr, 0));

    struct Case
    {
        bool m_bShader;
        std::uint32_t m_uiIndex;
        NiTextureTransformController::TextureTransformChannel m_eMember;
        // The id joins the shader flag, the map index and the name of the member, so shader map 1
        // with rotation gives "1-1-TT_ROTATE". It tells apart several controllers on one property.
        const char* m_pcId;
    };
    const Case cases[] = {
        {false, 0, NiTextureTransformController::TT_TRANSLATE_V, "0-0-TT_TRANSLATE_V"},
        {false, 0, NiTextureTransformController::TT_SCALE_U, "0-0-TT_SCALE_U"},
        {true, 1, NiTextureTransformController::TT_ROTATE, "1-1-TT_ROTATE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcId);
        NiPointer<NiTextureTransformController> controller =
            new NiTextureTransformController(c.m_bShader, c.m_uiIndex, c.m_eMember);
        controller->SetInterpolator(T::Float(0.75f));
        controller->BindTarget(property);
        controller->SetKeyTimes(0.0f, 10.0f);
        EXPECT_STREQ(controller->GetControllerId(), c.m_pcId);
        NiTexturingProperty::Map* map = controller->ResolveMap();
        ASSERT_NE(map, nullptr);
        // Without this the scale case would start with the transform that the translation case
        // made, and neither the reading of 0 nor the creation on demand would be tested.
        map->m_pkTransform.reset();
        float before = -1.0f;
        controller->ReadTargetValue(before);
        EXPECT_EQ(before, 0.0f) << "a map without transform reads 0";

        controller->UpdateAtTime(1.0f);
        ASSERT_NE(map->m_pkTransform, nullptr) << "made on demand";
        const TextureTransform& t = *map->m_pkTransform;
        // A changed member has to mark the transform for recomputing, or a matrix built from the
        // old numbers would stay in use.
        EXPECT_TRUE(t.m_bNeedsRecompute);
        float after = 0.0f;
        controller->ReadTargetValue(after);
        EXPECT_EQ(after, 0.75f);
        // The other members keep the defaults of a new transform.
        EXPECT_EQ(t.m_kCenter.u, 0.5f);
        // Picks the field that belongs to the case's member, to show that the value landed there
        // and not merely that ReadTargetValue agrees with itself.
        EXPECT_EQ(c.m_eMember == NiTextureTransformController::TT_TRANSLATE_V ? t.m_kTranslation.v
                  : c.m_eMember == NiTextureTransformController::TT_SCALE_U   ? t.m_kScale.u
                                                                              : t.m_fRotation,
                  0.75f);
        // Looks at a scale the case did not write: V when U was the target, otherwise U. It must
        // still be 1, the default.
        EXPECT_EQ(c.m_eMember == NiTextureTransformController::TT_SCALE_U ? t.m_kScale.v : t.m_kScale.u, 1.0f);
    }
}

TEST(TextureTransformController, AMapThePropertyLacksIsLeftAlone)
{
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    property->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    // Three ways to address no map: a slot that holds none, a shader index on a property without a
    // shader array, and an index far beyond the slots. Each must end in a null map, not in a read
    // out of bounds.
    for (const auto& [shader, index] : {std::pair{false, 7u}, std::pair{true, 0u}, std::pair{false, 100000u}})
    {
        NiPointer<NiTextureTransformController> controller =
            new NiTextureTransformController(shader, index, NiTextureTransformController::TT_ROTATE);
        controller->SetInterpolator(T::Float(0.5f));
        controller->BindTarget(property);
        controller->SetKeyTimes(0.0f, 10.0f);
        controller->UpdateAtTime(1.0f);
        EXPECT_EQ(controller->ResolveMap(), nullptr);
        float value = 9.0f;
        controller->ReadTargetValue(value);
        EXPECT_EQ(value, 9.0f) << "no map, no value";
        // A constant interpolator is still made when there is no map to read. It holds 0, so its
        // evaluation succeeds.
        NiPointer<NiInterpolator> hold = controller->MakeConstantInterpolator(0);
        float held = -1.0f;
        ASSERT_TRUE(hold->EvaluateFloat(0.0f, nullptr, held));
        EXPECT_EQ(held, 0.0f);
    }
    // The failed lookups must leave no trace: the base map got no transform, and asking for a
    // shader map did not create the array.
    EXPECT_EQ(property->GetBaseMap()->m_pkTransform, nullptr);
    EXPECT_FALSE(property->HasShaderMapArray());
}

TEST(TextureTransformController, FilesKeepTheMapAndPartAndRefuseAnUnknownPart)
{
    NiPointer<NiTextureTransformController> controller =
        new NiTextureTransformController(true, 3, NiTextureTransformController::TT_SCALE_V);
    controller->SetInterpolator(new NiFloatInterpolator(2.0f));
    NiPointer<NiTextureTransformController> loaded = RoundTrip(controller.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(controller));
    EXPECT_STREQ(loaded->GetControllerId(), "1-3-TT_SCALE_V");
    // Changing the member has to rebuild the id as well, and equality must take the member into
    // account.
    loaded->SetAffectedMember(NiTextureTransformController::TT_SCALE_U);
    EXPECT_FALSE(loaded->IsEqualTo(controller));
    EXPECT_STREQ(loaded->GetControllerId(), "1-3-TT_SCALE_U");

    const std::uint32_t v103 = NiStream::Version(10, 1, 0, 103);
    // Writes the controller's own fields in file order: a byte, map index 2, the member's number
    // and the link to object 1, the key data. Only the member varies, so the two loads below
    // differ in nothing else.
    auto tail = [](std::uint32_t member) { return [member](SceneBytes& s) { s.U8(0).U32(2).U32(member).U32(1); }; };
    auto keys = [](SceneBytes& s) { s.U32(2).U32(LINKEY).F32(0).F32(0).F32(1).F32(4); };
    auto stream =
        LoadSceneBytes(OneControllerFile(v103, "NiTextureTransformController", 8, tail(2), "NiFloatData", keys));
    ASSERT_TRUE(stream);
    auto* old = NiDynamicCast<NiTextureTransformController>(stream->GetObjectAt(0));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetMapIndex(), 2u);
    EXPECT_EQ(old->GetAffectedMember(), NiTextureTransformController::TT_ROTATE);
    auto* floats = NiDynamicCast<NiFloatInterpolator>(old->GetInterpolator());
    ASSERT_NE(floats, nullptr);
    float value = 0.0f;
    ASSERT_TRUE(floats->EvaluateFloat(0.5f, nullptr, value));
    // The linear keys run from 0 at time 0 to 4 at time 1, so halfway gives 2.
    EXPECT_FLOAT_EQ(value, 2.0f);

    // Member 5 names no part of a transform, and the whole load fails instead of falling back to
    // some other part.
    EXPECT_FALSE(
        LoadSceneBytes(OneControllerFile(v103, "NiTextureTransformController", 8, tail(5), "NiFloatData", keys)));
}

TEST(UVController, TilingAndOffsetsMoveTheCoordinatesFromTheValuesAppliedLast)
{
    struct Case
    {
        const char* m_pcName;
        float m_afValues[4]; // offset U, offset V, tiling U, tiling V
        float m_fU;
        float m_fV;
    };
    // Tiling scales about the centre 0.5: (0.25 - 0.5) * 2 + 0.5 = 0. The offsets have opposite
    // signs: U is subtracted, 0.25 - 0.1 = 0.15, while V is added, 0.25 + 0.1 = 0.35.
    const Case cases[] = {
        {"tiling 2 from 1", {0.0f, 0.0f, 2.0f, 1.0f}, 0.0f, 0.25f},
        {"offsets", {0.1f, 0.1f, 1.0f, 1.0f}, 0.15f, 0.35f},
        {"nothing", {0.0f, 0.0f, 1.0f, 1.0f}, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        NiPointer<NiTriShape> quad = TexturedQuad(0.25f, 0.25f);
        NiPointer<NiUVController> controller = new NiUVController;
        controller->SetData(ConstantUV(c.m_afValues[0], c.m_afValues[1], c.m_afValues[2], c.m_afValues[3]));
        controller->BindTarget(quad);
        Frame(*controller, 0.0f);
        const TexCoord* coords = quad->GetModelData()->TextureSetAt(0);
        EXPECT_NEAR(coords[2].u, c.m_fU, 1e-6f);
        EXPECT_NEAR(coords[2].v, c.m_fV, 1e-6f);
        EXPECT_TRUE(quad->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_TEXTURE);
        EXPECT_FALSE(controller->GetNeedsUpdate());
        // The same values again change nothing: the step is relative to what was applied.
        Frame(*controller, 0.5f);
        EXPECT_NEAR(coords[2].u, c.m_fU, 1e-6f);
        EXPECT_NEAR(coords[2].v, c.m_fV, 1e-6f);
    }
}

TEST(UVController, KeyRangeSpansEveryChannelAndShortChannelsHoldTheirLastValue)
{
    NiPointer<NiUVData> data = new NiUVData;
    data->PutKeys(NiUVData::U_OFFSET, MakeFloatKeys(LINKEY, {{1.0f, 0.0f}, {2.0f, 0.5f}}), 2, LINKEY);
    data->PutKeys(NiUVData::V_TILING, MakeFloatKeys(LINKEY, {{0.5f, 1.0f}, {6.0f, 1.0f}}), 2, LINKEY);
    NiPointer<NiTriShape> quad = TexturedQuad(0.0f, 0.0f);
    NiPointer<NiUVController> controller = new NiUVController;
    controller->SetData(data);
    // SetData alone sets the range; no key times are given by hand. The low end comes from V
    // tiling (0.5 before 1) and the high end too (6 after 2).
    EXPECT_EQ(controller->GetLoKeyTime(), 0.5f);
    EXPECT_EQ(controller->GetHiKeyTime(), 6.0f);
    controller->BindTarget(quad);
    Frame(*controller, 5.0f);
    // At time 5 the U offset is past its last key at 2 and holds 0.5. Offsets in U are subtracted,
    // so 0 becomes -0.5.
    EXPECT_NEAR(quad->GetModelData()->TextureSetAt(0)[0].u, -0.5f, 1e-6f);
}

TEST(UVController, ATilingOfZeroFreezesThatAxisInsteadOfTurningItIntoNaN)
{
    NiPointer<NiUVData> data = new NiUVData;
    // U tiling is 0, 0, 1 and 2 at the four times used below. A plain ratio of new to old tiling
    // would be 0/0 at time 1 and 1/0 at time 1.5, and either would spoil the coordinate for good.
    data->PutKeys(NiUVData::U_TILING, MakeFloatKeys(LINKEY, {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 2.0f}}), 3, LINKEY);
    data->PutKeys(NiUVData::V_OFFSET, MakeFloatKeys(LINKEY, {{0.0f, 0.0f}, {2.0f, 0.2f}}), 2, LINKEY);
    NiPointer<NiTriShape> quad = TexturedQuad(0.25f, 0.25f);
    NiPointer<NiUVController> controller = new NiUVController;
    controller->SetData(data);
    controller->BindTarget(quad);
    // Fetched once and read after each frame, so this also relies on the controller changing the
    // coordinates in place.
    const TexCoord* coords = quad->GetModelData()->TextureSetAt(0);
    for (float time : {0.0f, 1.0f, 1.5f, 2.0f})
    {
        Frame(*controller, time);
        EXPECT_TRUE(std::isfinite(coords[0].u)) << time;
        EXPECT_TRUE(std::isfinite(coords[0].v)) << time;
    }
    EXPECT_EQ(coords[0].u, 0.5f) << "collapsed to the centre by tiling 0, and kept there";
    // The V offset grows to 0.2 over the frames, and 0.25 + 0.2 = 0.45.
    EXPECT_NEAR(coords[0].v, 0.45f, 1e-6f) << "the other axis still moves";
}

TEST(UVController, ATextureSetTheGeometryLacksWaitsWithoutTouchingAnything)
{
    NiPointer<NiTriShape> quad = TexturedQuad(0.25f, 0.25f);
    NiPointer<NiUVController> controller = new NiUVController;
    controller->SetData(ConstantUV(0.5f, 0.5f, 3.0f, 3.0f));
    controller->SetTextureSet(1);
    controller->BindTarget(quad);
    Frame(*controller, 0.0f);
    EXPECT_TRUE(controller->GetNeedsUpdate());
    EXPECT_EQ(quad->GetModelData()->TextureSetAt(0)[0].u, 0.25f);
}

TEST(UVController, FilesKeepTheSetAndTheData)
{
    NiPointer<NiUVController> controller = new NiUVController;
    controller->SetData(ConstantUV(0.5f, 0.25f, 2.0f, 1.0f));
    controller->SetTextureSet(3);
    NiPointer<NiUVController> loaded = RoundTrip(controller.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(controller));
    EXPECT_EQ(loaded->GetTextureSet(), 3);
    loaded->SetData(nullptr);
    EXPECT_FALSE(loaded->IsEqualTo(controller));
}

TEST(RollController, RollsOnTopOfTheCurrentRotationAboutMinusZ)
{
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0.0f, 0.5f}, {10.0f, 0.5f}}), 2, LINKEY);
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiRollController> controller = new NiRollController;
    controller->SetFloatData(data);
    controller->BindTarget(node);
    controller->SetKeyTimes(0.0f, 10.0f);
    // Each update adds the current roll of 0.5 to the rotation the node already has. Two updates
    // therefore give 1.0 in total, and the expected matrix turns by -1.0 about Z because the axis
    // is minus Z.
    controller->UpdateAtTime(1.0f);
    controller->UpdateAtTime(2.0f);
    Matrix3x3 expected;
    expected.SetRotationAboutZ(-1.0f);
    const Matrix3x3& rotation = node->GetRotate();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // The tolerance allows for rounding in two successive matrix products compared with
            // one direct rotation.
            EXPECT_NEAR(rotation.m[r][c], expected.m[r][c], 1e-5f);
        }
    }
    EXPECT_TRUE(controller->MovesTarget());

    NiPointer<NiRollController> unbound = new NiRollController;
    unbound->SetFloatData(data);
    NiPointer<NiRollController> loaded = RoundTrip(unbound.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(unbound));
}
