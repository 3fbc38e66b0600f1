/*
 * Checks particle storage, the system that runs the modifiers, its two time controllers, and
 * saving, cloning and class registration. New particles wait in a pending range of NiPSysData
 * until a resolve joins them to the live ones, and the system resolves before it steps its
 * modifiers in order. The data tests use FilledData, which marks each slot so that moves can be
 * followed; the system tests mostly use RecordingModifier, which notes when it was stepped, reset
 * or given a new particle.
 */
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysResetOnLoopCtlr.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "engine/particles/NiParticleLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Every slot filled, slot i at position (i, 0, 0), then the counters set as given.
NiPSysDataPtr FilledData(std::uint16_t capacity, std::uint16_t active, std::uint16_t base, std::uint16_t added)
{
    // Slots beyond the active count are filled too, so a pending range has recognisable contents.
    // Position and code both carry the slot number, which shows whether the two arrays move
    // together.
    NiPSysDataPtr data = new NiPSysData(capacity, true, false);
    for (std::uint16_t i = 0; i < capacity; ++i)
    {
        data->GetVertices()[i] = NiPoint3(static_cast<float>(i), 0.0f, 0.0f);
        data->GetParticleInfo()[i].m_usCode = i;
    }
    // The active count goes in first, because the added range is checked against it: a base below
    // the live particles is dropped.
    data->SetActiveVertexCount(active);
    data->SetAddedParticles(base, added);
    return data;
}
} // namespace

// AddParticle reserves slots behind the live particles, and the live count does not move until the
// resolve.
TEST(PSysData, NewSlotsFollowTheLiveParticlesUntilTheCapacity)
{
    NiPSysDataPtr data = FilledData(10, 8, 8, 0);
    std::vector<std::uint16_t> slots;
    // Two slots are free, so the third request gets 0xFFFF, the answer for a full array, and ends
    // the loop.
    for (int asked = 0; asked < 5; ++asked)
    {
        const std::uint16_t slot = data->AddParticle();
        if (slot == 0xFFFF)
        {
            break;
        }
        slots.push_back(slot);
    }
    EXPECT_EQ(slots, (std::vector<std::uint16_t>{8, 9}));
    EXPECT_EQ(data->GetActiveVertexCount(), 8);
    data->ResolveAddedParticles();
    EXPECT_EQ(data->GetActiveVertexCount(), 10);
    // Resolving frees no room, so the array is still full afterwards.
    EXPECT_EQ(data->AddParticle(), 0xFFFF);
}

// When live particles die before the resolve, slots open up between them and the pending range.
// Pending particles are moved down from the end of the range into that gap.
TEST(PSysData, ResolveFillsTheGapLeftByDeaths)
{
    struct Case
    {
        std::uint16_t active, base, added;
        std::uint16_t resolved;
        // The particle codes expected in slots 0 .. resolved - 1.
        std::vector<std::uint16_t> codes;
    };
    // In the first row slots 5 and 6 are free and 7 and 8 are pending. The last one, 8, goes to
    // slot 5, then 7 to slot 6, so their order is reversed. In the last row the gap is slots 2 to
    // 4 and only particle 5 is pending; it goes to slot 2 and the count is 3.
    const Case cases[] = {
        // Slots 5 and 6 died after two particles were added at 7 and 8.
        {5, 7, 2, 7, {0, 1, 2, 3, 4, 8, 7}},
        {3, 3, 2, 5, {0, 1, 2, 3, 4}},
        {4, 4, 0, 4, {0, 1, 2, 3}},
        // More died than were added: the gap cannot be closed and the count drops.
        {2, 5, 1, 3, {0, 1, 5}},
    };
    for (const Case& c : cases)
    {
        NiPSysDataPtr data = FilledData(10, c.active, c.base, c.added);
        data->ResolveAddedParticles();
        ASSERT_EQ(data->GetActiveVertexCount(), c.resolved) << c.active << "/" << c.base;
        // After a resolve the pending range is empty and starts right behind the live particles,
        // ready for the next AddParticle.
        EXPECT_EQ(data->GetAddedParticlesBase(), c.resolved);
        EXPECT_EQ(data->GetNumAddedParticles(), 0);
        for (std::uint16_t i = 0; i < c.resolved; ++i)
        {
            EXPECT_EQ(data->GetParticleInfo()[i].m_usCode, c.codes[i]) << "slot " << i;
            // Position and info record must come from the same old slot.
            EXPECT_EQ(data->GetVertices()[i].x, static_cast<float>(c.codes[i]));
        }
    }
}

