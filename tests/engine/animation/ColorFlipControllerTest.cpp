/*
 * Tests controllers that write an interpolated value into a material, a light, a texture map or
 * extra data. The common path is to choose what the controller affects, call Drive to attach a
 * constant interpolator and a target, run UpdateAtTime, and then look at both the target and the
 * value the controller reads back. Selections that match nothing in the target must leave it
 * unchanged. Older and malformed files are built as bytes and loaded through LoadSceneBytes, which
 * gives null when a file is refused.
 */
#include "AnimationTestSupport.h"
#include "ControllerFileBytes.h"
#include "InterpolatorKeys.h"
#include "TestInterpolators.h"

#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFlipController.h"
#include "engine/animation/NiFloatExtraDataController.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatsExtraDataController.h"
#include "engine/animation/NiLightColorController.h"
#include "engine/animation/NiMaterialColorController.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <cmath>

namespace
{
using T = TestConstantInterpolator;

// Makes a controller ready for UpdateAtTime. The tests set flags, map number or extra data name
// before this call, so binding already sees them. The key times 0 to 10 enclose the update times
// used below, which lie between 1 and 3.
template <class Controller> void Drive(Controller& controller, NiObjectNET* target, NiInterpolator* interpolator)
{
    controller.SetInterpolator(interpolator);
    controller.BindTarget(target);
    controller.SetKeyTimes(0.0f, 10.0f);
}

// Exact comparison is enough here, since the expected channels are clamped constants or values
// copied unchanged.
bool Same(const NiColor& a, const NiColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
} // namespace

TEST(MaterialColorController, WritesTheSelectedColourClampedAndCountsARevision)
{
    struct Case
    {
        std::uint16_t m_usFlags;
        const char* m_pcId;
        // A pointer to the getter lets each row name the colour it expects to change.
        const NiColor& (NiMaterialProperty::*m_pfnGet)() const;
    };
    const Case cases[] = {
        {NiMaterialColorController::AMBIENT, "AMB", &NiMaterialProperty::GetAmbientColor},
        {NiMaterialColorController::DIFFUSE, "DIFF", &NiMaterialProperty::GetDiffuseColor},
        {NiMaterialColorController::SPECULAR, "SPEC", &NiMaterialProperty::GetSpecularColor},
        // Bits above the selection are the flag word's own.
        {0x0010 | NiMaterialColorController::SELF_ILLUMINATION, "SELF_ILLUM", &NiMaterialProperty::GetEmittance},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcId);
        NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
        NiPointer<NiMaterialColorController> controller = new NiMaterialColorController;
        controller->SetColorFlags(c.m_usFlags);
        // The input has one channel above 1, one below 0 and one in range, so 1.5, -0.2, 0.5 must
        // arrive as 1, 0, 0.5.
        Drive(*controller, material, T::Point(NiPoint3(1.5f, -0.2f, 0.5f)));
        EXPECT_STREQ(controller->GetControllerId(), c.m_pcId);
        // The revision is taken after binding and just before the update, so the check counts what
        // a single update adds. An exact difference of 1 catches a missed count as well as a
        // double one.
        const std::uint32_t revision = material->GetRevisionID();
        controller->UpdateAtTime(1.0f);
        EXPECT_TRUE(Same(((*material).*c.m_pfnGet)(), NiColor(1.0f, 0.0f, 0.5f)));
        EXPECT_EQ(material->GetRevisionID(), revision + 1);
        // Reading back gives the clamped colour stored in the material, not the interpolator's raw
        // 1.5 and -0.2.
        NiPoint3 current;
        controller->ReadTargetValue(current);
        EXPECT_TRUE(current == NiPoint3(1.0f, 0.0f, 0.5f));
    }

