/*
 * Exercises the base behaviour of time controllers through a minimal subclass that merely counts
 * the updates it was allowed to run. The tests follow a controller from folding application time
 * into its key range, through binding to a target and joining that target's chain, to saving,
 * loading and cloning. Loading by class name works only while the subclass is registered, so the
 * fixture registers it before each test and removes it afterwards. Expected times are small enough
 * to check by hand.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <thread>

namespace
{
// A streamable controller of its own class, so files can name it.
class FoldTestController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject() { return new FoldTestController; }
    void UpdateAtTime(float time) override
    {
        // SkipUpdate does the folding and decides whether anything is left to do, so the counter
        // grows only for updates that a real controller would carry out.
        if (!SkipUpdate(time))
        {
            ++m_iRuns;
        }
    }
    bool TargetIsValid(const NiObjectNET*) const override { return true; }
    bool ChangesVertexData() const override { return m_bChangesVertices; }
    // CopyMembers handles the inherited part. The two members below are not copied, so a clone
    // starts with no runs and no vertex changes.
    NiObject* CloneInstance(CloneContext& context) override
    {
        auto* clone = new FoldTestController;
        CopyMembers(clone, context);
        return clone;
    }

    int m_iRuns = 0;
    bool m_bChangesVertices = false;
};

NI_IMPLEMENT_TYPE_RECORD(FoldTestController, NiTimeController)

class TimeControllerTest : public ::testing::Test
{
protected:
    // The registry is shared by the whole program. Without this entry, loading a file that names
    // the class would fail, and the matching removal keeps the entry from reaching other tests.
    void SetUp() override { RegisterCreateFunction("FoldTestController", &FoldTestController::CreateObject); }
    void TearDown() override { UnregisterCreateFunction("FoldTestController"); }
};

NiPointer<FoldTestController> MakeController(NiTimeController::AnimType anim, NiTimeController::CycleType cycle,
                                             float lo, float hi)
{
    NiPointer<FoldTestController> controller = new FoldTestController;
    controller->SetAnimType(anim);
    controller->SetCycleType(cycle);
    // The range has to be set by hand, as a new controller starts with the low time above the high
    // one.
    controller->SetKeyTimes(lo, hi);
    return controller;
}

// A file of the given version holding one controller (no next controller, no target).
SceneBytes ControllerFile(std::uint32_t version, std::uint16_t flags, bool extraByte, std::uint8_t byte = 0)
{
    SceneBytes b;
    b.Header(version, 1).U16(1).String("FoldTestController").U16(0).U32(0);
    b.U32(0); // the group word of these versions
    // In order: no next controller, the flags, frequency 2, phase 0.5, key times 0 to 3, no
    // target.
    b.U32(0xFFFFFFFF).U16(flags).F32(2.0f).F32(0.5f).F32(0.0f).F32(3.0f).U32(0xFFFFFFFF);
    if (extraByte)
    {
        // The byte comes after the target link. A loader that failed to consume it would read the
        // top object count one byte too early.
        b.U8(byte);
    }
    return b.U32(1).U32(0);
}

// The tests stay in the anonymous namespace with their fixture: unity builds include this file
// into a batch, where a test deriving from a file-local fixture outside it would not compile.

TEST_F(TimeControllerTest, DefaultsAreClampActiveAppTime)
{
    FoldTestController controller;
    // 0x0C is 0x08 for active plus 0x04, which puts the clamp value 2 into bits 1 and 2. Bit 0 is
    // clear, which means application time.
    EXPECT_EQ(controller.GetFlags(), 0x0C);
    EXPECT_EQ(controller.GetAnimType(), NiTimeController::APP_TIME);
    EXPECT_EQ(controller.GetCycleType(), NiTimeController::CLAMP);
    EXPECT_TRUE(controller.GetActive());
    // A low time above the high time is an empty range, the state before any keys are known. The
    // last time of -FLT_MAX likewise means that nothing has been folded yet.
    EXPECT_EQ(controller.GetLoKeyTime(), FLT_MAX);
    EXPECT_EQ(controller.GetHiKeyTime(), -FLT_MAX);
    EXPECT_EQ(controller.GetLastTime(), -FLT_MAX);
}

TEST_F(TimeControllerTest, FoldingByCycleType)
{
    struct Case
    {
        const char* name;
        NiTimeController::AnimType anim;
        NiTimeController::CycleType cycle;
        float lo;
        float hi;
        bool backwards;
        float activateAt; // -FLT_MAX: never activated
        std::vector<float> times;
        std::vector<float> folded;
    };
    // Loop over 0 to 2 takes 5.5 to 1.5. Reverse has a period of 4 on that range, so 3 comes back
    // as 4 - 3 = 1 and 4.5 as 0.5. Started at 10, 10.25 gives 0.25. Clamp turns 3 into 1, and
    // playing backwards mirrors that to 0. Below the range 1 to 3, 0.5 is 0.5 under the start,
    // wraps to 1.5 above it and gives 2.5. A span of zero always gives its one key time.
    const std::vector<Case> cases = {
        {"loop", NiTimeController::APP_TIME, NiTimeController::LOOP, 0, 2, false, -FLT_MAX, {5.0f, 5.5f}, {1.0f, 1.5f}},
        {"reverse",
         NiTimeController::APP_TIME,
         NiTimeController::REVERSE,
         0,
         2,
         false,
         -FLT_MAX,
         {1.0f, 3.0f, 4.5f},
         {1.0f, 1.0f, 0.5f}},
        {"app init clamp",
         NiTimeController::APP_INIT,
         NiTimeController::CLAMP,
         0,
         1,
         false,
         10.0f,
         {10.0f, 10.25f},
         {0.0f, 0.25f}},
        {"clamp", NiTimeController::APP_TIME, NiTimeController::CLAMP, 0, 1, false, -FLT_MAX, {3.0f}, {1.0f}},
        {"clamp backwards", NiTimeController::APP_TIME, NiTimeController::CLAMP, 0, 1, true, -FLT_MAX, {3.0f}, {0.0f}},
        {"loop below the range",
         NiTimeController::APP_TIME,
         NiTimeController::LOOP,
         1,
         3,
         false,
         -FLT_MAX,
         {0.5f},
         {2.5f}},
        {"zero span", NiTimeController::APP_TIME, NiTimeController::LOOP, 4, 4, false, -FLT_MAX, {9.0f}, {4.0f}},
    };
    for (const Case& c : cases)
    {
        NiPointer<FoldTestController> controller = MakeController(c.anim, c.cycle, c.lo, c.hi);
        controller->SetPlayBackwards(c.backwards);
        if (c.activateAt != -FLT_MAX)
        {
            controller->Activate(c.activateAt);
        }
        // One controller folds the whole list, so its accumulated time carries over from each
        // entry to the next; the times are listed in rising order.
        for (std::size_t i = 0; i < c.times.size(); ++i)
        {
            EXPECT_FLOAT_EQ(controller->FoldTime(c.times[i]), c.folded[i]) << c.name << " at " << c.times[i];
        }
    }
}

TEST_F(TimeControllerTest, FrequencyAndPhaseScaleTheAccumulatedTime)
{
    NiPointer<FoldTestController> controller =
        MakeController(NiTimeController::APP_TIME, NiTimeController::CLAMP, 0.0f, 100.0f);
    controller->SetFrequency(2.0f);
    controller->SetPhase(0.5f);
    // 3 * 2 + 0.5 is 6.5. The next call adds one second at frequency 2, which gives 8.5. The range
    // up to 100 keeps clamping out of the result.
    EXPECT_FLOAT_EQ(controller->FoldTime(3.0f), 6.5f);
    EXPECT_FLOAT_EQ(controller->FoldTime(4.0f), 8.5f);
    controller->Deactivate();
    controller->Activate(0.0f);
    // A fresh time base: the absolute time again for an application-time controller.
    EXPECT_FLOAT_EQ(controller->FoldTime(1.0f), 2.5f);
}

TEST_F(TimeControllerTest, TheSameTimeUpdatesOnceUnlessForced)
{
    NiPointer<FoldTestController> controller =
        MakeController(NiTimeController::APP_TIME, NiTimeController::LOOP, 0.0f, 2.0f);
    controller->UpdateAtTime(1.0f);
    controller->UpdateAtTime(1.0f);
    EXPECT_EQ(controller->m_iRuns, 1);
    controller->ForceNextUpdate();
    controller->UpdateAtTime(1.0f);
    EXPECT_EQ(controller->m_iRuns, 2);
    // The forced update uses up the request, so it applies to one update only.
    EXPECT_FALSE(controller->GetUpdateNext());
    // A new time that folds onto the same key time does nothing either.
    controller->UpdateAtTime(3.0f);
    EXPECT_EQ(controller->m_iRuns, 2);
    controller->UpdateAtTime(3.5f);
    EXPECT_EQ(controller->m_iRuns, 3);
    // 3.5 in a loop of length 2 folds to 1.5, which differs from the previous key time of 1, so
    // the update ran.
    EXPECT_FLOAT_EQ(controller->GetFoldedTime(), 1.5f);
    controller->Deactivate();
    // 4.0 would fold to 0, a new key time, so being inactive is the only thing that holds this
    // update back.
    controller->UpdateAtTime(4.0f);
    EXPECT_EQ(controller->m_iRuns, 3);
}

TEST_F(TimeControllerTest, FoldingFromSeveralThreadsAgreesWithOneThread)
{
    // Four threads share the fold memo; each controller must still get its own range's answer.
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts and each thread writes only its own
    // element, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t, &mismatches]
            {
                // The ranges end at 2, 3, 4 and 5, so one time has different answers: 2.5 folds to
                // 0.5 in the first thread and stays 2.5 in the others. An answer taken from
                // another thread's range would therefore be noticed.
                NiPointer<FoldTestController> controller =
                    MakeController(NiTimeController::APP_TIME, NiTimeController::LOOP, 0.0f, static_cast<float>(t + 2));
                for (int i = 0; i < 20000; ++i)
                {
                    // Restarting gives each pass a fresh time base. The times run from 0 to 24 and
                    // then drop back to 0, and without the restart the accumulated time would
                    // carry over between passes.
                    controller->Deactivate();
                    controller->Activate(0.0f);
                    const float time = static_cast<float>(i % 97) * 0.25f;
                    const float expected = std::fmod(time, static_cast<float>(t + 2));
                    // An exact comparison is sound here, since quarter steps have exact float
                    // values and fmod adds no rounding.
                    if (controller->FoldTime(time) != expected)
                    {
                        ++mismatches[t];
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST_F(TimeControllerTest, OldFlagWordsAreConverted)
{
    struct Case
    {
        std::uint32_t version;
        std::uint16_t stored;
        bool extraByte;
        std::uint8_t byte;
        std::uint16_t flags;
        std::uint16_t handedOver; // 0xFFFF: nothing handed to the stream
    };
    // In the first case 0x28 is bits 3 and 5: the controller keeps 0x08, and the stream receives
    // 0x08 + 0x40 = 0x48. In the fourth, 0x68 loses bit 5 and becomes 0x48. The last version keeps
    // 0x28 untouched.
    const std::vector<Case> cases = {
        // Bit 5 moves to bit 6 and is handed over; the controller keeps bits 0-4.
        {NiStream::Version(10, 0, 0, 5), 0x28, false, 0, 0x08, 0x48},
        // Exactly 10.0.1.1 carries play backwards in a byte of its own.
        {NiStream::Version(10, 0, 1, 1), 0x08, true, 1, 0x18, 0x18},
        {NiStream::Version(10, 0, 1, 1), 0x18, true, 0, 0x08, 0x08},
        // From 10.0.1.2 the derived bits stay; bit 5 is cleared before 10.1.0.109.
        {NiStream::Version(10, 0, 1, 2), 0x68, false, 0, 0x48, 0xFFFF},
        {NiStream::Version(10, 1, 0, 109), 0x28, false, 0, 0x28, 0xFFFF},
    };
    for (const Case& c : cases)
    {
        const SceneBytes bytes = ControllerFile(c.version, c.stored, c.extraByte, c.byte);
        NiStream stream;
        // This starting value is not a result of any conversion in the table, so finding it
        // afterwards proves that the load handed nothing over.
        stream.m_usLegacyControllerFlags = 0xFFFF;
        ASSERT_TRUE(stream.LoadFromBuffer(bytes.Data(), bytes.Size())) << stream.GetLastErrorMessage();
        auto* controller = NiDynamicCast<FoldTestController>(stream.GetObjectAt(0));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetFlags(), c.flags) << std::hex << c.version;
        EXPECT_EQ(stream.m_usLegacyControllerFlags, c.handedOver) << std::hex << c.version;
        EXPECT_EQ(controller->GetFrequency(), 2.0f);
        EXPECT_EQ(controller->GetPhase(), 0.5f);
        EXPECT_EQ(controller->GetHiKeyTime(), 3.0f);
    }
}

TEST_F(TimeControllerTest, WritingAndReadingKeepsTheControllerPart)
{
    NiNodePtr node = new NiNode;
    NiPointer<FoldTestController> first =
        MakeController(NiTimeController::APP_INIT, NiTimeController::REVERSE, 0.125f, 7.75f);
    first->SetFrequency(1.5f);
    first->SetPhase(-0.3f);
    first->SetPlayBackwards(true);
    // 0x0140 sets bits 6 and 8, above the ones the base class uses here, to see that a save and
    // load keeps them.
    first->SetFlags(static_cast<std::uint16_t>(first->GetFlags() | 0x0140));
    NiPointer<FoldTestController> second =
        MakeController(NiTimeController::APP_TIME, NiTimeController::LOOP, 1.0f, 2.0f);
    // Binding puts a controller at the head of the chain, so second has to be bound first for the
    // chain to run from first to second.
    second->BindTarget(node);
    first->BindTarget(node);

    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(node->IsEqualTo(loaded));
    auto* head = NiDynamicCast<FoldTestController>(loaded->GetControllers());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetFlags(), first->GetFlags());
    EXPECT_EQ(head->GetFrequency(), 1.5f);
    // Floats are stored in binary, so even -0.3 must come back exactly and needs no tolerance.
    EXPECT_EQ(head->GetPhase(), -0.3f);
    EXPECT_EQ(head->GetLoKeyTime(), 0.125f);
    EXPECT_EQ(head->GetHiKeyTime(), 7.75f);
    // The target link points back from the controller to the node that owns it, and must lead to
    // the loaded node.
    EXPECT_EQ(head->GetTarget(), loaded);
    ASSERT_NE(head->GetNext(), nullptr);
    EXPECT_EQ(head->GetNext()->GetTarget(), loaded);
    EXPECT_EQ(head->CountChain(), 2u);
}

TEST_F(TimeControllerTest, AChainThatLoopsIsRefused)
{
    // Two controllers naming each other as the next one.
    SceneBytes b;
    b.Header(NiStream::CurrentVersion, 2).U16(1).String("FoldTestController").U16(0).U16(0).U32(0);
    // The first block names object 1 as next and the second names object 0. Both links are valid
    // indexes of the right class, so only following the chain reveals the loop. Unlike in
    // ControllerFile, no group word precedes the blocks, because this version has none.
    for (std::uint32_t next : {1u, 0u})
    {
        b.U32(next).U16(0x0C).F32(1).F32(0).F32(0).F32(1).U32(0xFFFFFFFF);
    }
    b.U32(1).U32(0);
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        EXPECT_FALSE(stream.LoadFromBuffer(b.Data(), b.Size()));
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
    }
    // The stream is destroyed before the count is read, so objects it still held would not be
    // mistaken for a leak.
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST_F(TimeControllerTest, BindingMovesTheControllerToTheHeadOfItsNewTarget)
{
    NiNodePtr a = new NiNode;
    NiNodePtr b = new NiNode;
    NiPointer<FoldTestController> other = new FoldTestController;
    other->BindTarget(b);
    NiPointer<FoldTestController> controller = new FoldTestController;
    controller->BindTarget(a);
    ASSERT_EQ(a->GetControllers(), controller.Get());

    // Binding again to the same target must not link the controller a second time: the chain
    // length stays 1.
    controller->BindTarget(a);
    EXPECT_EQ(a->GetControllers(), controller.Get());
    EXPECT_EQ(controller->CountChain(), 1u);

    // The move takes the controller out of the chain of a, which becomes empty, and puts it in
    // front of the one already bound to b.
    controller->BindTarget(b);
    EXPECT_EQ(a->GetControllers(), nullptr);
    EXPECT_EQ(b->GetControllers(), controller.Get());
    EXPECT_EQ(controller->GetNext(), other.Get());
    EXPECT_EQ(controller->GetTarget(), b.Get());

    controller->BindTarget(nullptr);
    // Unbinding the head hands its place to the next controller, so other survives the removal.
    EXPECT_EQ(b->GetControllers(), other.Get());
    EXPECT_EQ(controller->GetTarget(), nullptr);
}

TEST_F(TimeControllerTest, BindingAVertexAnimationMarksTheGeometryData)
{
    auto* positions = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiPointer<NiTriShape> shape =
        new NiTriShape(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, new std::uint16_t[3]{0, 1, 2});
    NiGeometryData* data = shape->GetModelData();
    // The data starts as fixed, with one dirty bit set, so that both a changed consistency and a
    // lost or added dirty bit can be seen later.
    data->SetConsistency(NiGeometryData::CONSISTENCY_FIXED);
    data->MarkChanged(0x0001);
    NiPointer<FoldTestController> plain = new FoldTestController;
    plain->BindTarget(shape);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_FIXED);

    NiPointer<FoldTestController> vertices = new FoldTestController;
    // The flag must be set before binding, because binding is the moment when the controller is
    // asked whether it changes vertices.
    vertices->m_bChangesVertices = true;
    vertices->BindTarget(shape);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);
    // Only the low 12 bits are compared: the bit marked earlier must still be there, and binding
    // must not have added another.
    EXPECT_EQ(data->GetDirtyFlags() & 0x0FFF, 0x0001);
}

TEST_F(TimeControllerTest, ActivateSubtreeReachesPropertiesAndChildren)
{
    NiNodePtr root = new NiNode;
    NiNodePtr child = new NiNode;
    root->AttachChild(child);
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    child->AttachProperty(material);
    std::vector<NiPointer<FoldTestController>> controllers;
    for (NiObjectNET* target : std::vector<NiObjectNET*>{root, child, material})
    {
        NiPointer<FoldTestController> controller =
            MakeController(NiTimeController::APP_INIT, NiTimeController::CLAMP, 0.0f, 1.0f);
        controller->BindTarget(target);
        // Each controller is switched off after binding, so an active one at the end can only have
        // been reached by the single call on the root.
        controller->Deactivate();
        controllers.push_back(controller);
    }
    NiTimeController::ActivateSubtree(root, 4.0f);
    for (const auto& controller : controllers)
    {
        EXPECT_TRUE(controller->GetActive());
        EXPECT_EQ(controller->GetStartTime(), 4.0f);
        // Activation also clears the last time, so the next fold starts from a fresh time base
        // instead of measuring from an old one.
        EXPECT_EQ(controller->GetLastTime(), -FLT_MAX);
    }
}

TEST_F(TimeControllerTest, CloningCopiesTheChainAndMapsTheTarget)
{
    NiNodePtr node = new NiNode;
    NiPointer<FoldTestController> second = MakeController(NiTimeController::APP_TIME, NiTimeController::LOOP, 0, 2);
    second->BindTarget(node);
    NiPointer<FoldTestController> first = MakeController(NiTimeController::APP_INIT, NiTimeController::CLAMP, 1, 3);
    first->BindTarget(node);
    first->SetFrequency(3.0f);
    // Folding once gives the controller a last time and an accumulated time of its own, so the
    // checks below can tell copied running state from a fresh start.
    first->FoldTime(2.0f);

    NiNodePtr copy = static_cast<NiNode*>(node->CloneObject());
    auto* head = NiDynamicCast<FoldTestController>(copy->GetControllers());
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head, first.Get());
    EXPECT_EQ(head->GetTarget(), copy.Get());
    // The two are equal although their targets are different nodes, so equality does not go by the
    // address of the target.
    EXPECT_TRUE(head->IsEqualTo(first));
    EXPECT_EQ(head->GetAccumTime(), first->GetAccumTime());
    EXPECT_EQ(head->GetLastTime(), 2.0f);
    ASSERT_NE(head->GetNext(), nullptr);
    // The rest of the chain is copied too; a clone that pointed at the original second controller
    // would tie both nodes to it.
    EXPECT_NE(head->GetNext(), second.Get());
    EXPECT_EQ(head->GetNext()->GetTarget(), copy.Get());

    // A controller cloned without its target has none.
    NiPointer<FoldTestController> alone = static_cast<FoldTestController*>(first->CloneObject());
    EXPECT_EQ(alone->GetTarget(), nullptr);
    EXPECT_FALSE(alone->IsEqualTo(first));
}

TEST_F(TimeControllerTest, EqualityAndViewerStrings)
{
    NiPointer<FoldTestController> a = MakeController(NiTimeController::APP_TIME, NiTimeController::LOOP, 0, 2);
    NiPointer<FoldTestController> b = MakeController(NiTimeController::APP_TIME, NiTimeController::LOOP, 0, 2);
    EXPECT_TRUE(a->IsEqualTo(b));
    b->SetPhase(0.1f);
    EXPECT_FALSE(a->IsEqualTo(b));
    // The phase goes back to its old value so that the play direction is the only difference left
    // for the next check.
    b->SetPhase(0.0f);
    b->SetPlayBackwards(true);
    EXPECT_FALSE(a->IsEqualTo(b));

    NiViewerStringsArray strings;
    // Setting both cycle bits gives the value 3, which has no name, so the text below must show it
    // as UNKNOWN(3).
    b->SetFlags(static_cast<std::uint16_t>(b->GetFlags() | 0x0006));
    b->AddViewerStrings(strings);
    // Only the last 12 lines belong to the controller part; what the base classes print comes
    // before them.
    const std::vector<std::string> tail(strings.end() - 12, strings.end());
    // -3.40282e+38 is -FLT_MAX in six digits, the value of a time that was never set. The null
    // target goes through the same formatter because the text for a null pointer differs between
    // platforms.
    const std::vector<std::string> expected = {"--- NiTimeController ---",
                                               "m_fFrequency = 1",
                                               "m_fPhase = 0",
                                               "m_fLoKeyTime = 0",
                                               "m_fHiKeyTime = 2",
                                               "m_fStartTime = -3.40282e+38",
                                               "m_fLastTime = -3.40282e+38",
                                               "m_pTarget = " +
                                                   FormatViewerText("%p", static_cast<const void*>(nullptr)),
                                               "anim type = APP_TIME",
                                               "cycle type = UNKNOWN(3)",
                                               "Active = true",
                                               "Play Backwards = true"};
    EXPECT_EQ(tail, expected);
}
} // namespace
