#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"
#include "TestInterpolators.h"

#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiBlendColorInterpolator.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiColorExtraDataController.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace
{
using T = TestConstantInterpolator;

// A stand-in whose value follows something outside the keys, so it is asked every frame.
class EveryFrameInterpolator : public TestConstantInterpolator
{
public:
    bool UpdatesEveryFrame() const override { return true; }
};

// Creates the controller with its interpolator already in place when the target is bound. The
// interpolator may be null, for tests that only read the material through the controller.
NiPointer<NiAlphaController> AlphaOn(NiMaterialProperty* material, NiInterpolator* interpolator)
{
    NiPointer<NiAlphaController> controller = new NiAlphaController;
    controller->SetInterpolator(interpolator);
    controller->BindTarget(material);
    return controller;
}

// The result is a raw pointer with no holder yet, so callers hand it at once to a NiPointer or to
// a node's AddExtraData.
NiColorExtraData* ColorData(const char* name, const NiColorA& color)
{
    auto* data = new NiColorExtraData;
    data->SetName(name);
    data->SetValue(color.r, color.g, color.b, color.a);
    return data;
}

// Compares exactly, without a tolerance: the colours in these tests are passed along and not
// computed, so even a small difference would mean a wrong value.
bool ColorsMatch(const NiColorA& a, const NiColorA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

TEST(InterpController, SingleInterpolatorAnswersEveryIndexAndIdWithItsOne)
{
    NiPointer<NiAlphaController> controller = new NiAlphaController;
    EXPECT_EQ(controller->InterpolatorCount(), 1);
    EXPECT_EQ(controller->FindInterpolatorIndex("any"), 0);
    EXPECT_EQ(controller->FindInterpolatorIndex(nullptr), 0);
    EXPECT_EQ(controller->InterpolatorTextId(0), nullptr);
    EXPECT_EQ(controller->GetControllerId(), nullptr);
    EXPECT_FALSE(controller->GetManagerControlled());

    // With no interpolator to ask, the range becomes 0 to 0 and the call must not follow a null
    // pointer.
    controller->RefreshKeyTimeRange();
    EXPECT_EQ(controller->GetLoKeyTime(), 0.0f);
    EXPECT_EQ(controller->GetHiKeyTime(), 0.0f);

    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0.5f, 0}, {2.5f, 1}}), 2, LINKEY);
    NiPointer<NiInterpolator> interpolator = new NiFloatInterpolator(data);
    // Stored under index 7 and fetched under 3: the index is ignored, since this kind of
    // controller has one place for an interpolator.
    controller->SetInterpolatorAt(interpolator, 7);
    EXPECT_EQ(controller->InterpolatorAt(3), interpolator);
    controller->RefreshKeyTimeRange();
    EXPECT_EQ(controller->GetLoKeyTime(), 0.5f);
    EXPECT_EQ(controller->GetHiKeyTime(), 2.5f);
}