    // Selections 4 to 7 name no colour.
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    // A fresh material supplies the expected defaults, so the test does not depend on what those
    // defaults are.
    NiPointer<NiMaterialProperty> untouched = new NiMaterialProperty;
    NiPointer<NiMaterialColorController> controller = new NiMaterialColorController;
    controller->SetColorFlags(5);
    Drive(*controller, material, T::Point(NiPoint3(0.25f, 0.25f, 0.25f)));
    controller->UpdateAtTime(1.0f);
    EXPECT_TRUE(Same(material->GetAmbientColor(), untouched->GetAmbientColor()));
    EXPECT_TRUE(Same(material->GetDiffuseColor(), untouched->GetDiffuseColor()));
    EXPECT_TRUE(Same(material->GetSpecularColor(), untouched->GetSpecularColor()));
    EXPECT_TRUE(Same(material->GetEmittance(), untouched->GetEmittance()));
    EXPECT_EQ(material->GetRevisionID(), untouched->GetRevisionID());
    EXPECT_EQ(controller->GetControllerId(), nullptr);
    // Starts away from zero to show that reading without a valid selection writes zeros and does
    // not merely leave the output alone.
    NiPoint3 current(9, 9, 9);
    controller->ReadTargetValue(current);
    EXPECT_TRUE(current == NiPoint3(0, 0, 0));
}

// One flag decides which colours the value goes to: ambient alone, or diffuse and specular
// together. The colours outside the mode are expected to be black.
TEST(LightColorController, AmbientOrDiffuseModeAndThreeRevisions)
{
    for (const bool ambient : {true, false})
    {
        SCOPED_TRACE(ambient);
        // Each mode gets a new light, so colours written in the ambient round cannot affect the
        // checks of the diffuse round.
        NiPointer<NiPointLight> light = new NiPointLight;
        NiPointer<NiLightColorController> controller = new NiLightColorController;
        controller->SetLightFlags(ambient ? NiLightColorController::AmbientMode : 0);
        Drive(*controller, light, T::Point(NiPoint3(0.5f, 2.0f, -1.0f)));
        EXPECT_STREQ(controller->GetControllerId(), ambient ? "Ambient" : "Diffuse");
        const std::uint32_t revision = light->GetRevision();
        controller->UpdateAtTime(1.0f);
        // A single update adds three revisions in both modes, whichever colours receive the value.
        EXPECT_EQ(light->GetRevision(), revision + 3);
        const NiColor color(0.5f, 1.0f, 0.0f);
        const NiColor black(0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(Same(light->GetAmbientColor(), ambient ? color : black));
        EXPECT_TRUE(Same(light->GetDiffuseColor(), ambient ? black : color));
        EXPECT_TRUE(Same(light->GetSpecularColor(), ambient ? black : color));
        NiPoint3 current;
        controller->ReadTargetValue(current);
        EXPECT_TRUE(current == NiPoint3(0.5f, 1.0f, 0.0f));
    }
    NiPointer<NiLightColorController> unbound = new NiLightColorController;
    // Without a light the output keeps its 7s, whereas the material controller above writes zeros
    // when its selection names no colour.
    NiPoint3 current(7, 7, 7);
    unbound->ReadTargetValue(current);
    EXPECT_TRUE(current == NiPoint3(7, 7, 7)) << "no light, no value";
}

TEST(ColorControllers, OlderFilesTakeTheirFlagsFromTheControllerWordAndKeysFromPositionData)
{
    // Before 10.0.1.2 the selection is the controller word shifted by 5; before 10.0.1.1 the
    // stored bits from 4 up move up by one first, so a stored 0x0028 selects the specular colour (2) and 0x0018 is
    // the light's ambient mode.
    const std::uint32_t v4 = NiStream::Version(10, 0, 1, 0);
    // One linear key at time 0. The evaluation at 3 lies past it, so it must return the key's
    // three values unchanged.
    auto keys = [](SceneBytes& s) { s.U32(1).U32(LINKEY).F32(0).F32(0.25f).F32(0.5f).F32(0.75f); };
    // Traced for 0x0028: bits 3 and 5 are set, bit 5 moves up to 6, which gives 0x0048, and
    // shifting right by 5 leaves 2. The tail's U32(1) links to object 1, which OneControllerFile
    // makes the linked data.
    auto stream = LoadSceneBytes(OneControllerFile(
        v4, "NiMaterialColorController", 0x0028, [](SceneBytes& s) { s.U32(1); }, "NiPosData", keys));
    ASSERT_TRUE(stream);
    auto* material = NiDynamicCast<NiMaterialColorController>(stream->GetObjectAt(0));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetControllerId(), "SPEC");
    // The linked position data is not used by the controller directly; loading wraps it in a point
    // interpolator.
    auto* points = NiDynamicCast<NiPoint3Interpolator>(material->GetInterpolator());
    ASSERT_NE(points, nullptr);
    NiPoint3 value;
    ASSERT_TRUE(points->EvaluatePoint3(3.0f, nullptr, value));
    EXPECT_TRUE(value == NiPoint3(0.25f, 0.5f, 0.75f));

    // Here bits 3 and 4 are set. Bit 4 moves up to 5, which gives 0x0028, and shifting right by 5
    // leaves 1. Assigning the new stream destroys the former one, so material and points must not
    // be used from here on.
    stream = LoadSceneBytes(OneControllerFile(
        v4, "NiLightColorController", 0x0018, [](SceneBytes& s) { s.U32(1); }, "NiPosData", keys));
    ASSERT_TRUE(stream);
    auto* light = NiDynamicCast<NiLightColorController>(stream->GetObjectAt(0));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->GetAmbient());

    NiPointer<NiMaterialColorController> controller = new NiMaterialColorController;
    controller->SetColorFlags(NiMaterialColorController::DIFFUSE);
    controller->SetInterpolator(new NiPoint3Interpolator(NiPoint3(1, 0, 0)));
    NiPointer<NiMaterialColorController> loaded = RoundTrip(controller.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(controller));
    // The interpolator stays the same, so this inequality shows that the colour flags take part in
    // the comparison.
    loaded->SetColorFlags(NiMaterialColorController::AMBIENT);
    EXPECT_FALSE(loaded->IsEqualTo(controller));
}

