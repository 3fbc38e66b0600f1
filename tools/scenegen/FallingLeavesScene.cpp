/*
 * Turns the oak scene into one that sheds leaves, by adding a particle system to the oak's own
 * root. Leaves are born on the crown mesh, pulled down, stirred by turbulence, slowed by drag and
 * tested against the ground and a rough trunk. Three controllers drive this: one for the birth
 * rate, one for the strength of the gusts and one that steps the particles. The first two find
 * their modifier by name, so the strings given to a modifier and its controller must match. The
 * modifiers' order numbers settle the sequence of work within a step.
 */
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiColorData.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysBoundUpdateModifier.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysColorModifier.h"
#include "engine/particles/NiPSysDragFieldModifier.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysFieldMagnitudeCtlr.h"
#include "engine/particles/NiPSysGravityFieldModifier.h"
#include "engine/particles/NiPSysMeshEmitter.h"
#include "engine/particles/NiPSysPlanarCollider.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysSphericalCollider.h"
#include "engine/particles/NiPSysTurbulenceFieldModifier.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "engine/particles/NiParticleSystem.h"
#include "tools/scenegen/ParkEffects.h"
#include "tools/scenegen/SceneBuilders.h"

namespace
{
// Room for the leaves alive at once: 12 a second over 9 seconds is 108, and even if each lived 11
// seconds there would be 132.
constexpr std::uint16_t LeafCapacity = 150;
constexpr float LeafBirthRate = 12.0f;
constexpr float LeafLifeSpan = 9.0f;
// The gusts repeat every GustSeconds.
constexpr float GustSeconds = 8.0f;

// Green leaves browning as they fall.
NiColorData* MakeAutumnColours()
{
    // Key times are fractions of a leaf's life, not seconds: 0.4 comes 3.6 seconds into a life of
    // 9. The first colour equals the one the emitter gives at birth, so there is no jump when the
    // modifier takes over.
    auto* keys = new NiColorKey[3];
    keys[0].m_fTime = 0.0f;
    keys[0].m_kColor = NiColorA(0.35f, 0.55f, 0.15f, 1.0f);
    keys[1].m_fTime = 0.4f;
    keys[1].m_kColor = NiColorA(0.75f, 0.5f, 0.1f, 1.0f);
    keys[2].m_fTime = 1.0f;
    keys[2].m_kColor = NiColorA(0.45f, 0.25f, 0.1f, 0.8f);
    auto* data = new NiColorData;
    data->SetKeys(keys, 3, LINKEY);
    return data;
}

// The flurry's strength: calm, a gust, calm again.
NiFloatInterpolator* MakeGusts()
{
    auto* keys = new NiFloatKey[4];
    // Linear keys: the strength stays at 0.3 for 3 seconds, climbs to 1.6 within one second and
    // sinks back over the next four, passing 0.95 at 6 seconds. First and last value are equal, so
    // the loop closes without a jolt.
    const float times[] = {0.0f, 3.0f, 4.0f, GustSeconds};
    const float values[] = {0.3f, 0.3f, 1.6f, 0.3f};
    for (int i = 0; i < 4; ++i)
    {
        keys[i].m_fTime = times[i];
        keys[i].m_fValue = values[i];
    }
    auto* gusts = new NiFloatInterpolator;
    gusts->PutKeys(keys, 4, LINKEY);
    return gusts;
}
} // namespace