TEST(PSysData, AddedRangesOutsideTheArraysAreDropped)
{
    // Base + count past the capacity, and a range starting inside the live particles.
    for (auto [base, added] : {std::pair<std::uint16_t, std::uint16_t>{8, 5}, {2, 2}, {65535, 2}})
    {
        // With 4 live of 10, base 8 plus 5 ends at 13 and base 2 lies among the live particles.
        // 65535 + 2 would wrap to 1 in 16 bits, so the sum has to be checked in a wider type. A
        // dropped range falls back to an empty one at 4.
        NiPSysDataPtr data = FilledData(10, 4, base, added);
        EXPECT_EQ(data->GetNumAddedParticles(), 0);
        EXPECT_EQ(data->GetAddedParticlesBase(), 4);
        data->ResolveAddedParticles();
        EXPECT_EQ(data->GetActiveVertexCount(), 4);
    }
}

// Dropping fills the hole with the last live particle, so slot order is not kept and an index held
// by a caller may name another particle afterwards.
TEST(PSysData, DropMovesTheInfoRecordWithTheParticle)
{
    NiPSysDataPtr data = FilledData(6, 5, 5, 0);
    // Particle 4 is the last of five and moves into slot 1.
    data->DropParticleAt(1);
    EXPECT_EQ(data->GetActiveVertexCount(), 4);
    EXPECT_EQ(data->GetParticleInfo()[1].m_usCode, 4);
    EXPECT_EQ(data->GetVertices()[1].x, 4.0f);
    // Slot 3 is now the last live one, so there is nothing to move and only the count changes.
    data->DropParticleAt(3);
    EXPECT_EQ(data->GetActiveVertexCount(), 3);
    // An index past the live particles is ignored.
    data->DropParticleAt(7);
    EXPECT_EQ(data->GetActiveVertexCount(), 3);
}

// The ordered list holds all the modifiers, while the lookup by name holds one per name and skips
// unnamed ones.
TEST(ParticleSystem, ModifiersRunByOrderAndTheMapKeepsNamedOnes)
{
    std::vector<std::string> log;
    NiParticleSystemPtr system = MakeSystem(4);
    NiPointer<RecordingModifier> a = new RecordingModifier("A", 3000, &log);
    NiPointer<RecordingModifier> b = new RecordingModifier("B", 3000, &log);
    NiPointer<RecordingModifier> c = new RecordingModifier("C", 2999, &log);
    NiPointer<RecordingModifier> unnamed = new RecordingModifier(nullptr, 1, &log);
    // A second modifier named "A": both stay in the list, but the lookup goes to the one added
    // last.
    NiPointer<RecordingModifier> again = new RecordingModifier("A", 4000, &log);
    for (NiPSysModifier* modifier : {a.Get(), b.Get(), c.Get(), unnamed.Get(), again.Get()})
    {
        system->AddModifier(modifier);
        EXPECT_EQ(modifier->GetSystemPointer(), system.Get());
    }
    // Steps run by ascending order value: 1, 2999, 3000, 3000, 4000. "A" and "B" share 3000 and
    // keep the order in which they were added. The unnamed modifier logs "?".
    system->UpdateSystem(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"?", "C", "A", "B", "A"}));
    EXPECT_EQ(system->GetModifierByName("A"), again.Get());
    EXPECT_EQ(system->GetModifierByName(nullptr), nullptr);
    // The lookup distinguishes upper and lower case.
    EXPECT_EQ(system->GetModifierByName("a"), nullptr);

    EXPECT_TRUE(system->RemoveModifier(again));
    EXPECT_EQ(again->GetSystemPointer(), nullptr);
    // The first "A" is still in the list, but the lookup does not fall back to it once the later
    // one is removed.
    EXPECT_EQ(system->GetModifierByName("A"), nullptr);
    EXPECT_EQ(system->GetModifierCount(), 4u);
    // The modifier is no longer in the system, so a second removal reports false and changes
    // nothing.
    EXPECT_FALSE(system->RemoveModifier(again));
    // Removing the earlier "A" leaves the map alone when it maps another modifier.
    EXPECT_TRUE(system->RemoveModifier(unnamed));
    EXPECT_EQ(system->GetModifierCount(), 3u);
}

