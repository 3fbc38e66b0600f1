/*
 * Exercises a controller manager on a small figure: sequences are resolved against the scene by
 * name, blends are put into the controllers they find, and the result is played, saved, copied and
 * dropped. Most tests take one path: build a clip, let the manager adopt it, start it, then move
 * time and read translations back. The first update after a start fixes which manager time counts
 * as clip time 0, so the tests update once at the starting time before the update they measure.
 * The last test covers the string palette alone, with no scene.
 */
#include "SequenceTestSupport.h"

#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/animation/NiStringPalette.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiMaterialProperty.h"

#include <cstring>

namespace
{
// Accepts any class derived from the blend base, so a caller need not know which concrete blend a
// controller made for itself.
bool NiIsKindOfBlend(NiInterpolator* interpolator)
{
    return NiDynamicCast<NiBlendInterpolator>(interpolator) != nullptr;
}
} // namespace

TEST(ControllerManager, BindingGathersBothBonesIntoOneMultiTargetControllerAfterTheManager)
{
    Figure figure;
    // The body slides from x 0 to 4 and the neck from 1 to 3 over 4 seconds. The curves differ but
    // cross at time 2, where both stand at 2.
    NiPointer<NiControllerSequence> walk = SlideClip("walk", 4, 0, 4, 1, 3);
    // A record naming an object the figure lacks is skipped.
    walk->AdoptController("tail", UnboundTransformController(Slide(0, 1, 4)));
    ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));

    auto* multi = NiDynamicCast<NiMultiTargetTransformController>(figure.manager->GetNext());
    ASSERT_NE(multi, nullptr);
    // There are three slots but only two bones, and the last slot has no target. Code that walks
    // the slots has to expect a null target.
    EXPECT_EQ(multi->GetSlotCount(), 3);
    EXPECT_EQ(multi->GetSlotTarget(0), figure.body);
    EXPECT_EQ(multi->GetSlotTarget(1), figure.neck);
    EXPECT_EQ(multi->GetSlotTarget(2), nullptr);
    EXPECT_EQ(multi->FindInterpolatorIndex("neck"), 1);
    EXPECT_EQ(multi->FindInterpolatorIndex("tail"), NiInterpController::InvalidIndex);
    // The bones' own transform controllers are gone; the root's flags reach them.
    EXPECT_EQ(figure.body->GetControllers(), nullptr);
    EXPECT_EQ(figure.neck->GetControllers(), nullptr);
    EXPECT_TRUE(figure.body->GetFlag(NiAVObject::SELECTIVE_UPDATE));
    EXPECT_TRUE(figure.neck->GetFlag(NiAVObject::SELECTIVE_UPDATE));
    // Counts the records that received a blend. Body and neck have one each; the tail record stays
    // in the sequence without one, so a record's blend pointer must be tested before use.
    std::uint32_t bound = 0;
    for (std::uint32_t i = 0; i < walk->GetArraySize(); ++i)
    {
        bound += walk->GetRecord(i).m_pkBlendInterp ? 1 : 0;
    }
    EXPECT_EQ(bound, 2u);
    // Records are in ascending blend order, unbound first.
    EXPECT_EQ(walk->GetRecord(0).m_pkBlendInterp, nullptr);

    // Attaching twice changes nothing.
    EXPECT_TRUE(walk->BindToScene(figure.root));
    // Binding again must reuse the controller already in the list. A second one would show up here
    // as a different successor of the manager or as a successor of multi.
    EXPECT_EQ(figure.manager->GetNext(), multi);
    EXPECT_EQ(multi->GetNext(), nullptr);

    walk->StartPlaying(0, true, 1, 0, nullptr, false);
    figure.Update(0);
    figure.Update(2);
    ExpectNear(figure.body->GetTranslate(), {2, 0, 0});
    ExpectNear(figure.neck->GetTranslate(), {2, 0, 0});

    // A slot whose target lost its selective-update flag is skipped.
    figure.neck->SetFlag(NiAVObject::SELECTIVE_UPDATE, false);
    // The controllers are driven by hand here. The manager call moves the clip to 3 and feeds the
    // blends, so the body reaches 3 only through the multi-target update that comes after it.
    multi->UpdateAtTime(3);
    figure.manager->UpdateAtTime(3);
    multi->UpdateAtTime(3);
    ExpectNear(figure.body->GetTranslate(), {3, 0, 0});
    // Had the slot been written, the neck would stand at 1 + 3 * 2 / 4 = 2.5. It keeps the 2 from
    // the previous update.
    ExpectNear(figure.neck->GetTranslate(), {2, 0, 0});
}