TEST(InterpController, UpdateFollowsManagerFlagSkipTestAndEveryFrameInterpolators)
{
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    NiPointer<T> interpolator = T::Float(0.25f);
    NiPointer<NiAlphaController> controller = AlphaOn(material, interpolator);
    controller->SetCycleType(NiTimeController::LOOP);
    controller->SetKeyTimes(0.0f, 10.0f);

    controller->UpdateAtTime(2.0f);
    EXPECT_EQ(interpolator->m_iEvaluations, 1);
    EXPECT_EQ(interpolator->m_fEvaluatedAt, 2.0f);
    // The same time again: skipped.
    controller->UpdateAtTime(2.0f);
    EXPECT_EQ(interpolator->m_iEvaluations, 1);

    // Managed: evaluated at -FLT_MAX whatever the time, also a repeated one.
    controller->SetManagerControlled(true);
    controller->UpdateAtTime(2.0f);
    controller->UpdateAtTime(2.0f);
    EXPECT_EQ(interpolator->m_iEvaluations, 3);
    EXPECT_EQ(interpolator->m_fEvaluatedAt, -FLT_MAX);

    // Inactive: nothing, unless the interpolator is asked every frame; it then gets the last
    // folded time.
    controller->SetManagerControlled(false);
    controller->UpdateAtTime(3.0f);
    EXPECT_EQ(interpolator->m_fEvaluatedAt, 3.0f);
    // Clears the active bits alone and keeps the cycle type and the rest. The cast is needed
    // because the bitwise operators widen the flags to int.
    controller->SetFlags(static_cast<std::uint16_t>(controller->GetFlags() & ~NiTimeController::ACTIVE_MASK));
    controller->UpdateAtTime(4.0f);
    EXPECT_EQ(interpolator->m_iEvaluations, 4);
    NiPointer<EveryFrameInterpolator> everyFrame = new EveryFrameInterpolator;
    everyFrame->m_fFloat = 0.75f;
    controller->SetInterpolator(everyFrame);
    controller->UpdateAtTime(5.0f);
    EXPECT_EQ(everyFrame->m_iEvaluations, 1);
    // The controller is inactive, so 5.0 is not turned into a new time. The last one worked out
    // was 3.0, from before the flag was cleared; the call at 4.0 did not change it.
    EXPECT_EQ(everyFrame->m_fEvaluatedAt, 3.0f);
    // Being asked each frame includes writing the result, even while the controller is inactive.
    EXPECT_EQ(material->GetAlpha(), 0.75f);
}

TEST(AlphaController, EachSuccessfulUpdateRaisesTheRevisionByOneAndFailuresTouchNothing)
{
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    material->SetAlpha(0.5f);
    NiPointer<T> interpolator = T::Float(0.5f);
    NiPointer<NiAlphaController> controller = AlphaOn(material, interpolator);
    controller->SetCycleType(NiTimeController::LOOP);
    controller->SetKeyTimes(0.0f, 10.0f);
    const std::uint32_t revision = material->GetRevisionID();

    controller->UpdateAtTime(1.0f);
    controller->UpdateAtTime(2.0f);
    // The interpolator gives 0.5, which the material has already. The revision still goes up once
    // per update, as the controller does not compare the old and new alpha.
    EXPECT_EQ(material->GetRevisionID(), revision + 2) << "the same alpha still counts";
    // The new value differs from the material's 0.5, so if the failed evaluation were applied
    // after all, the alpha check would see it.
    interpolator->m_fFloat = 0.125f;
    interpolator->m_bFails = true;
    controller->UpdateAtTime(3.0f);
    EXPECT_EQ(material->GetRevisionID(), revision + 2);
    EXPECT_EQ(material->GetAlpha(), 0.5f);

    // A node is no target: refused by the test, and left alone by an update.
    NiPointer<NiNode> node = new NiNode;
    EXPECT_TRUE(controller->TargetIsValid(material));
    EXPECT_FALSE(controller->TargetIsValid(node));
    interpolator->m_bFails = false;
    // Binding does not refuse the node, so the update has to check the kind of target itself.
    // Evaluation succeeds again here, which leaves the target as the only reason for nothing being
    // written.
    controller->BindTarget(node);
    controller->UpdateAtTime(4.0f);
    EXPECT_EQ(material->GetRevisionID(), revision + 2);
    controller->BindTarget(nullptr);
}