// Walks one system through a first update, a new particle, a step back in time and a requested
// reset. Each stage relies on the time and counts left by the one before.
TEST(ParticleSystem, UpdateStepsActiveModifiersAndResetsOnTimeGoingBack)
{
    NiParticleSystemPtr system = MakeSystem(4);
    NiPointer<RecordingModifier> active = new RecordingModifier("on", 1, nullptr);
    NiPointer<RecordingModifier> inactive = new RecordingModifier("off", 2, nullptr);
    inactive->SetActive(false);
    system->AddModifier(active);
    system->AddModifier(inactive);
    NiPSysData* data = system->GetPSysData();
    // Clears the marks left by building the data, so the flags checked below come from the update.
    data->ClearChanged();

    // With this start value any ordinary first time counts as moving forward and causes no reset.
    EXPECT_EQ(system->GetLastTime(), -FLT_MAX);
    system->UpdateSystem(2.0f);
    EXPECT_EQ(active->m_fSteppedAt, 2.0f);
    // An inactive modifier is not stepped, so it keeps the recorder's start value of -1.
    EXPECT_EQ(inactive->m_fSteppedAt, -1.0f);
    EXPECT_EQ(system->GetLastTime(), 2.0f);
    EXPECT_EQ(data->GetDirtyFlags() & 0x7, 0x7);

    AddLive(data, {1, 2, 3});
    const std::uint16_t slot = data->AddParticle();
    system->InitializeParticle(slot);
    // A new particle is announced to inactive modifiers as well, so its setup is complete if one
    // of them is switched on later.
    EXPECT_EQ(inactive->m_kInitialised, std::vector<std::uint16_t>{slot});

    // An added particle becomes live before the modifiers run.
    system->UpdateSystem(3.0f);
    // One particle was already live and one was pending; the modifier sees both.
    EXPECT_EQ(active->m_usLiveAtStep, 2);
    EXPECT_EQ(active->m_iResets, 0);

    // Going from 3 back to 1 resets first and then steps: the modifier is reset once, finds no
    // live particles and is still stepped at the new time.
    system->UpdateSystem(1.0f);
    EXPECT_EQ(active->m_iResets, 1);
    EXPECT_EQ(active->m_usLiveAtStep, 0);
    EXPECT_EQ(active->m_fSteppedAt, 1.0f);
    EXPECT_EQ(system->GetLastTime(), 1.0f);

    AddLive(data, {0, 0, 0});
    // A requested reset does the same although time moves forward from 1 to 5, and the update
    // clears the request.
    system->RequestReset();
    system->UpdateSystem(5.0f);
    EXPECT_EQ(active->m_iResets, 2);
    EXPECT_EQ(active->m_usLiveAtStep, 0);
    EXPECT_FALSE(system->GetResetRequested());
}

// A system in world space takes over the parent's scale but not its rotation or translation. The
// parent has all three set, so each one left out or kept shows in the result.
TEST(ParticleSystem, WorldSpaceKeepsOnlyTheScale)
{
    NiNodePtr parent = new NiNode;
    NiParticleSystemPtr system = MakeSystem(4);
    parent->AttachChild(system);
    Matrix3x3 turn;
    turn.SetRotationAboutZ(1.0f);
    parent->SetRotate(turn);
    parent->SetTranslate({5, 6, 7});
    parent->SetScale(2.0f);
    BoundSphere model;
    model.Set({1, 2, 3}, 4.0f);
    system->GetPSysData()->SetBound(model);

    parent->UpdateTree(0.0f);
    EXPECT_EQ(system->GetWorldTranslate(), NiPoint3(0, 0, 0));
    EXPECT_EQ(system->GetWorldRotate().MultiplyPoint({1, 0, 0}), NiPoint3(1, 0, 0));
    EXPECT_FLOAT_EQ(system->GetWorldScale(), 2.0f);
    // The bound's centre (1, 2, 3) and radius 4 are only scaled by 2, giving (2, 4, 6) and 8,
    // without the parent's offset.
    EXPECT_EQ(system->GetWorldBound().m_kCenter, NiPoint3(2, 4, 6));
    EXPECT_FLOAT_EQ(system->GetWorldBound().m_fRadius, 8.0f);

    // With world space off the parent's translation comes through again. The new setting shows
    // after the next tree update.
    system->SetWorldSpace(false);
    parent->UpdateTree(0.0f);
    EXPECT_EQ(system->GetWorldTranslate(), NiPoint3(5, 6, 7));

    // Both flags start as the opposite of what is expected, so the checks fail if the call leaves
    // them alone.
    bool selective = false;
    bool rigid = true;
    system->ComputeUpdateFlags(selective, false, rigid);
    EXPECT_TRUE(selective);
    EXPECT_FALSE(rigid);
    EXPECT_EQ(system->GetFlags() & 0x1E, 0x0E);
}

