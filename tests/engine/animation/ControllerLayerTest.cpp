/*
 * Tests the typed layers between a controller and its value, using small controllers that return a
 * member of their own instead of reading a target. The bool and point layers must make, refresh
 * and accept interpolators of their own kind. The float layer carries its key data itself, so it
 * is tested through a save and a load, for which its test class has to be registered by name.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBlendPoint3Interpolator.h"
#include "engine/animation/NiBoolInterpController.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiFloatController.h"
#include "engine/animation/NiPoint3InterpController.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiObjectNET.h"

namespace
{
// Concrete stand-ins of the typed layers over a value of their own.
class TestBoolController : public NiBoolInterpController
{
public:
    // Does nothing, because the tests call the layer's methods directly and never run an update.
    void UpdateAtTime(float) override {}
    bool AcceptsTarget(NiObjectNET*) const override { return true; }
    void ReadTargetValue(bool& value) const override { value = m_bValue; }
    bool m_bValue = true;
};

class TestPointController : public NiPoint3InterpController
{
public:
    void UpdateAtTime(float) override {}
    bool AcceptsTarget(NiObjectNET*) const override { return true; }
    void ReadTargetValue(NiPoint3& value) const override { value = m_kValue; }
    NiPoint3 m_kValue{1, 2, 3};
};

// Unlike the two classes above, this one is saved and loaded, so it needs a type record and a
// creation function.
class TestFloatKeysController : public NiFloatController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject() { return new TestFloatKeysController; }
    void UpdateAtTime(float) override {}
    bool TargetIsValid(const NiObjectNET*) const override { return true; }
};
NI_IMPLEMENT_TYPE_RECORD(TestFloatKeysController, NiFloatController)
} // namespace

TEST(ControllerLayers, BoolAndPointLayersMakeConstantsAndBlendsOfTheirKind)
{
    // Lives on the stack, so no NiPointer may take hold of it; releasing the last reference would
    // delete it.
    TestBoolController flag;
    NiPointer<NiInterpolator> constant = flag.MakeConstantInterpolator(0);
    bool on = false;
    ASSERT_TRUE(constant->EvaluateBool(0.0f, nullptr, on));
    EXPECT_TRUE(on);
    flag.m_bValue = false;
    // Changing the member alone does not reach the constant made before; it has to be refreshed.
    flag.UpdateConstantInterpolator(constant, 0);
    ASSERT_TRUE(constant->EvaluateBool(0.0f, nullptr, on));
    EXPECT_FALSE(on);
    EXPECT_NE(NiDynamicCast<NiBlendBoolInterpolator>(flag.MakeBlendInterpolator(0, true, false, 0, 2).Get()), nullptr);
    EXPECT_TRUE(flag.AcceptsInterpolator(constant, 0));

    TestPointController point;
    NiPointer<NiInterpolator> pose = point.MakeConstantInterpolator(0);
    NiPoint3 value;
    ASSERT_TRUE(pose->EvaluatePoint3(0.0f, nullptr, value));
    EXPECT_TRUE(value == NiPoint3(1, 2, 3));
    point.m_kValue = NiPoint3(4, 5, 6);
    point.UpdateConstantInterpolator(pose, 0);
    // A bool interpolator is the wrong kind for the point layer. The call must do no harm, and the
    // pose keeps 4, 5, 6 from the line before.
    point.UpdateConstantInterpolator(constant, 0);
    ASSERT_TRUE(pose->EvaluatePoint3(0.0f, nullptr, value));
    EXPECT_TRUE(value == NiPoint3(4, 5, 6));
    EXPECT_NE(NiDynamicCast<NiBlendPoint3Interpolator>(point.MakeBlendInterpolator(0, false, true, 0, 2).Get()),
              nullptr);
    EXPECT_FALSE(point.AcceptsInterpolator(constant, 0));
    EXPECT_FALSE(flag.AcceptsInterpolator(pose, 0));
}

TEST(ControllerLayers, FloatControllerKeysTravelThroughFiles)
{
    // The destructor removes the registration even if an ASSERT leaves the test early. It is
    // declared first, so it runs after the controllers below are released.
    struct ScopedClass
    {
        ScopedClass() { RegisterCreateFunction("TestFloatKeysController", &TestFloatKeysController::CreateObject); }
        ~ScopedClass() { UnregisterCreateFunction("TestFloatKeysController"); }
    } scopedClass;
    NiPointer<TestFloatKeysController> controller = new TestFloatKeysController;
    // Nonzero starting values show that DataKeys resets count and stride when there is no data.
    std::uint32_t count = 9;
    KeyForm type = LINKEY;
    std::uint8_t stride = 9;
    EXPECT_EQ(controller->DataKeys(count, type, stride), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stride, 0);

    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0, 1}, {1, 2}, {2, 4}}), 3, LINKEY);
    controller->SetFloatData(data);
    EXPECT_NE(controller->DataKeys(count, type, stride), nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(type, LINKEY);

    NiPointer<TestFloatKeysController> loaded = RoundTrip(controller.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(controller));
    ASSERT_NE(loaded->GetFloatData(), nullptr);
    EXPECT_EQ(loaded->GetFloatData()->GetNumKeys(), 3u);
    // The controller shares this data object, so replacing its keys changes the controller too.
    // The loaded copy has its own three keys and therefore stops being equal.
    data->PutKeys(MakeFloatKeys(LINKEY, {{0, 1}}), 1, LINKEY);
    EXPECT_FALSE(loaded->IsEqualTo(controller));
}