TEST(AlphaController, ConstantAndBlendInterpolatorsCarryTheMaterialsAlpha)
{
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    material->SetAlpha(0.3f);
    // No interpolator is needed here: the constant is filled from the material's present alpha.
    NiPointer<NiAlphaController> controller = AlphaOn(material, nullptr);
    NiPointer<NiInterpolator> constant = controller->MakeConstantInterpolator(0);
    float value = 0.0f;
    ASSERT_TRUE(constant->EvaluateFloat(0.0f, nullptr, value));
    EXPECT_EQ(value, 0.3f);

    material->SetAlpha(0.9f);
    controller->UpdateConstantInterpolator(constant, 0);
    // Asks for time 0 a second time. The interpolator must give the new 0.9 and not its remembered
    // 0.3, so changing the constant has to discard the stored answer.
    ASSERT_TRUE(constant->EvaluateFloat(0.0f, nullptr, value));
    EXPECT_EQ(value, 0.9f);
    // Another kind of interpolator is left as it is.
    NiPointer<T> other = T::Float(0.1f);
    // The material's alpha is 0.9 by now, so an unwanted write would change the 0.1 held here.
    controller->UpdateConstantInterpolator(other, 0);
    EXPECT_EQ(other->m_fFloat, 0.1f);

    NiPointer<NiBlendInterpolator> blend = controller->MakeBlendInterpolator(0, true, true, 0.0f, 2);
    EXPECT_NE(NiDynamicCast<NiBlendFloatInterpolator>(blend.Get()), nullptr);
    EXPECT_TRUE(blend->GetManagerControlled());
    EXPECT_TRUE(controller->AcceptsInterpolator(constant, 0));
    NiPointer<T> color = T::Color(NiColorA(1, 1, 1, 1));
    // The values must be of the kind the controller writes: floats are accepted for alpha, colours
    // are not.
    EXPECT_FALSE(controller->AcceptsInterpolator(color, 0));
    controller->BindTarget(nullptr);
}

TEST(ColorExtraDataController, BindsByExactNameAndAppliesOnlyToABoundColour)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiColorExtraData> tint = ColorData("Tint", NiColorA(0.1f, 0.2f, 0.3f, 0.4f));
    node->AddExtraData(tint);
    // A second colour on the node makes sure that the name decides, and not the position in the
    // list or the type.
    node->AddExtraData(ColorData("Glow", NiColorA(0, 0, 0, 1)));
    NiPointer<NiColorExtraDataController> controller = new NiColorExtraDataController;
    NiPointer<T> interpolator = T::Color(NiColorA(1.0f, 0.5f, 0.25f, 1.0f));
    controller->SetInterpolator(interpolator);
    controller->SetCycleType(NiTimeController::LOOP);
    controller->SetKeyTimes(0.0f, 10.0f);

    // No name: no target is right.
    EXPECT_FALSE(controller->TargetIsValid(node));
    controller->SetExtraDataName("tint");
    EXPECT_FALSE(controller->TargetIsValid(node)) << "names compare case by case";
    // Binding goes ahead although the name matches nothing. The controller then has a target but
    // no extra data, and an update must cope with that state.
    controller->BindTarget(node);
    EXPECT_EQ(controller->GetExtraData(), nullptr);
    controller->UpdateAtTime(1.0f);
    EXPECT_EQ(interpolator->m_iEvaluations, 1) << "evaluated, applied nowhere";
    EXPECT_TRUE(ColorsMatch(tint->GetValue(), NiColorA(0.1f, 0.2f, 0.3f, 0.4f)));
    // Without a bound extra data the constant holds no value, and nothing is read.
    NiColorA color;
    EXPECT_FALSE(controller->MakeConstantInterpolator(0)->EvaluateColor(0.0f, nullptr, color));

    // The name is set before binding, so that the bind can find the extra data under the new name.
    // The earlier bind with the wrong spelling had left none.
    controller->SetExtraDataName("Tint");
    controller->BindTarget(node);
    EXPECT_TRUE(controller->TargetIsValid(node));
    EXPECT_STREQ(controller->GetControllerId(), "Tint");
    EXPECT_EQ(controller->GetExtraData(), tint);
    controller->UpdateAtTime(2.0f);
    EXPECT_TRUE(ColorsMatch(tint->GetValue(), NiColorA(1.0f, 0.5f, 0.25f, 1.0f)));

    NiPointer<NiInterpolator> constant = controller->MakeConstantInterpolator(0);
    ASSERT_TRUE(constant->EvaluateColor(0.0f, nullptr, color));
    EXPECT_TRUE(ColorsMatch(color, tint->GetValue()));
    NiPointer<NiFloatInterpolator> floats = new NiFloatInterpolator(0.5f);
    // A float interpolator is not the kind this controller fills, so its pose keeps 0.5.
    controller->UpdateConstantInterpolator(floats, 0);
    EXPECT_EQ(floats->GetPoseValue(), 0.5f);
    EXPECT_NE(NiDynamicCast<NiBlendColorInterpolator>(controller->MakeBlendInterpolator(0, false, true, 0, 2).Get()),
              nullptr);
    EXPECT_FALSE(controller->AcceptsInterpolator(floats, 0));
    EXPECT_TRUE(controller->AcceptsInterpolator(constant, 0));
    controller->BindTarget(nullptr);
}