TEST(FlipController, ValuesSelectTexturesRoundedDownAfterAHundredth)
{
    struct Case
    {
        float m_fValue;
        std::uint32_t m_uiIndex;
    };
    // With four textures, 0.985 + 0.01 = 0.995 rounds down to 0, while 0.991 + 0.01 = 1.001 gives
    // 1. The same hundredth lifts -0.005 to 0, but -0.02 stays negative. Negative results, values
    // past the end and NaN all select the last texture, index 3.
    const Case cases[] = {{0.0f, 0}, {0.985f, 0}, {0.991f, 1}, {2.995f, 3}, {-0.005f, 0},
                          {3.5f, 3}, {40.0f, 3},  {-0.02f, 3}, {-7.0f, 3},  {NAN, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(NiFlipController::IndexOfValue(c.m_fValue, 4), c.m_uiIndex) << c.m_fValue;
    }
}

TEST(FlipController, ShowsTheSelectedTextureOnTheAffectedBaseOrShaderMap)
{
    // The property gets a base map, a glow map and a shader map in slot 2, all without textures,
    // so any texture found later was put there by a controller.
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    property->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    property->SetMapAt(NiTexturingProperty::GLOW_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    property->PutShaderMapAt(2, new NiTexturingProperty::ShaderMap(nullptr, 0));
    NiTexturePtr textures[3] = {new NiSourceTexture, new NiSourceTexture, new NiSourceTexture};

    struct Case
    {
        // Shader maps are addressed as ShaderMapBase plus their slot, which keeps them apart from
        // the standard map numbers.
        std::int32_t m_iMap;
        NiTexturingProperty::Map* m_pkMap;
    };
    const Case cases[] = {
        {NiTexturingProperty::GLOW_INDEX, property->GetMapAt(NiTexturingProperty::GLOW_INDEX)},
        {NiFlipController::ShaderMapBase + 2, property->GetShaderMapAt(2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iMap);
        NiPointer<NiFlipController> controller = new NiFlipController;
        controller->SetAffectedMap(c.m_iMap);
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            controller->SetTextureAt(i, textures[i]);
        }
        // Kept in a variable because the test changes its float between the two updates.
        NiPointer<T> value = T::Float(1.2f);
        Drive(*controller, property, value);
        EXPECT_STREQ(controller->GetControllerId(), std::to_string(c.m_iMap).c_str());
        // 1.2 rounds down to texture 1. The later 9.0 lies beyond the three textures and selects
        // the last one, index 2.
        controller->UpdateAtTime(1.0f);
        EXPECT_EQ(c.m_pkMap->m_spTexture, textures[1]);
        EXPECT_EQ(controller->GetCurrentIndex(), 1u);
        value->m_fFloat = 9.0f;
        controller->UpdateAtTime(2.0f);
        EXPECT_EQ(c.m_pkMap->m_spTexture, textures[2]);
        float current = 0.0f;
        controller->ReadTargetValue(current);
        // The value read back is the index in use as a float, 2, not the 9 that was asked for.
        EXPECT_EQ(current, 2.0f);
    }
    EXPECT_EQ(property->GetBaseMap()->m_spTexture, nullptr);

    // Maps the property lacks, and no textures at all, set nothing.
    for (const std::int32_t map :
         {std::int32_t{NiTexturingProperty::DARK_INDEX}, 40, NiFlipController::ShaderMapBase + 5, -3})
    {
        // The four numbers stand for a standard map the property does not have, a number outside
        // both groups, a shader slot past the existing ones, and a negative number.
        NiPointer<NiFlipController> controller = new NiFlipController;
        controller->SetAffectedMap(map);
        controller->SetTextureAt(0, textures[0]);
        Drive(*controller, property, T::Float(0.0f));
        controller->UpdateAtTime(1.0f);
    }
    NiPointer<NiFlipController> empty = new NiFlipController;
    Drive(*empty, property, T::Float(0.0f));
    empty->UpdateAtTime(1.0f);
    EXPECT_EQ(property->GetBaseMap()->m_spTexture, nullptr);
    EXPECT_EQ(property->GetMapAt(NiTexturingProperty::DARK_INDEX), nullptr);
    // Putting a map in slot 2 made the count 3. It must stay 3, since a controller aimed at slot 5
    // may not enlarge the list.
    EXPECT_EQ(property->GetShaderMapCount(), 3u);

    NiPointer<NiBlendInterpolator> blend = empty->MakeBlendInterpolator(0, true, false, 0.0f, 2);
    ASSERT_NE(NiDynamicCast<NiBlendFloatInterpolator>(blend.Get()), nullptr);
    EXPECT_TRUE(blend->GetOnlyUseHighestWeight()) << "texture indices are never averaged";
}

TEST(FlipController, OlderFilesStepThroughTheTexturesAtAFixedRate)
{
    // Start 1, a texture every 0.5, three texture links (left empty here).
    const std::uint32_t v103 = NiStream::Version(10, 1, 0, 103);
    // Written out by hand because OneControllerFile always adds a second, linked object, and this
    // form of the controller needs none.
    SceneBytes b;
    b.Header(v103, 1).U16(1).String("NiFlipController").U16(0).U32(0).U32(0);
    b.U32(0xFFFFFFFF).U16(0x000C).F32(1).F32(0).F32(0).F32(1).U32(0xFFFFFFFF);
    b.U32(0).F32(1.0f).F32(0.5f).U32(3).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF);
    b.U32(1).U32(0);
    auto stream = LoadSceneBytes(b);
    ASSERT_TRUE(stream);
    auto* controller = NiDynamicCast<NiFlipController>(stream->GetObjectAt(0));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetTextureCount(), 3u);
    EXPECT_EQ(controller->GetLoKeyTime(), 1.0f);
    // Three textures of 0.5 each from 1.0 on end at 1.0 + 3 * 0.5 = 2.5.
    EXPECT_EQ(controller->GetHiKeyTime(), 2.5f);
    auto* steps = NiDynamicCast<NiFloatInterpolator>(controller->GetInterpolator());
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(steps->GetFloatData(), nullptr);
    // Three keys start the textures at 1.0, 1.5 and 2.0. The fourth closes the range at 2.5 and
    // holds index 2, so the last texture stays selected at 2.5 and later.
    EXPECT_EQ(steps->GetFloatData()->GetNumKeys(), 4u);
    EXPECT_EQ(steps->GetFloatData()->GetType(), HOLDKEY);
    const std::pair<float, float> expected[] = {{1.2f, 0.0f}, {1.6f, 1.0f}, {2.2f, 2.0f}, {2.5f, 2.0f}, {3.0f, 2.0f}};
    for (const auto& [time, index] : expected)
    {
        // Starts at -1, which is no index, so an evaluation that writes nothing cannot pass as
        // texture 0.
        float value = -1.0f;
        ASSERT_TRUE(steps->EvaluateFloat(time, nullptr, value));
        EXPECT_EQ(value, index) << time;
    }

    // A texture count larger than the file is refused, not allocated.
    SceneBytes lying;
    lying.Header(v103, 1).U16(1).String("NiFlipController").U16(0).U32(0).U32(0);
    lying.U32(0xFFFFFFFF).U16(0x000C).F32(1).F32(0).F32(0).F32(1).U32(0xFFFFFFFF);
    lying.U32(0).F32(1.0f).F32(0.5f).U32(0x40000000).U32(0xFFFFFFFF);
    lying.U32(1).U32(0);
    EXPECT_FALSE(LoadSceneBytes(lying));

    NiPointer<NiFlipController> saved = new NiFlipController;
    saved->SetAffectedMap(NiFlipController::ShaderMapBase);
    saved->SetInterpolator(new NiFloatInterpolator(1.0f));
    NiPointer<NiFlipController> loaded = RoundTrip(saved.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(saved));
    EXPECT_EQ(loaded->GetAffectedMap(), NiFlipController::ShaderMapBase);
}