// The update controller must run after the others on the same object, so that the system steps
// with the values they have just written.
TEST(PSysUpdateCtlr, PlacesItselfLastAndRunsTheSystemOnUnfoldedTime)
{
    NiParticleSystemPtr system = MakeSystem(4);
    NiPointer<RecordingModifier> modifier = new RecordingModifier("m", 1, nullptr);
    system->AddModifier(modifier);
    NiPointer<TestController> other = new TestController;
    NiPointer<NiPSysUpdateCtlr> update = new NiPSysUpdateCtlr;
    update->BindTarget(system);
    other->BindTarget(system);
    NiPointer<TestController> another = new TestController;
    another->BindTarget(system);
    // Binding puts a controller first; rebinding the update controller moves it to the end.
    update->BindTarget(nullptr);
    // An ordinary controller would now be at the head of the chain. The update controller goes
    // behind the two others instead.
    update->BindTarget(system);
    // Three entries also show that rebinding left no duplicate. The two GetNext calls below need a
    // chain this long.
    ASSERT_EQ(system->GetControllers()->CountChain(), 3u);
    EXPECT_EQ(system->GetControllers()->GetNext()->GetNext(), update.Get());
    EXPECT_EQ(update->GetNext(), nullptr);
    EXPECT_TRUE(update->TargetIsValid(system));
    NiNodePtr node = new NiNode;
    EXPECT_FALSE(update->TargetIsValid(node));

    update->SetFrequency(2.0f);
    update->UpdateAtTime(50.0f);
    // No key range folds the time: 2 x 50, far past any key.
    EXPECT_EQ(modifier->m_fSteppedAt, 100.0f);
    // Both key times stay 0, yet the time was neither folded nor limited to that empty range.
    EXPECT_EQ(update->GetLoKeyTime(), 0.0f);
    EXPECT_EQ(update->GetHiKeyTime(), 0.0f);
    // The marker is put back to -1 to see whether the repeated time steps the modifier. It does
    // not, while 51 does, with 2 x 51 = 102.
    modifier->m_fSteppedAt = -1.0f;
    update->UpdateAtTime(50.0f);
    EXPECT_EQ(modifier->m_fSteppedAt, -1.0f);
    update->UpdateAtTime(51.0f);
    EXPECT_EQ(modifier->m_fSteppedAt, 102.0f);
}

// The controller compares the folded time with that of the previous update and requests a reset
// when it has become smaller.
TEST(PSysResetOnLoopCtlr, AsksForAResetWhenTheLoopTurns)
{
    NiParticleSystemPtr system = MakeSystem(4);
    NiPointer<NiPSysResetOnLoopCtlr> controller = new NiPSysResetOnLoopCtlr;
    controller->BindTarget(system);
    controller->SetKeyTimes(0.0f, 2.0f);
    std::vector<bool> requested;
    // In a range of 0 to 2, time 2.1 folds to 0.1, which is below the previous 1.0. The first
    // update has no earlier time to compare with and asks for nothing.
    for (float time : {0.9f, 1.0f, 2.1f})
    {
        controller->UpdateAtTime(time);
        requested.push_back(system->GetResetRequested());
    }
    EXPECT_EQ(requested, (std::vector<bool>{false, false, true}));
}