// A target id can name a property instead of a node: object name, the marker PROP and the
// property's class, separated by newlines. The first half checks ids on a sequence that is never
// adopted, the second half binds through such an id.
TEST(ControllerManager, PropertyTargetsAreFoundByMarkerAndClassName)
{
    Figure figure;
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    figure.body->AttachProperty(material);
    NiPointer<NiControllerSequence> clip = new NiControllerSequence("fade", 1, 1);
    NiPointer<NiTransformController> controller = UnboundTransformController(Slide(0, 1, 1));
    ASSERT_TRUE(clip->AdoptController("body\nPROP\nNiMaterialProperty", controller));
    EXPECT_EQ(*clip->GetTargetIdString(0), "body\nPROP\nNiMaterialProperty");
    // An index past the last record gives an empty optional, and so does a record whose
    // interpolator has been taken out.
    EXPECT_FALSE(clip->GetTargetIdString(5).has_value());
    clip->TakeInterpolatorAt(0);
    EXPECT_FALSE(clip->GetTargetIdString(0).has_value());
    // The longest id accepted has 259 characters. The refusal of the longer one leaves the
    // controller usable, as the next call adopts it.
    EXPECT_FALSE(clip->AdoptController(std::string(260, 'x').c_str(), controller));
    EXPECT_TRUE(clip->AdoptController(std::string(259, 'x').c_str(), controller));

    // The property's own alpha controller is found by the marker and the class names, and its
    // slot takes a blend that the clip's interpolator feeds.
    NiPointer<NiAlphaController> own = new NiAlphaController;
    own->SetInterpolator(new NiFloatInterpolator(1.0f));
    own->BindTarget(material);
    NiPointer<NiAlphaController> source = new NiAlphaController;
    // The two constants differ so that the final alpha shows which interpolator was read: 1.0
    // would come from the property's own, 0.25 from the clip's.
    source->SetInterpolator(new NiFloatInterpolator(0.25f));
    NiPointer<NiControllerSequence> fade = new NiControllerSequence("alpha", 1, 1);
    fade->SetKeyTimes(0, 1);
    ASSERT_TRUE(fade->AdoptController("body\nPROP\nNiMaterialProperty", source));
    ASSERT_TRUE(figure.manager->AdoptSequence(fade, nullptr, true));
    // The record must end up pointing at the controller already on the material, not at the one
    // the clip was built with.
    EXPECT_EQ(fade->GetRecord(0).m_spController.Get(), own.Get());
    EXPECT_TRUE(own->GetManagerControlled());
    EXPECT_TRUE(NiIsKindOfBlend(own->GetInterpolator()));
    ASSERT_TRUE(fade->StartPlaying(0, true, 1, 0, nullptr, false));
    // The sequence goes first because it feeds the blend that the alpha controller reads in its
    // own update on the next line.
    fade->AdvanceToTime(0.5f, true);
    own->UpdateAtTime(0.5f);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.25f);
}