// The controller finds its array by name on the bound node and changes the one element its index
// selects. Both parts form the id, as in Blend[1].
TEST(FloatsExtraDataController, WritesOneElementAndNamesItByNameAndIndex)
{
    NiPointer<NiNode> node = new NiNode;
    // The raw pointer stays usable because the node holds the extra data for the rest of the test.
    auto* floats = new NiFloatsExtraData;
    const float values[3] = {1.0f, 2.0f, 3.0f};
    floats->SetArray(3, values);
    floats->SetName("Blend");
    node->AddExtraData(floats);

    NiPointer<NiFloatsExtraDataController> controller = new NiFloatsExtraDataController;
    EXPECT_EQ(controller->GetControllerId(), nullptr) << "no name, no id";
    controller->SetExtraDataName("Blend");
    Drive(*controller, node, T::Float(9.0f));
    EXPECT_EQ(controller->GetExtraData(), floats);

    // Index -1 (the default) never changes the extra data and reads 0.
    EXPECT_STREQ(controller->GetControllerId(), "Blend[-1]");
    controller->UpdateAtTime(1.0f);
    EXPECT_EQ(controller->CurrentValue(), 0.0f);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(floats->ValueAt(i), values[i]);
    }
    // The index may change after binding: the id follows at once, and the next update writes to
    // the new element.
    controller->SetFloatsExtraDataIndex(1);
    EXPECT_STREQ(controller->GetControllerId(), "Blend[1]");
    controller->UpdateAtTime(2.0f);
    EXPECT_EQ(floats->ValueAt(1), 9.0f);
    EXPECT_EQ(controller->CurrentValue(), 9.0f);
    // Index 3 is one past the three elements. The update must not enlarge the array, and the
    // controller reads 0.
    controller->SetFloatsExtraDataIndex(3);
    controller->UpdateAtTime(3.0f);
    EXPECT_EQ(controller->CurrentValue(), 0.0f) << "beyond the elements";
    EXPECT_EQ(floats->GetSize(), 3u);

    // Never bound to a target, so the round trip and the id depend on the stored name and index
    // alone.
    NiPointer<NiFloatsExtraDataController> unbound = new NiFloatsExtraDataController;
    unbound->SetExtraDataName("Blend");
    unbound->SetFloatsExtraDataIndex(2);
    unbound->SetInterpolator(new NiFloatInterpolator(0.5f));
    NiPointer<NiFloatsExtraDataController> loaded = RoundTrip(unbound.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(unbound));
    EXPECT_STREQ(loaded->GetControllerId(), "Blend[2]");

    // A name longer than the file is refused, not allocated.
    auto named = [](std::uint32_t length)
    {
        return OneControllerFile(
            NiStream::CurrentVersion, "NiFloatsExtraDataController", 8,
            [length](SceneBytes& s) { s.U32(NiStream::NullLink).U32(length).Text("Blend").U32(1); }, "NiFloatData",
            [](SceneBytes& s) { s.U32(0); });
    };
    // The matching length loads, which shows that the rest of the layout is right and that the
    // length alone causes the refusal below.
    EXPECT_TRUE(LoadSceneBytes(named(5)));
    EXPECT_FALSE(LoadSceneBytes(named(0x7FFFFFF0)));
}