// Saves a system with one particle, two modifiers and an update controller, and checks what the
// load restores and what it works out anew.
TEST(ParticleSystem, SceneFileRoundTripResortsModifiersAndLinksTargets)
{
    NiParticleSystemPtr system = MakeSystem(3, true, true);
    system->SetName("fountain");
    NiPSysData* data = system->GetPSysData();
    AddLive(data, {1, 2, 3}, {0, 0, 4}, 0.5f, 0.25f, 2.0f);
    // A distinctive code shows that the info record itself is saved, beyond position and velocity.
    data->GetParticleInfo()[0].m_usCode = 77;
    NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier(
        "gravity", 3000, nullptr, {0, 0, -1}, 0.5f, 9.8f, NiPSysGravityModifier::FORCE_SPHERICAL, 0.25f, 2.0f);
    NiPointer<NiPSysPositionModifier> position = new NiPSysPositionModifier("position", 2999);
    system->AddModifier(gravity);
    system->AddModifier(position);
    NiPointer<NiPSysUpdateCtlr> update = new NiPSysUpdateCtlr;
    update->BindTarget(system);
    // Written in the order position, gravity: the load sorts by the new order value.
    position->SetOrder(5000);
    // Changing the order of a modifier already added does not move it in the list. The load does
    // sort, so gravity with 3000 comes before position with 5000.
    NiObjectPtr loaded = RoundTrip(system);
    auto* copy = NiDynamicCast<NiParticleSystem>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    // The two lists are now in different orders and the systems still compare equal.
    EXPECT_TRUE(copy->IsEqualTo(system));
    ASSERT_EQ(copy->GetModifierCount(), 2u);
    EXPECT_STREQ(copy->GetModifierAt(0)->GetName(), "gravity");
    // Each modifier's link to its system must lead to the loaded copy, not to the source.
    EXPECT_EQ(copy->GetModifierAt(1)->GetSystemPointer(), copy);
    auto* loadedGravity = NiDynamicCast<NiPSysGravityModifier>(copy->GetModifierByName("gravity"));
    ASSERT_NE(loadedGravity, nullptr);
    EXPECT_EQ(loadedGravity->GetTurbulenceScale(), 2.0f);
    EXPECT_EQ(copy->GetPSysData()->GetParticleInfo()[0].m_usCode, 77);
    EXPECT_TRUE(NiIsExactKindOf<NiPSysUpdateCtlr>(copy->GetControllers()));
}

// A clone that shared data or modifiers with its source would move the source's particles whenever
// it was updated.
TEST(ParticleSystem, CloneGetsItsOwnDataAndModifiers)
{
    NiParticleSystemPtr system = MakeSystem(3);
    AddLive(system->GetPSysData(), {1, 2, 3});
    NiPointer<NiPSysPositionModifier> position = new NiPSysPositionModifier("position", 10);
    system->AddModifier(position);
    CloneContext context;
    NiPointer<NiParticleSystem> clone = static_cast<NiParticleSystem*>(system->Clone(context));
    ASSERT_NE(clone->GetPSysData(), nullptr);
    EXPECT_NE(clone->GetPSysData(), system->GetPSysData());
    EXPECT_EQ(clone->GetPSysData()->GetActiveVertexCount(), 1);
    NiPSysModifier* cloned = clone->GetModifierByName("position");
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, position.Get());
    // The cloned modifier belongs to the clone. If it still pointed at the source, it would act on
    // the wrong system.
    EXPECT_EQ(cloned->GetSystemPointer(), clone.Get());
    EXPECT_TRUE(clone->IsEqualTo(system));

    // A modifier the other system's map lacks makes the systems differ.
    clone->AddModifier(new NiPSysPositionModifier("extra", 11));
    // Checked from both sides, because a comparison that only walked its own modifiers would miss
    // the extra one when asked from the smaller system.
    EXPECT_FALSE(clone->IsEqualTo(system));
    EXPECT_FALSE(system->IsEqualTo(clone));
    // Unnamed modifiers never compare equal.
    NiPointer<NiPSysPositionModifier> x = new NiPSysPositionModifier;
    // Two default-built modifiers agree in all their values, but neither has a name, and that
    // alone makes them unequal.
    NiPointer<NiPSysPositionModifier> y = new NiPSysPositionModifier;
    EXPECT_FALSE(x->IsEqualTo(y));
}