TEST(ColorExtraDataController, CloneGetsItsOwnInterpolatorAndTheCopiedExtraData)
{
    NiPointer<NiNode> node = new NiNode;
    node->AddExtraData(ColorData("Tint", NiColorA(0.1f, 0.2f, 0.3f, 0.4f)));
    NiPointer<NiColorExtraDataController> controller = new NiColorExtraDataController;
    controller->SetExtraDataName("Tint");
    controller->SetInterpolator(new NiColorInterpolator(NiColorA(1, 0, 0, 1)));
    controller->BindTarget(node);

    // Cloning the node brings along its controller and its extra data, so the copy's controller
    // has to be tied to the copy's own objects.
    NiPointer<NiNode> copy = NiDynamicCast<NiNode>(node->CloneObject());
    ASSERT_TRUE(copy);
    auto* cloned = NiDynamicCast<NiColorExtraDataController>(copy->GetControllers());
    ASSERT_NE(cloned, nullptr);
    // The interpolators must be two objects with equal contents. If they were shared, a change
    // made through one controller would also alter the other.
    EXPECT_NE(cloned->GetInterpolator(), controller->GetInterpolator());
    EXPECT_TRUE(cloned->GetInterpolator()->IsEqualTo(controller->GetInterpolator()));
    // A clone that still pointed to the source node's extra data would colour the wrong object.
    EXPECT_EQ(cloned->GetExtraData(), copy->FindExtraData("Tint"));
    EXPECT_STREQ(cloned->GetExtraDataName(), "Tint");
    controller->BindTarget(nullptr);
    cloned->BindTarget(nullptr);
}

namespace
{
// A file of one controller (object 0) and the object it links (object 1), the controller's
// block after the time-controller part written by the caller.
SceneBytes ControllerFile(std::uint32_t version, const char* controllerClass, std::uint16_t flags,
                          const std::function<void(SceneBytes&)>& controllerTail, const char* linkedClass,
                          const std::function<void(SceneBytes&)>& linkedBlock)
{
    const bool groups = version <= NiStream::Version(10, 1, 0, 113);
    SceneBytes b;
    // The header announces two objects, followed by the two class names and one type index per
    // object: 0 for the controller, 1 for the linked object. That order is why callers write 1 as
    // the link number.
    b.Header(version, 2).U16(2).String(controllerClass).String(linkedClass).U16(0).U16(1).U32(0);
    if (groups)
    {
        b.U32(0);
    }
    // The time-controller part is the same in all files apart from the flags, which the manager
    // test varies.
    b.U32(0xFFFFFFFF).U16(flags).F32(1).F32(0).F32(0).F32(1).U32(0xFFFFFFFF);
    controllerTail(b);
    if (groups)
    {
        b.U32(0);
    }
    linkedBlock(b);
    return b.U32(1).U32(0);
}

// Turns a failed load into a null pointer, so a test can state with one check that a file is
// accepted or refused.
std::unique_ptr<NiStream> LoadBytes(const SceneBytes& b)
{
    auto stream = std::make_unique<NiStream>();
    if (!stream->LoadFromBuffer(b.Data(), b.Size()))
    {
        return nullptr;
    }
    return stream;
}

void TestInterpolatorBlock(SceneBytes& b)
{
    // The kind comes first and tells the reader which value follows. The 0.75 is found again in
    // the loaded interpolator, which proves that the bytes before it were read at the right
    // length.
    b.U8(T::FLOAT).F32(0.75f);
}
} // namespace