TEST(ControllerManager, AddingDroppingAndHandingOver)
{
    Figure figure;
    NiPointer<NiControllerSequence> walk = SlideClip("walk", 4, 0, 4, 0, 0);
    // This clip holds the body at x 10, out of reach of walk's 0 to 4, so the body's position
    // tells which clip is in control.
    NiPointer<NiControllerSequence> idle = SlideClip("idle", 4, 10, 10, 0, 0);
    NiPointer<NiControllerSequence> unnamed = SlideClip(nullptr, 4, 0, 0, 0, 0);
    ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));
    ASSERT_TRUE(figure.manager->AdoptSequence(idle, nullptr, true));
    // A sequence the manager already has is refused, and so is one without a name. A refused
    // sequence must be left without an owner.
    EXPECT_FALSE(figure.manager->AdoptSequence(walk, nullptr, true));
    EXPECT_FALSE(figure.manager->AdoptSequence(unnamed, nullptr, true));
    EXPECT_EQ(unnamed->GetOwner(), nullptr);
    // The default accumulation root is the target's name.
    EXPECT_STREQ(walk->GetAccumRootName(), "lion");

    ASSERT_TRUE(walk->StartPlaying(0, true, 1, 0, nullptr, false));
    figure.Update(1);
    // A duration of 0 stops the source at once and starts the destination without ease-in.
    ASSERT_TRUE(figure.manager->HandOver(walk, idle, 0, 0, true, 1, nullptr));
    EXPECT_EQ(walk->GetState(), NiControllerSequence::Stopped);
    EXPECT_EQ(idle->GetState(), NiControllerSequence::Running);
    // By now walk is stopped and idle is running, and the same hand-over is refused.
    EXPECT_FALSE(figure.manager->HandOver(walk, idle, 0, 0, true, 1, nullptr));
    figure.Update(2);
    ExpectNear(figure.body->GetTranslate(), {10, 0, 0});

    // Inactive: no sequence advances.
    const float before = idle->GetLastTime();
    // Clears the active bit and keeps the other flags. The manager stays inactive for the rest of
    // the test, where only slots, names and owners are looked at.
    figure.manager->SetFlags(static_cast<std::uint16_t>(figure.manager->GetFlags() & ~NiTimeController::ACTIVE_MASK));
    figure.manager->UpdateAtTime(3);
    EXPECT_EQ(idle->GetLastTime(), before);

    // A dropped slot is reused by the next sequence, and the name map follows it.
    EXPECT_EQ(figure.manager->DropSequence(unnamed), nullptr);
    // The test's own pointer keeps walk alive after the drop, so its cleared owner can still be
    // read.
    NiControllerSequencePtr dropped = figure.manager->DropSequence(walk);
    ASSERT_EQ(dropped, walk);
    EXPECT_EQ(walk->GetOwner(), nullptr);
    EXPECT_EQ(figure.manager->GetSequenceByName("walk"), nullptr);
    // The slot is left empty rather than closed up, so index lookups can return null between live
    // sequences.
    EXPECT_EQ(figure.manager->GetSequenceAt(0), nullptr);
    NiPointer<NiControllerSequence> run = SlideClip("run", 2, 0, 8, 0, 0);
    ASSERT_TRUE(figure.manager->AdoptSequence(run, nullptr, true));
    EXPECT_EQ(figure.manager->GetSequenceAt(0), run);
    EXPECT_EQ(figure.manager->GetSequenceByName("run"), run);
}

TEST(ControllerManager, AccumulationCarriesTheRootAcrossLoopWraps)
{
    Figure figure(true);
    // The root walks 2 units per 1-second cycle.
    NiPointer<NiControllerSequence> walk = new NiControllerSequence("walk", 1, 1);
    walk->SetKeyTimes(0, 1);
    // The record targets the root itself, whose name is also the default accumulation root. That
    // is why its controller gets the accumulating blend checked below.
    walk->AdoptController("lion", UnboundTransformController(Slide(0, 2, 1)));
    ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));
    auto* own = NiDynamicCast<NiTransformController>(figure.manager->GetNext());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(NiIsExactKindOf<NiBlendAccumTransformInterpolator>(own->GetInterpolator()));
    ASSERT_TRUE(walk->StartPlaying(0, true, 1, 0, nullptr, false));
    // A step of 0.25 is exact in a float, so the loop makes 15 updates and the last falls exactly
    // on 3.5. Each wrap is crossed in a small step.
    for (float t = 0.0f; t <= 3.5f; t += 0.25f)
    {
        figure.Update(t);
    }
    // Three full cycles and a half: 3 x 2 + 1.
    EXPECT_NEAR(figure.root->GetTranslate().x, 7.0f, 2e-2f);
}