TEST(ParticleSystem, ViewerStringsNameTheFields)
{
    NiParticleSystemPtr system = MakeSystem(2);
    system->AddModifier(new NiPSysPositionModifier("position", 10));
    NiViewerStringsArray strings;
    system->AddViewerStrings(strings);
    // Looks for a whole line, not a part of one, so the header text must match exactly.
    const auto has = [&strings](const std::string& text)
    { return std::find(strings.begin(), strings.end(), text) != strings.end(); };
    EXPECT_TRUE(has("--- NiParticleSystem ---"));
    EXPECT_TRUE(has("--- NiPSysPositionModifier ---"));
    // Emptied first, so that the header found next can only come from the particle data.
    strings.clear();
    system->GetPSysData()->AddViewerStrings(strings);
    EXPECT_TRUE(has("--- NiPSysData ---"));
}

// Registering again counts the call but adds no second library entry. Creation by class name works
// between init and shutdown.
TEST(ParticleLibrary, RegistersOnceAndMakesItsClassesCreatable)
{
    // Starting counts are read and not assumed, because registration has already happened at least
    // once before this test runs.
    const std::uint32_t libraries = LibraryLifecycleRegistry::GetCount();
    const std::uint32_t calls = GetParticleLibraryRegistrationCount();
    ASSERT_GE(calls, 1u);
    RegisterParticleLibrary();
    EXPECT_EQ(LibraryLifecycleRegistry::GetCount(), libraries);
    EXPECT_EQ(GetParticleLibraryRegistrationCount(), calls + 1);
    for (const char* name : {"NiParticleSystem", "NiPSysData", "NiPSysUpdateCtlr", "NiPSysGrowFadeModifier"})
    {
        NiObjectPtr created = CreateObjectByClassName(name);
        ASSERT_NE(created, nullptr) << name;
        EXPECT_STREQ(created->GetClassName(), name);
    }
    // These base classes have no create function, so a file cannot name them as the class of an
    // object.
    for (const char* name : {"NiPSysModifier", "NiPSysEmitter", "NiPSysModifierCtlr"})
    {
        EXPECT_FALSE(IsCreateFunctionRegistered(name)) << name;
    }
    // Shutdown takes the create functions away, and calling it a second time must do no harm. The
    // init that follows matters to later tests in the same process, which need these classes to
    // load files.
    ShutdownParticleLibrary();
    EXPECT_FALSE(IsCreateFunctionRegistered("NiPSysData"));
    ShutdownParticleLibrary();
    InitParticleLibrary();
    EXPECT_TRUE(IsCreateFunctionRegistered("NiPSysData"));
}

// The counters of the pending range are overwritten in the saved bytes, as a damaged file might
// have them, and must be checked on load before a resolve uses them as indices.
TEST(PSysData, FileCountersAreCheckedBeforeTheFirstResolve)
{
    struct Case
    {
        std::uint16_t added;
        std::uint16_t base;
        std::uint16_t keptAdded;
        std::uint16_t resolved;
    };
    // With 4 live particles, 2 pending at base 4 are kept and resolve to 6. 8 + 5 = 13 exceeds the
    // capacity and base 2 lies below the live ones. Two values of 65535 would wrap to 65534 in 16
    // bits, still far outside.
    const Case cases[] = {
        {2, 4, 2, 6},
        // Past the capacity of 10, or below the live particles: the range is dropped.
        {5, 8, 0, 4},
        {1, 2, 0, 4},
        {65535, 65535, 0, 4},
    };
    for (const Case& c : cases)
    {
        NiPSysDataPtr data = FilledData(10, 4, 4, 0);
        std::vector<std::uint8_t> bytes = SaveToBytes({data});
        // The data's block ends with its two counters, just before the top-object list (8 bytes).
        const std::size_t at = bytes.size() - 12;
        // The file holds the added count first and the base after it, the reverse of FilledData's
        // arguments. The position is 8 bytes of list plus 2 x 2 bytes of counters from the end.
        // memcpy is used because the offset need not be aligned for 16-bit access.
        std::memcpy(&bytes[at], &c.added, 2);
        std::memcpy(&bytes[at + 2], &c.base, 2);
        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<std::uint32_t>(bytes.size())))
            << stream.GetLastErrorMessage();
        auto* loaded = NiDynamicCast<NiPSysData>(stream.GetObjectAt(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetNumAddedParticles(), c.keptAdded) << c.added << " at " << c.base;
        // A dropped range leaves the resolve nothing to do, so the count stays at 4.
        loaded->ResolveAddedParticles();
        EXPECT_EQ(loaded->GetActiveVertexCount(), c.resolved);
    }
}