TEST(InterpControllerStream, ManagerByteAndInterpolatorLinkFollowTheVersion)
{
    // The stream creates objects by class name, so the test class has to be known to it during the
    // loads. The object must therefore live until the end of the loop.
    ScopedTestInterpolatorClass testClass;
    struct Case
    {
        std::uint32_t m_uiVersion;
        std::uint16_t m_usFlags;
        int m_iManagerByte; // -1: none in the file
        bool m_bManaged;
    };
    // Versions 104 and 108 keep the manager flag in a byte, 109 and later in bit 0x0020 of the
    // flags. The 108 case sets that bit (0x0028) with a byte of 0 and expects unmanaged, so the
    // byte decides; the 109 case has the same flags and no byte, and is managed.
    const Case cases[] = {
        {NiStream::Version(10, 1, 0, 104), 0x0008, 1, true},
        {NiStream::Version(10, 1, 0, 108), 0x0028, 0, false},
        {NiStream::Version(10, 1, 0, 109), 0x0028, -1, true},
        {NiStream::CurrentVersion, 0x0008, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uiVersion);
        const SceneBytes b = ControllerFile(
            c.m_uiVersion, "NiAlphaController", c.m_usFlags,
            [&](SceneBytes& s)
            {
                // The byte stands directly before the link. Read in a version without it, or
                // skipped in one with it, the link number would come out wrong and no interpolator
                // would be found.
                if (c.m_iManagerByte >= 0)
                {
                    s.U8(static_cast<std::uint8_t>(c.m_iManagerByte));
                }
                s.U32(1);
            },
            "TestConstantInterpolator", &TestInterpolatorBlock);
        auto stream = LoadBytes(b);
        ASSERT_TRUE(stream);
        auto* controller = NiDynamicCast<NiAlphaController>(stream->GetObjectAt(0));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetManagerControlled(), c.m_bManaged);
        auto* interpolator = NiDynamicCast<T>(controller->GetInterpolator());
        ASSERT_NE(interpolator, nullptr);
        EXPECT_EQ(interpolator->m_fFloat, 0.75f);
    }
}

TEST(InterpControllerStream, OlderFilesLinkKeyDataThatBecomesACollapsedInterpolator)
{
    const std::uint32_t v103 = NiStream::Version(10, 1, 0, 103);
    const SceneBytes alpha = ControllerFile(
        v103, "NiAlphaController", 0x0008, [](SceneBytes& s) { s.U32(1); }, "NiFloatData",
        [](SceneBytes& s) { s.U32(2).U32(LINKEY).F32(0).F32(0.25f).F32(1).F32(0.25f); });
    auto stream = LoadBytes(alpha);
    ASSERT_TRUE(stream);
    auto* controller = NiDynamicCast<NiAlphaController>(stream->GetObjectAt(0));
    ASSERT_NE(controller, nullptr);
    auto* floats = NiDynamicCast<NiFloatInterpolator>(controller->GetInterpolator());
    ASSERT_NE(floats, nullptr);
    // Both linear keys hold 0.25, so after conversion the key data is given up and the value
    // becomes the pose. Without the collapse the result would evaluate the same but still carry
    // its keys.
    EXPECT_EQ(floats->GetFloatData(), nullptr);
    EXPECT_EQ(floats->GetPoseValue(), 0.25f);

    // The extra data name comes before the link in this controller's block. The keys go from red
    // at time 0 to green at time 1, so at 0.5 both channels are 0.5.
    const SceneBytes color = ControllerFile(
        v103, "NiColorExtraDataController", 0x0008, [](SceneBytes& s) { s.String("Tint").U32(1); }, "NiColorData",
        [](SceneBytes& s)
        { s.U32(2).U32(LINKEY).F32(0).F32(1).F32(0).F32(0).F32(1).F32(1).F32(0).F32(1).F32(0).F32(1); });
    stream = LoadBytes(color);
    ASSERT_TRUE(stream);
    auto* colorController = NiDynamicCast<NiColorExtraDataController>(stream->GetObjectAt(0));
    ASSERT_NE(colorController, nullptr);
    EXPECT_STREQ(colorController->GetExtraDataName(), "Tint");
    auto* colors = NiDynamicCast<NiColorInterpolator>(colorController->GetInterpolator());
    ASSERT_NE(colors, nullptr);
    ASSERT_NE(colors->GetColorData(), nullptr) << "two colours do not collapse";
    NiColorA value;
    ASSERT_TRUE(colors->EvaluateColor(0.5f, nullptr, value));
    EXPECT_FLOAT_EQ(value.r, 0.5f);
    EXPECT_FLOAT_EQ(value.g, 0.5f);

    // Key data of the other kind is refused, not read as floats.
    const SceneBytes wrong = ControllerFile(
        v103, "NiAlphaController", 0x0008, [](SceneBytes& s) { s.U32(1); }, "NiColorData",
        [](SceneBytes& s) { s.U32(1).U32(LINKEY).F32(0).F32(1).F32(0).F32(0).F32(1); });
    // A colour key has four values where a float key has one, so taking the block for floats would
    // give wrong numbers. The load fails as a whole.
    EXPECT_FALSE(LoadBytes(wrong));
}

