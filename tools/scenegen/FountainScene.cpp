/*
 * Builds a fountain that consists of an empty nozzle node and a particle system, with no solid
 * mesh. Drops are born at the nozzle, pulled down, scaled and recoloured over their life and then
 * moved, in the sequence given by the modifiers' order numbers. An emitter controller feeds in new
 * drops at a constant rate, and an update controller bound after it steps the system. The emitter
 * modifier and its controller are linked by the name "nozzle", which the node happens to carry as
 * well.
 */
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiColorData.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/math/EngineMath.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysBoundUpdateModifier.h"
#include "engine/particles/NiPSysColorModifier.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysGrowFadeModifier.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysSphereEmitter.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "engine/particles/NiParticleSystem.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"

namespace
{
// Room for the drops alive at once: 60 a second over 1.6 seconds is 96, or 120 if each lived 2
// seconds.
constexpr std::uint16_t Capacity = 200;
constexpr float NozzleHeight = 1.0f;
constexpr float BirthRate = 60.0f;
constexpr float LifeSpan = 1.6f;
// The emitter controller's clock turns over every LoopSeconds; the constant rate does not care.
constexpr float LoopSeconds = 10.0f;

// Light blue water turning to clear white spray as it falls.
NiColorData* MakeSprayColours()
{
    // Times run from birth (0) to the end of a drop's life (1). The first key repeats the
    // emitter's initial colour, so the two must be changed together to keep birth smooth.
    auto* keys = new NiColorKey[2];
    keys[0].m_fTime = 0.0f;
    keys[0].m_kColor = NiColorA(0.6f, 0.8f, 1.0f, 0.9f);
    keys[1].m_fTime = 1.0f;
    keys[1].m_kColor = NiColorA(1.0f, 1.0f, 1.0f, 0.0f);
    auto* data = new NiColorData;
    data->SetKeys(keys, 2, LINKEY);
    return data;
}

// Blending lets the spray fade gradually as its alpha goes from 0.9 to 0. Alpha testing stays off
// because it would cut faint drops away at a threshold.
NiAlphaProperty* MakeBlended()
{
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetAlphaTesting(false);
    return alpha;
}
} // namespace

GeneratedScene BuildFountainScene()
{
    GeneratedScene scene{"special", "fountain", new NiNode, {}};
    scene.m_spRoot->SetName("fountain");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // The water leaves a small ball at the nozzle, upwards in a narrow cone.
    NiNodePtr nozzle = new NiNode;
    nozzle->SetName("nozzle");
    // The emitter takes its place from this node, so raising the nozzle raises the source of the
    // water; the particle system itself hangs from the root.
    nozzle->SetTranslate(NiPoint3(0.0f, 0.0f, NozzleHeight));
    scene.m_spRoot->AttachChild(nozzle);

    NiParticleSystemPtr spray = new NiParticleSystem(new NiPSysData(Capacity, true, false));
    spray->SetName("spray");
    spray->AttachProperty(MakeBlended());
    scene.m_spRoot->AttachChild(spray);

    auto* emitter =
        new NiPSysSphereEmitter("nozzle", 1000, nozzle, 4.0f, 1.0f, 0.0f, 0.3f, 0.0f, EngineMathConstants::Pi,
                                NiColorA(0.6f, 0.8f, 1.0f, 0.9f), 0.08f, LifeSpan, 0.4f, 0.1f);
    spray->AddModifier(emitter);
    // Runs ahead of the later modifiers, so drops past their life span are gone before the rest of
    // the step is worked out.
    spray->AddModifier(new NiPSysAgeDeathModifier("age", 2000, false, nullptr));
    // A planar force pulls along one direction, here straight down in the root's space, instead of
    // towards a point. The 0.0 before the strength means no weakening with distance.
    spray->AddModifier(new NiPSysGravityModifier("gravity", 3000, scene.m_spRoot, NiPoint3(0.0f, 0.0f, -1.0f), 0.0f,
                                                 6.0f, NiPSysGravityModifier::FORCE_PLANAR));
    // A drop swells to full size in its first 0.2 seconds and shrinks during its last 0.5. With a
    // life of 1.6 seconds that leaves about 0.9 at full size.
    spray->AddModifier(new NiPSysGrowFadeModifier("grow", 4000, 0.2f, 0, 0.5f, 0));
    spray->AddModifier(new NiPSysColorModifier("colour", 5000, MakeSprayColours()));
    // Comes after gravity so that the move uses the velocity already changed in this step; the
    // bound then follows from the new positions.
    spray->AddModifier(new NiPSysPositionModifier("position", 6000));
    spray->AddModifier(new NiPSysBoundUpdateModifier("bound", 7000, NiPSysBoundUpdateModifier::AutomaticSkip));

    // This name refers to the emitter modifier, not to the node. Renaming one without the other
    // would leave the controller with no emitter to drive.
    auto* emission = new NiPSysEmitterCtlr("nozzle");
    // Slot 0 holds the birth rate, slot 1 whether the emitter is active; both are constant, so the
    // water never pauses.
    emission->SetInterpolatorAt(new NiFloatInterpolator(BirthRate), 0);
    emission->SetInterpolatorAt(new NiBoolInterpolator(true), 1);
    emission->SetCycleType(NiTimeController::LOOP);
    emission->SetKeyTimes(0.0f, LoopSeconds);
    emission->BindTarget(spray);
    // Bound last, so the step runs after the emission of the same update.
    auto* update = new NiPSysUpdateCtlr;
    update->BindTarget(spray);
    return scene;
}