GeneratedScene BuildFallingLeavesScene()
{
    // The effect's leaves fly in metres, so it grows from the oak at that scale.
    GeneratedScene oak = BuildOakSceneInMetres();
    // The oak's root becomes this scene's root and its pictures are moved across, so oak's texture
    // list is not to be relied on after this line.
    GeneratedScene scene{"special", "falling_leaves", oak.m_spRoot, std::move(oak.m_kTextures)};
    scene.m_spRoot->SetName("falling_leaves");
    // The oak must hold a NiTriShape of this name, because the mesh emitter below uses its faces
    // as the birthplace of the leaves.
    auto* crown = NiDynamicCast<NiTriShape>(scene.m_spRoot->FindObjectByName("leaves"));

    NiParticleSystemPtr leaves = new NiParticleSystem(new NiPSysData(LeafCapacity, true, false));
    leaves->SetName("falling");
    scene.m_spRoot->AttachChild(leaves);

    // Born anywhere on the crown cards, drifting off slowly downwards.
    leaves->AddModifier(new NiPSysMeshEmitter("crown", 1000, crown, NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION,
                                              NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE, NiPoint3(0, 0, -1), 0.4f,
                                              0.3f, 0, 0, 0, 0, NiColorA(0.35f, 0.55f, 0.15f, 1.0f), 0.12f,
                                              LeafLifeSpan, 2.0f));
    // The second argument is the place in the step, lowest first. Ageing comes early, the fields
    // and colliders then change the velocity, the position modifier at 6000 moves the leaves by
    // the result, and the bound at 7000 is taken from their new places.
    leaves->AddModifier(new NiPSysAgeDeathModifier("age", 2000, false, nullptr));
    leaves->AddModifier(new NiPSysGravityFieldModifier("fall", 3000, scene.m_spRoot, 1.2f, 0, false, 0, {0, 0, -1}));
    // The gust controller below looks this modifier up as "flurry" and replaces the 0.3 while it
    // runs.
    leaves->AddModifier(new NiPSysTurbulenceFieldModifier("flurry", 3100, scene.m_spRoot, 0.3f, 0, false, 0, 3.0f));
    // The air holds the leaves back: they sink slowly and sway.
    leaves->AddModifier(new NiPSysDragFieldModifier("air", 3200, scene.m_spRoot, 0.9f, 0, false, 0, false, {0, 0, 0}));
    auto* ground = new NiPSysColliderManager("ground", 4000);
    // A 30 by 30 rectangle at the root's origin, its two axes spanning the ground. The third
    // argument ends a leaf on contact; the trunk's collider passes false there, so leaves survive
    // that touch.
    ground->AddCollider(new NiPSysPlanarCollider(0.0f, false, true, nullptr, scene.m_spRoot, 30.0f, 30.0f,
                                                 NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
    // The trunk, roughly: leaves glance off it instead of drifting through.
    NiNodePtr trunk = new NiNode;
    trunk->SetName("trunk_guard");
    // The node has no geometry and just places the sphere: with radius 0.45 it guards heights 2.05
    // to 2.95.
    trunk->SetTranslate(NiPoint3(0.0f, 0.0f, 2.5f));
    scene.m_spRoot->AttachChild(trunk);
    ground->AddCollider(new NiPSysSphericalCollider(0.3f, false, false, nullptr, trunk, 0.45f));
    leaves->AddModifier(ground);
    leaves->AddModifier(new NiPSysColorModifier("colour", 5000, MakeAutumnColours()));
    leaves->AddModifier(new NiPSysPositionModifier("position", 6000));
    leaves->AddModifier(new NiPSysBoundUpdateModifier("bound", 7000, NiPSysBoundUpdateModifier::AutomaticSkip));

    auto* emission = new NiPSysEmitterCtlr("crown");
    // Slot 0 takes the birth rate and slot 1 the on/off switch, hence a float and a bool
    // interpolator.
    emission->SetInterpolatorAt(new NiFloatInterpolator(LeafBirthRate), 0);
    emission->SetInterpolatorAt(new NiBoolInterpolator(true), 1);
    emission->SetCycleType(NiTimeController::LOOP);
    emission->SetKeyTimes(0.0f, GustSeconds);
    emission->BindTarget(leaves);
    auto* gusts = new NiPSysFieldMagnitudeCtlr("flurry");
    gusts->SetInterpolator(MakeGusts());
    gusts->SetCycleType(NiTimeController::LOOP);
    // The loop has to span the same GustSeconds as the last gust key, otherwise the curve would be
    // cut short or held.
    gusts->SetKeyTimes(0.0f, GustSeconds);
    gusts->BindTarget(leaves);
    // Bound last, so the step runs after the other controllers of the same update.
    auto* update = new NiPSysUpdateCtlr;
    update->BindTarget(leaves);
    return scene;
}
