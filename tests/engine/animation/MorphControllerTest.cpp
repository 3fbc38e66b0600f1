/*
 * Checks a controller that blends the vertices of several targets into a shape by one weight per
 * target. UpdateAtTime marks the morph as needed and BeforeDraw carries it out, so the tests call
 * them in that order and then read the shape's vertices. Helpers build shapes and targets with
 * known values, and expected results are summed from those same targets. The later tests cover
 * slot names, bounds, equality, saved and cloned controllers, files written field by field, and a
 * controller sequence that drives a target.
 */
#include "AnimationTestSupport.h"
#include "ControllerFileBytes.h"
#include "InterpolatorKeys.h"
#include "SequenceTestSupport.h"
#include "TestInterpolators.h"

#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/animation/NiMorphData.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"

#include <cstring>

namespace
{
using T = TestConstantInterpolator;

NiPointer<NiTriShape> Shape(std::uint16_t vertices)
{
    auto* positions = new NiPoint3[vertices];
    for (std::uint16_t i = 0; i < vertices; ++i)
    {
        // Far from the sums the tests expect, so a vertex that was not written stands out.
        positions[i] = NiPoint3(100.0f, 100.0f, 100.0f);
    }
    // The array is not freed here: it is handed over to the shape.
    return new NiTriShape(vertices, positions, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
}

// Target t's vertex k is (t + 1, k, 0.5 t + 0.25 k): distinct and exact in floats.
NiPointer<NiMorphData> Targets(std::uint32_t targets, std::uint32_t vertices, bool relative)
{
    NiPointer<NiMorphData> data = new NiMorphData;
    data->ResetTargets(targets, vertices);
    data->SetRelativeTargets(relative);
    for (std::uint32_t t = 0; t < targets; ++t)
    {
        for (std::uint32_t k = 0; k < vertices; ++k)
        {
            // For example, target 1's vertex 2 is (2, 2, 1). Sums of halves and quarters are exact
            // in binary floats, so some checks can ask for bit-equal results.
            data->GetTarget(t)->GetTargetVerts()[k] = NiPoint3(float(t + 1), float(k), 0.5f * t + 0.25f * k);
        }
    }
    return data;
}

// Joins one shape and one controller for a test. The shape is declared first, because the members
// are initialised in this order and the constructor then binds the controller to it.
struct Morph
{
    NiPointer<NiTriShape> m_spShape;
    NiPointer<NiGeomMorpherController> m_spController;

    // A shapeVertices of 0 gives the shape as many vertices as the targets have. Another number
    // makes the two counts differ on purpose.
    Morph(std::uint32_t targets, std::uint32_t vertices, bool relative, std::uint16_t shapeVertices = 0)
        : m_spShape(Shape(shapeVertices ? shapeVertices : static_cast<std::uint16_t>(vertices))),
          m_spController(new NiGeomMorpherController)
    {
        // The targets are attached before binding, because binding is expected to take the shape's
        // bound from them.
        m_spController->AttachMorphData(Targets(targets, vertices, relative), false);
        m_spController->BindTarget(m_spShape);
        // Covers the times from 1 to 5 at which the tests run.
        m_spController->SetKeyTimes(0.0f, 10.0f);
    }
    void Weights(const std::vector<float>& weights)
    {
        for (std::size_t i = 0; i < weights.size(); ++i)
        {
            // Slot i belongs to target i. A list shorter than the number of targets leaves the
            // other slots as they are.
            m_spController->SetInterpolatorAt(T::Float(weights[i]), static_cast<std::uint16_t>(i));
        }
    }
    // Does one whole frame. Without BeforeDraw the vertices would still be the old ones. The
    // pointer returned leads into the shape's data and must not outlast this object.
    const NiPoint3* Run(float time = 1.0f)
    {
        m_spController->UpdateAtTime(time);
        m_spController->BeforeDraw();
        return m_spShape->GetModelData()->GetVertices();
    }
    const NiPoint3& TargetVertex(std::uint32_t t, std::uint32_t k) const
    {
        return m_spController->GetMorphData()->GetTarget(t)->GetTargetVerts()[k];
    }
};
} // namespace

TEST(GeomMorpher, WeightedSumOfTheTargets)
{
    struct Case
    {
        const char* m_pcName;
        bool m_bRelative;
        std::vector<float> m_kWeights;
        // Expected vertex k: sum of weight x target vertex, target 0 at weight 1 when relative.
        std::vector<float> m_kEffective;
    };
    // In relative form target 0 counts fully whatever its weight says, so 0.3 has the effect of 1.
    // The dead band is open at 0.001: 0.0009 and -0.0009 do nothing, while 0.001 adds 0.002 to x,
    // since target 1's x is 2. That is well above the tolerance of 1e-5 used below.
    const Case cases[] = {
        {"relative, others 0: target 0 exactly", true, {0.3f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"relative, others inside the dead band", true, {0.0f, 0.0009f, -0.0009f}, {1.0f, 0.0f, 0.0f}},
        {"relative, a weight at the band's edge counts", true, {0.0f, 0.001f, 0.5f}, {1.0f, 0.001f, 0.5f}},
        {"absolute", false, {0.25f, 0.5f, -1.0f}, {0.25f, 0.5f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        Morph morph(3, 5, c.m_bRelative);
        morph.Weights(c.m_kWeights);
        const NiPoint3* result = morph.Run();
        for (std::uint32_t k = 0; k < 5; ++k)
        {
            NiPoint3 expected(0.0f, 0.0f, 0.0f);
            for (std::uint32_t t = 0; t < 3; ++t)
            {
                if (c.m_kEffective[t] != 0.0f)
                {
                    expected = expected + morph.TargetVertex(t, k) * c.m_kEffective[t];
                }
            }
            // With no other target taking part, the result must be target 0 itself, without
            // rounding from a sum.
            if (c.m_kEffective[1] == 0.0f && c.m_kEffective[2] == 0.0f)
            {
                EXPECT_TRUE(result[k] == expected) << k; // bit for bit
            }
            else
            {
                ExpectNear(result[k], expected, 1e-5f);
            }
        }
        // BeforeDraw clears the request once the vertices are written, and the geometry is marked
        // as having changed vertices.
        EXPECT_FALSE(morph.m_spController->GetNeedsMorph());
        EXPECT_TRUE(morph.m_spShape->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_VERTEX);
    }
}

TEST(GeomMorpher, AWeightThatCannotBeComputedKeepsThePreviousOne)
{
    Morph morph(2, 3, false);
    NiPointer<T> first = T::Float(0.5f);
    NiPointer<T> second = T::Float(0.25f);
    morph.m_spController->SetInterpolatorAt(first, 0);
    morph.m_spController->SetInterpolatorAt(second, 1);
    morph.Run(1.0f);
    // The target's own weight takes the last value computed, which is what a later failure falls
    // back on.
    EXPECT_EQ(morph.m_spController->GetMorphData()->GetTarget(1)->GetLegacyWeight(), 0.25f);
    // The first weight changes while the second fails, so the test sees that a failure in one slot
    // does not hold up the other.
    second->m_bFails = true;
    first->m_fFloat = 1.0f;
    const NiPoint3* result = morph.Run(2.0f);
    // For vertex 2 this is (1, 2, 0.5) + 0.25 x (2, 2, 1) = (1.5, 2.5, 0.75).
    ExpectNear(result[2], morph.TargetVertex(0, 2) + morph.TargetVertex(1, 2) * 0.25f, 1e-6f);
    EXPECT_EQ(morph.m_spController->GetMorphData()->GetTarget(0)->GetLegacyWeight(), 1.0f);

    // An empty slot uses the target's own weight.
    morph.m_spController->SetInterpolatorAt(nullptr, 1);
    morph.m_spController->GetMorphData()->GetTarget(1)->SetLegacyWeight(2.0f);
    result = morph.Run(3.0f);
    // With the weight 2 set by hand, vertex 2 becomes (1, 2, 0.5) + 2 x (2, 2, 1) = (5, 6, 2.5).
    ExpectNear(result[2], morph.TargetVertex(0, 2) + morph.TargetVertex(1, 2) * 2.0f, 1e-5f);
}

TEST(GeomMorpher, AGeometryOfAnotherVertexCountIsMorphedOverTheSmallerCount)
{
    // More geometry vertices than targets hold: the rest stay as they are.
    Morph larger(2, 3, false, 5);
    larger.Weights({1.0f, 0.0f});
    const NiPoint3* result = larger.Run();
    EXPECT_TRUE(result[2] == larger.TargetVertex(0, 2));
    EXPECT_TRUE(result[3] == NiPoint3(100.0f, 100.0f, 100.0f));
    EXPECT_TRUE(result[4] == NiPoint3(100.0f, 100.0f, 100.0f));

    // Fewer: only the geometry's vertices are written (the sanitiser build checks the bounds).
    Morph smaller(2, 8, false, 2);
    smaller.Weights({1.0f, 1.0f});
    result = smaller.Run();
    // Index 1 is the shape's last vertex: (1, 1, 0.25) + (2, 1, 0.75) = (3, 2, 1).
    ExpectNear(result[1], smaller.TargetVertex(0, 1) + smaller.TargetVertex(1, 1), 1e-6f);
}

TEST(GeomMorpher, SlotsAreTheTargetsNamedWithoutRegardToCase)
{
    NiPointer<NiMorphData> data = Targets(3, 2, true);
    data->GetTarget(0)->SetName("Base");
    data->GetTarget(1)->SetName("Smile");
    NiPointer<NiGeomMorpherController> controller = new NiGeomMorpherController;
    // The slots come from the morph data, so there are none before it is attached.
    EXPECT_EQ(controller->InterpolatorCount(), 0);
    controller->AttachMorphData(data, false);
    EXPECT_EQ(controller->InterpolatorCount(), 3);
    EXPECT_STREQ(controller->InterpolatorTextId(1), "Smile");
    // Target 2 exists but has no name, and 3 is past the end. Both give null, so a null name alone
    // does not tell that the index is wrong.
    EXPECT_EQ(controller->InterpolatorTextId(2), nullptr);
    EXPECT_EQ(controller->InterpolatorTextId(3), nullptr);
    EXPECT_EQ(controller->FindInterpolatorIndex("sMILE"), 1);
    EXPECT_EQ(controller->FindInterpolatorIndex("base"), 0);
    EXPECT_EQ(controller->FindInterpolatorIndex("frown"), NiInterpController::InvalidIndex);
    EXPECT_EQ(controller->FindInterpolatorIndex(nullptr), NiInterpController::InvalidIndex);

    data->GetTarget(1)->SetLegacyWeight(0.75f);
    // The constant takes the target's current weight, so a slot without a curve can hold its
    // value.
    NiPointer<NiInterpolator> hold = controller->MakeConstantInterpolator(1);
    float value = 0.0f;
    ASSERT_TRUE(hold->EvaluateFloat(0.0f, nullptr, value));
    EXPECT_EQ(value, 0.75f);
    // An index past the end still gives a usable interpolator, with the value 0, and not null.
    ASSERT_TRUE(controller->MakeConstantInterpolator(9)->EvaluateFloat(0.0f, nullptr, value));
    EXPECT_EQ(value, 0.0f);
    data->GetTarget(1)->SetLegacyWeight(0.5f);
    // Refreshes the interpolator made above in place, from the target's new weight.
    controller->UpdateConstantInterpolator(hold, 1);
    ASSERT_TRUE(hold->EvaluateFloat(1.0f, nullptr, value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_NE(NiDynamicCast<NiBlendFloatInterpolator>(controller->MakeBlendInterpolator(1, true, false, 0, 2).Get()),
              nullptr);
    NiPointer<NiInterpolator> flag = T::Bool(true);
    EXPECT_FALSE(controller->AcceptsInterpolator(flag, 0));
}

TEST(GeomMorpher, OnlyAGeometryIsBoundAndItsBoundComesFromTheTargets)
{
    NiPointer<NiGeomMorpherController> controller = new NiGeomMorpherController;
    controller->AttachMorphData(Targets(2, 4, false), false);
    NiPointer<NiNode> node = new NiNode;
    controller->BindTarget(node);
    // The refusal leaves neither side linked: the controller has no target and the node no
    // controller.
    EXPECT_EQ(controller->GetTarget(), nullptr);
    EXPECT_EQ(node->GetControllers(), nullptr);

    NiPointer<NiTriShape> shape = Shape(4);
    controller->BindTarget(shape);
    EXPECT_EQ(controller->GetTarget(), shape.Get());
    EXPECT_TRUE(controller->GetBoundSet());
    const BoundSphere& bound = shape->GetModelData()->GetBound();
    for (std::uint32_t t = 0; t < 2; ++t)
    {
        for (std::uint32_t k = 0; k < 4; ++k)
        {
            const NiPoint3 offset = controller->GetMorphData()->GetTarget(t)->GetTargetVerts()[k] - bound.m_kCenter;
            // The bound has to hold the vertices of both targets, not just the shape's starting
            // ones. The factor leaves room for rounding in the radius.
            EXPECT_LE(offset.Length(), bound.m_fRadius * 1.0001f);
        }
    }
}

TEST(GeomMorpher, ManagerControlledMorphsEveryUpdateAtTheBlendsTimes)
{
    Morph morph(2, 2, true);
    NiPointer<T> weight = T::Float(1.0f);
    morph.m_spController->SetInterpolatorAt(weight, 1);
    morph.m_spController->SetManagerControlled(true);
    morph.Run(5.0f);
    // The update ran at 5, but under a manager that time is not passed on to the slot's
    // interpolator.
    EXPECT_EQ(weight->m_fEvaluatedAt, -FLT_MAX);
    morph.m_spController->UpdateAtTime(5.0f);
    EXPECT_TRUE(morph.m_spController->GetNeedsMorph()) << "unchanged time still morphs under a manager";

    Morph always(2, 2, true);
    always.m_spController->SetAlwaysUpdate(true);
    always.Run(5.0f);
    always.m_spController->UpdateAtTime(5.0f);
    // The always-update flag has the same effect as a manager here: a second update at time 5 asks
    // for a morph again.
    EXPECT_TRUE(always.m_spController->GetNeedsMorph());
    Morph plain(2, 2, true);
    plain.Run(5.0f);
    plain.m_spController->UpdateAtTime(5.0f);
    // Without either setting, a repeated time means nothing has changed and no new morph is asked
    // for.
    EXPECT_FALSE(plain.m_spController->GetNeedsMorph());
}

TEST(MorphData, EqualityComparesVerticesExactlyAndNamesWithoutCase)
{
    NiPointer<NiMorphData> a = Targets(2, 3, false);
    NiPointer<NiMorphData> b = Targets(2, 3, false);
    EXPECT_TRUE(a->IsEqualTo(b)) << "unnamed targets with equal vertices";
    a->GetTarget(1)->SetName("Blink");
    // A named target does not equal an unnamed one, even with equal vertices.
    EXPECT_FALSE(a->IsEqualTo(b));
    b->GetTarget(1)->SetName("BLINK");
    EXPECT_TRUE(a->IsEqualTo(b));
    // This z is 0.5, where neighbouring floats lie about 6e-8 apart, so a change of 1e-6 is kept
    // and an exact comparison must find it.
    b->GetTarget(0)->GetTargetVerts()[2].z += 1e-6f;
    EXPECT_FALSE(a->IsEqualTo(b));
    EXPECT_FALSE(a->IsEqualTo(Targets(2, 3, true)));
}

TEST(GeomMorpher, FilesAndClonesKeepTargetsWeightsAndInterpolators)
{
    NiPointer<NiMorphData> data = Targets(2, 3, true);
    data->GetTarget(0)->SetName("Base");
    data->GetTarget(1)->SetName("Open");
    data->GetTarget(1)->SetLegacyWeight(0.5f);
    NiPointer<NiGeomMorpherController> controller = new NiGeomMorpherController;
    controller->AttachMorphData(data, false);
    controller->SetMorpherFlags(NiGeomMorpherController::UPDATE_NORMALS);
    controller->SetAlwaysUpdate(true);
    controller->SetInterpolatorAt(new NiFloatInterpolator(0.25f), 1);

    NiPointer<NiGeomMorpherController> loaded = RoundTrip(controller.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(controller));
    EXPECT_EQ(loaded->GetMorpherFlags(), NiGeomMorpherController::UPDATE_NORMALS);
    EXPECT_EQ(loaded->GetMorphData()->GetTarget(1)->GetLegacyWeight(), 0.5f);
    // A slot left empty stays empty after loading and does not turn into a constant.
    EXPECT_EQ(loaded->InterpolatorAt(0), nullptr);
    ASSERT_NE(NiDynamicCast<NiFloatInterpolator>(loaded->InterpolatorAt(1)), nullptr);
    loaded->SetInterpolatorAt(new NiFloatInterpolator(0.75f), 1);
    // Equality reaches into the slots: one weight of 0.75 in place of 0.25 is enough to break it.
    EXPECT_FALSE(loaded->IsEqualTo(controller));

    NiPointer<NiTriShape> shape = Shape(3);
    controller->BindTarget(shape);
    CloneContext context;
    // The shape is cloned, not the controller, so this also shows that the controllers attached to
    // a shape are cloned along with it.
    NiPointer<NiTriShape> shapeClone = static_cast<NiTriShape*>(shape->Clone(context));
    auto* clone = NiDynamicCast<NiGeomMorpherController>(shapeClone->GetControllers());
    ASSERT_NE(clone, nullptr);
    // Original and clone point to one set of targets, so a change to a target through one is seen
    // by the other. Their interpolators are separate objects.
    EXPECT_EQ(clone->GetMorphData(), data.Get()) << "shared";
    EXPECT_NE(clone->InterpolatorAt(1), controller->InterpolatorAt(1)) << "copied";
    EXPECT_TRUE(clone->InterpolatorAt(1)->IsEqualTo(controller->InterpolatorAt(1)));
    EXPECT_TRUE(clone->GetAlwaysUpdate());
}

namespace
{
// A morpher (object 0) and its morph data (object 1); the morpher links the data as link 1.
SceneBytes MorphFile(std::uint32_t version, const std::function<void(SceneBytes&)>& morpherTail,
                     const std::function<void(SceneBytes&)>& dataBlock)
{
    // The two callbacks write the fields that the tests vary, while the class names and the order
    // of the objects are the same for them all.
    return OneControllerFile(version, "NiGeomMorpherController", 0x0008, morpherTail, "NiMorphData", dataBlock);
}
} // namespace

TEST(GeomMorpher, OlderFilesGiveTargetsNumberedNamesAndWeightCurves)
{
    const std::uint32_t v103 = NiStream::Version(10, 1, 0, 103);
    // The U32 is the link to the morph data, object 1. No interpolator count follows in this
    // version, unlike in the current form used by the next test.
    auto morpher = [](SceneBytes& s) { s.U16(1).U32(1).U8(0); };
    auto data = [](SceneBytes& s)
    {
        // Two targets of one vertex each, marked as relative. The fields below must follow in
        // exactly this order, because the bytes carry no field names.
        s.U32(2).U32(1).U8(1);
        // Target 0: no keys, type still present; one vertex.
        s.U32(0).U32(LINKEY).F32(1).F32(2).F32(3);
        // Target 1: two linear weight keys.
        s.U32(2).U32(LINKEY).F32(0).F32(0).F32(2).F32(1).F32(4).F32(5).F32(6);
    };
    auto stream = LoadSceneBytes(MorphFile(v103, morpher, data));
    ASSERT_TRUE(stream) << "";
    auto* controller = NiDynamicCast<NiGeomMorpherController>(stream->GetObjectAt(0));
    ASSERT_NE(controller, nullptr);
    NiMorphData* morph = controller->GetMorphData();
    ASSERT_NE(morph, nullptr);
    EXPECT_TRUE(morph->GetRelativeTargets());
    // The file holds no target names, so the loader makes them from the index.
    EXPECT_STREQ(morph->GetTarget(0)->GetName(), "MT 0");
    EXPECT_STREQ(morph->GetTarget(1)->GetName(), "MT 1");
    EXPECT_TRUE(morph->GetTarget(1)->GetTargetVerts()[0] == NiPoint3(4, 5, 6));
    // A target without keys gets no interpolator, so its slot is empty.
    EXPECT_EQ(controller->InterpolatorAt(0), nullptr);
    NiInterpolator* weights = controller->InterpolatorAt(1);
    ASSERT_NE(weights, nullptr);
    // The slot and the target share one interpolator made from the keys.
    EXPECT_EQ(weights, morph->GetTarget(1)->GetLegacyInterpolator());
    float value = 0.0f;
    ASSERT_TRUE(weights->EvaluateFloat(1.0f, nullptr, value));
    // Time 1 is halfway between the keys (0, 0) and (2, 1).
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST(GeomMorpher, TruncatedOrLyingMorphFilesAreRefused)
{
    const std::uint32_t current = NiStream::CurrentVersion;
    auto morpher = [](SceneBytes& s) { s.U16(0).U32(1).U8(0).U32(0); };
    struct Case
    {
        const char* m_pcName;
        std::function<void(SceneBytes&)> m_kData;
    };
    // In each row one count or length claims far more than the bytes that follow can hold. The
    // rest is a well-formed single target with one vertex, so the refusal can be put down to that
    // one number.
    const Case cases[] = {
        {"a billion targets",
         [](SceneBytes& s) { s.U32(1000000000).U32(1).U8(0).String("A").F32(0).F32(0).F32(0).F32(0); }},
        {"a billion vertices",
         [](SceneBytes& s) { s.U32(1).U32(1000000000).U8(0).String("A").F32(0).F32(0).F32(0).F32(0); }},
        {"a name longer than the file", [](SceneBytes& s) { s.U32(1).U32(1).U8(0).U32(100000).Text("A"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        NiStream stream;
        const SceneBytes file = MorphFile(current, morpher, c.m_kData);
        EXPECT_FALSE(stream.LoadFromBuffer(file.Data(), file.Size()));
        // The error code is checked too, because a load that failed for another reason would also
        // return false.
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
    }
    // Weight interpolators must give floats.
    ScopedTestInterpolatorClass testClass;
    // Writes a whole file of three objects: morpher, morph data and weight interpolator. The kind
    // byte is the single difference between the two files loaded below, so it alone decides
    // whether the load succeeds.
    auto withInterpolator = [current](std::uint8_t kind)
    {
        SceneBytes b;
        b.Header(current, 3)
            .U16(3)
            .String("NiGeomMorpherController")
            .String("NiMorphData")
            .String("TestConstantInterpolator");
        // The first three numbers give the three objects their classes, by position in the list of
        // names above.
        b.U16(0).U16(1).U16(2).U32(0);
        b.U32(0xFFFFFFFF).U16(8).F32(1).F32(0).F32(0).F32(1).U32(0xFFFFFFFF);
        // The morpher links the morph data as object 1, then says it has one interpolator, linked
        // as object 2.
        b.U16(0).U32(1).U8(0).U32(1).U32(2);
        b.U32(1).U32(1).U8(0).String("A").F32(0).F32(0).F32(0).F32(0);
        b.U8(kind).F32(0.5f);
        // The lambda's deduced return type is a value, so the result does not refer to the local
        // buffer.
        return b.U32(1).U32(0);
    };
    EXPECT_TRUE(LoadSceneBytes(withInterpolator(T::FLOAT)));
    EXPECT_FALSE(LoadSceneBytes(withInterpolator(T::BOOL)));
}

TEST(GeomMorpher, ASequenceDrivesATargetItNamesInAnotherCase)
{
    Figure figure;
    NiPointer<NiTriShape> face = Shape(2);
    // The sequence below finds the shape by this name.
    face->SetName("face");
    figure.root->AttachChild(face);
    NiPointer<NiMorphData> data = Targets(2, 2, true);
    data->GetTarget(0)->SetName("Base");
    data->GetTarget(1)->SetName("Smile");
    NiPointer<NiGeomMorpherController> own = new NiGeomMorpherController;
    own->AttachMorphData(data, false);
    // The controller has to be on the shape before the sequence is adopted, as that is when the
    // manager takes it over.
    own->BindTarget(face);

    // The clip was made from a morpher whose target is spelled differently.
    NiPointer<NiMorphData> exported = Targets(2, 2, true);
    exported->GetTarget(0)->SetName("BASE");
    exported->GetTarget(1)->SetName("SMILE");
    NiPointer<NiGeomMorpherController> source = new NiGeomMorpherController;
    source->AttachMorphData(exported, false);
    // Just slot 1 has a curve, so SMILE is the target that the sequence has to match with Smile.
    source->SetInterpolatorAt(new NiFloatInterpolator(0.5f), 1);
    NiPointer<NiControllerSequence> smile = new NiControllerSequence("smile", 2, 2);
    smile->SetKeyTimes(0.0f, 1.0f);
    ASSERT_TRUE(smile->AdoptController("face", source));
    ASSERT_TRUE(figure.manager->AdoptSequence(smile, nullptr, true));
    EXPECT_TRUE(own->GetManagerControlled());
    // Adopting the sequence puts a blend interpolator into the slot, through which the clip's
    // weight arrives.
    EXPECT_NE(NiDynamicCast<NiBlendFloatInterpolator>(own->InterpolatorAt(1)), nullptr);
    ASSERT_TRUE(smile->StartPlaying(0, true, 1, 0, nullptr, false));
    // The sequence advances first, so that its weight is in the blend when the controller updates
    // and then morphs.
    smile->AdvanceToTime(0.5f, true);
    own->UpdateAtTime(0.5f);
    own->BeforeDraw();
    // Relative targets again: target 0 in full plus half of target 1, for vertex 1 (1, 1, 0.25) +
    // 0.5 x (2, 1, 0.75) = (2, 1.5, 0.625).
    const NiPoint3 expected = data->GetTarget(0)->GetTargetVerts()[1] + data->GetTarget(1)->GetTargetVerts()[1] * 0.5f;
    ExpectNear(face->GetModelData()->GetVertices()[1], expected, 1e-6f);
}
