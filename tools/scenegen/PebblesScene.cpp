/*
 * Builds a looping particle scene in which small stones leave a raised chute, fall, bounce on a
 * floor and tumble until they die of age. The modifiers on the particle system do the work of each
 * step, in the order of the number each is given, from the emitter at 1000 upwards. Two
 * controllers bound to the system drive it: one feeds the emitter its birth rate, the other
 * advances the particles.
 */
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/math/EngineMath.h"
#include "engine/particles/NiMeshParticleSystem.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysGravityFieldModifier.h"
#include "engine/particles/NiPSysMeshUpdateModifier.h"
#include "engine/particles/NiPSysPlanarCollider.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysRotationModifier.h"
#include "engine/particles/NiPSysSphereEmitter.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkEffects.h"
#include "tools/scenegen/SceneParts.h"

namespace
{
// Four births a second with a life of about 7 seconds keep some 28 stones alive at once, which
// fits in 40. Raise this along with the rate or the life span.
constexpr std::uint16_t PebbleCapacity = 40;
constexpr float ChuteHeight = 2.5f;
constexpr float PebbleBirthRate = 4.0f;
constexpr float PebbleLifeSpan = 7.0f;
constexpr float PebbleLoopSeconds = 10.0f;

// A small flattened stone.
NiTriShape* MakePebble()
{
    MeshBuilder stone;
    // Centred on the origin, so that a stone tumbles about its own middle.
    stone.AddBox(NiPoint3(-0.06f, -0.045f, -0.03f), NiPoint3(0.06f, 0.045f, 0.03f), 1.0f);
    return stone.Build("pebble");
}
} // namespace

GeneratedScene BuildPebblesScene()
{
    GeneratedScene scene{"special", "pebbles", new NiNode, {}};
    scene.m_spRoot->SetName("pebbles");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    NiNodePtr chute = new NiNode;
    chute->SetName("chute");
    chute->SetTranslate(NiPoint3(-1.0f, 0.0f, ChuteHeight));
    scene.m_spRoot->AttachChild(chute);

    // Pools as large as the system: a stone that comes to rest is used again.
    NiMeshParticleSystemPtr stones =
        new NiMeshParticleSystem(new NiMeshPSysData(PebbleCapacity, false, true, PebbleCapacity));
    stones->SetName("stones");
    scene.m_spRoot->AttachChild(stones);

    // Thrown out of the chute sideways along +X, spread a little.
    stones->AddModifier(new NiPSysSphereEmitter("chute", 1000, chute, 1.5f, 0.5f, EngineMathConstants::HalfPi * 0.8f,
                                                0.2f, 0.0f, 0.3f, NiColorA(1, 1, 1, 1), 1.0f, PebbleLifeSpan, 1.0f,
                                                0.1f));
    stones->AddModifier(new NiPSysAgeDeathModifier("age", 2000, false, nullptr));
    stones->AddModifier(new NiPSysGravityFieldModifier("gravity", 3000, scene.m_spRoot, 9.8f, 0, false, 0, {0, 0, -1}));
    auto* colliders = new NiPSysColliderManager("colliders", 4000);
    // The two axes span a level floor through the root's origin, 6 units out to each side. A stone
    // dropped from 2.5 reaches it in about 0.7 seconds, so most of its life is spent after the
    // first bounce.
    colliders->AddCollider(new NiPSysPlanarCollider(0.45f, false, false, nullptr, scene.m_spRoot, 12.0f, 12.0f,
                                                    NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
    // At 4000 the colliders come before the position modifier at 5000, so a bounce changes the
    // velocity before the stone is moved.
    stones->AddModifier(colliders);
    stones->AddModifier(new NiPSysPositionModifier("position", 5000));
    stones->AddModifier(new NiPSysRotationModifier("tumble", 5500, 4.0f, true, NiPoint3(1, 0, 0)));
    auto* meshes = new NiPSysMeshUpdateModifier("stones", NiPSysMeshUpdateModifier::FileOrder);
    meshes->SetMeshAt(0, MakePebble());
    stones->AddModifier(meshes);
    // One pool for the one mesh in slot 0; another stone shape needs its own slot and a higher
    // count.
    stones->GetMeshPSysData()->SetPoolCount(1);

    // The controller finds its emitter by name, so this must match the sphere emitter's name, not
    // that of the node, which happens to be the same.
    auto* emission = new NiPSysEmitterCtlr("chute");
    // Slot 0 is the birth rate and slot 1 switches the emitter on. Both are constant, so the loop
    // has no visible seam.
    emission->SetInterpolatorAt(new NiFloatInterpolator(PebbleBirthRate), 0);
    emission->SetInterpolatorAt(new NiBoolInterpolator(true), 1);
    emission->SetCycleType(NiTimeController::LOOP);
    emission->SetKeyTimes(0.0f, PebbleLoopSeconds);
    emission->BindTarget(stones);
    auto* update = new NiPSysUpdateCtlr;
    update->BindTarget(stones);
    return scene;
}