TEST(ControllerManager, ScenesRoundTripAndClonesAnimateTheirOwnBones)
{
    Figure figure;
    NiPointer<NiControllerSequence> walk = SlideClip("walk", 4, 0, 4, 0, 0, {TextKey(0, "start"), TextKey(4, "end")});
    ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));

    NiPointer<NiNode> loaded = RoundTrip(figure.root.Get());
    ASSERT_TRUE(loaded);
    auto* manager = NiDynamicCast<NiControllerManager>(loaded->GetControllers());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSequenceCount(), 1u);
    NiControllerSequence* back = manager->GetSequenceByName("walk");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), manager);
    EXPECT_EQ(back->GetArraySize(), walk->GetArraySize());
    EXPECT_TRUE(back->GetTextKeys()->IsEqualTo(walk->GetTextKeys()));
    // The loaded manager is played directly. The body moves one unit a second, so time 3 must give
    // x 3.
    back->StartPlaying(0, true, 1, 0, nullptr, false);
    loaded->UpdateTree(0);
    loaded->UpdateTree(3);
    ExpectNear(static_cast<NiAVObject*>(loaded->FindObjectByName("body"))->GetTranslate(), {3, 0, 0});

    // A sequence on its own, before binding, reads back equal in the newest layout.
    NiPointer<NiControllerSequence> loose = SlideClip("loose", 2, 0, 1, 0, 1, {TextKey(1, "morph:a")});
    NiPointer<NiControllerSequence> looseBack = RoundTrip(loose.Get());
    ASSERT_TRUE(looseBack);
    EXPECT_TRUE(looseBack->IsEqualTo(loose));
    // A changed phase has to break equality; otherwise a comparison that accepts everything would
    // pass the check above.
    looseBack->SetPhase(0.5f);
    EXPECT_FALSE(looseBack->IsEqualTo(loose));

    CloneContext context;
    // With this mode the copies keep their names, which the lookups of "walk" and "body" in the
    // copy depend on.
    context.m_iNameCopyMode = 1;
    NiPointer<NiNode> copy = static_cast<NiNode*>(figure.root->Clone(context));
    auto* copyManager = NiDynamicCast<NiControllerManager>(copy->GetControllers());
    ASSERT_NE(copyManager, nullptr);
    NiControllerSequence* copyWalk = copyManager->GetSequenceByName("walk");
    ASSERT_NE(copyWalk, nullptr);
    EXPECT_NE(copyWalk, walk.Get());
    copyWalk->StartPlaying(0, true, 1, 0, nullptr, false);
    copy->UpdateTree(0);
    copy->UpdateTree(1);
    ExpectNear(static_cast<NiAVObject*>(copy->FindObjectByName("body"))->GetTranslate(), {1, 0, 0});
    // The original's clip was never started, so any movement here would mean that the copy drives
    // the original's bones.
    ExpectNear(figure.body->GetTranslate(), {0, 0, 0});
}

TEST(StringPalette, OffsetsAreCheckedAndTextsInternedOnce)
{
    // The starting size of 4 cannot hold even the first text with its terminator, so the palette
    // has to grow.
    NiPointer<NiStringPalette> palette = new NiStringPalette(4);
    EXPECT_EQ(palette->InternText("body"), 0);
    // Each text is stored with a terminating zero: "body" fills offsets 0 to 4, "neck" starts at 5
    // and the used length becomes 10.
    EXPECT_EQ(palette->InternText("neck"), 5);
    EXPECT_EQ(palette->InternText("body"), 0);
    EXPECT_EQ(palette->GetUsedLength(), 10u);
    EXPECT_GE(palette->GetAllocatedSize(), 10u);
    // Only whole texts count as found, so a prefix of a stored one does not match.
    EXPECT_EQ(palette->LocateText("bod"), NiStringPalette::NoText);
    EXPECT_STREQ(palette->GetText(5), "neck");
    // An offset into the middle of a text is accepted and yields its tail. Only offsets outside
    // the used length, such as 10 or -1, give null.
    EXPECT_STREQ(palette->GetText(6), "eck");
    EXPECT_EQ(palette->GetText(10), nullptr);
    EXPECT_EQ(palette->GetText(-1), nullptr);

    NiPointer<NiStringPalette> back = RoundTrip(palette.Get());
    ASSERT_TRUE(back);
    // Spare room is not kept across a save: the allocated size comes back equal to the used
    // length.
    EXPECT_EQ(back->GetAllocatedSize(), 10u);
    EXPECT_EQ(back->GetUsedLength(), 10u);
}