// Also covers constant interpolators, which take over the value the target has at the moment they
// are made or updated.
TEST(FloatExtraDataController, WritesOnlyABoundFloatAndHoldsItsValue)
{
    NiPointer<NiNode> node = new NiNode;
    auto* value = new NiFloatExtraData(0.25f);
    value->SetName("Glow");
    node->AddExtraData(value);
    auto* other = new NiIntegerExtraData(4);
    other->SetName("Count");
    node->AddExtraData(other);

    NiPointer<NiFloatExtraDataController> controller = new NiFloatExtraDataController;
    controller->SetExtraDataName("Glow");
    Drive(*controller, node, T::Float(0.75f));
    EXPECT_STREQ(controller->GetControllerId(), "Glow");
    // Made before the first update, so it captures the 0.25 stored in the extra data and not the
    // 0.75 being driven.
    NiPointer<NiInterpolator> hold = controller->MakeConstantInterpolator(0);
    float held = 0.0f;
    ASSERT_TRUE(hold->EvaluateFloat(0.0f, nullptr, held));
    EXPECT_EQ(held, 0.25f);
    controller->UpdateAtTime(1.0f);
    EXPECT_EQ(value->GetValue(), 0.75f);
    // The interpolator made earlier does not follow the target by itself; this call brings it to
    // the 0.75 written by the update.
    controller->UpdateConstantInterpolator(hold, 0);
    ASSERT_TRUE(hold->EvaluateFloat(1.0f, nullptr, held));
    EXPECT_EQ(held, 0.75f);

    // The name matches extra data on the node, but that holds an integer. The controller must
    // leave the 4 alone and read 0.
    NiPointer<NiFloatExtraDataController> wrongKind = new NiFloatExtraDataController;
    wrongKind->SetExtraDataName("Count");
    Drive(*wrongKind, node, T::Float(8.0f));
    wrongKind->UpdateAtTime(1.0f);
    EXPECT_EQ(other->GetValue(), 4);
    EXPECT_EQ(wrongKind->CurrentValue(), 0.0f);

    const std::uint32_t v103 = NiStream::Version(10, 1, 0, 103);
    // This version stores the name and index first and the link to the key data last, while the
    // current form above starts with its link.
    auto stream = LoadSceneBytes(OneControllerFile(
        v103, "NiFloatsExtraDataController", 8, [](SceneBytes& s) { s.String("Blend").U32(2).U32(1); }, "NiFloatData",
        [](SceneBytes& s) { s.U32(1).U32(LINKEY).F32(0).F32(0.5f); }));
    ASSERT_TRUE(stream);
    auto* old = NiDynamicCast<NiFloatsExtraDataController>(stream->GetObjectAt(0));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetFloatsExtraDataIndex(), 2);
    auto* floats = NiDynamicCast<NiFloatInterpolator>(old->GetInterpolator());
    ASSERT_NE(floats, nullptr);
    // The single linear key from the file ends up as the pose value.
    EXPECT_EQ(floats->GetPoseValue(), 0.5f);
}