TEST(InterpControllerStream, ControllersRoundTripInTheInterpolatorForm)
{
    NiPointer<NiColorExtraDataController> color = new NiColorExtraDataController;
    color->SetExtraDataName("Tint");
    // The manager flag is set away from its default, so a flag lost on the way through the file
    // cannot go unnoticed.
    color->SetManagerControlled(true);
    color->SetInterpolator(new NiColorInterpolator(NiColorA(0.5f, 0.25f, 1, 1)));
    NiPointer<NiColorExtraDataController> loaded = RoundTrip(color.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(color));
    EXPECT_TRUE(loaded->GetManagerControlled());

    NiPointer<NiAlphaController> alpha = new NiAlphaController;
    alpha->SetInterpolator(new NiFloatInterpolator(0.5f));
    NiPointer<NiAlphaController> loadedAlpha = RoundTrip(alpha.Get());
    ASSERT_TRUE(loadedAlpha);
    EXPECT_TRUE(loadedAlpha->IsEqualTo(alpha));
    // The loaded controller was equal a moment ago and gets just another pose value, which shows
    // that equality looks into the interpolator.
    loadedAlpha->SetInterpolator(new NiFloatInterpolator(0.25f));
    EXPECT_FALSE(loadedAlpha->IsEqualTo(alpha));
}

TEST(InterpControllerStream, TheControllerAndBSplineFuzzSeedLoads)
{
    // The scene-file fuzzer starts from this file; it must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // The variable must be set when the tests run; without it the test fails instead of being
    // skipped. The check has to come before the path is built, since a std::string must not be
    // made from a null pointer.
    ASSERT_NE(source, nullptr);
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFile((std::string(source) + "/../../fuzz/engine/corpus/controllers-bspline-accum.nif").c_str()))
        << stream.GetLastErrorMessage();
    // The exact count and the fixed places, node at 0 and material at 1, tie this test to the
    // file's contents. Whoever regenerates the file with other objects has to adjust them.
    ASSERT_EQ(stream.GetObjectCount(), 6u);
    auto* node = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(node, nullptr);
    auto* color = NiDynamicCast<NiColorExtraDataController>(node->GetControllers());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetExtraData(), node->FindExtraData("Tint")) << "bound again after loading";
    auto* material = NiDynamicCast<NiMaterialProperty>(stream.GetObjectAt(1));
    ASSERT_NE(material, nullptr);
    EXPECT_NE(NiDynamicCast<NiAlphaController>(material->GetControllers()), nullptr);
}
