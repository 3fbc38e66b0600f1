/*
 * Connects the particle classes to the engine's creation of objects by class name. One constant
 * table pairs each name with its create function, and both init and shutdown walk that table, so
 * what one registers the other removes. RegisterParticleLibrary hands the two functions to the
 * lifecycle registry, which is a separate step from running them. Two pieces of state keep repeats
 * harmless: a count of registration calls that lets the pair be added once, and a flag that says
 * whether the names are registered at present.
 */
#include "engine/particles/NiParticleLibrary.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/particles/NiMeshPSysData.h"
#include "engine/particles/NiMeshParticleSystem.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysAirFieldAirFrictionCtlr.h"
#include "engine/particles/NiPSysAirFieldInheritVelocityCtlr.h"
#include "engine/particles/NiPSysAirFieldModifier.h"
#include "engine/particles/NiPSysAirFieldSpreadCtlr.h"
#include "engine/particles/NiPSysBombModifier.h"
#include "engine/particles/NiPSysBoundUpdateModifier.h"
#include "engine/particles/NiPSysBoxEmitter.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysColorModifier.h"
#include "engine/particles/NiPSysCylinderEmitter.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysDragFieldModifier.h"
#include "engine/particles/NiPSysDragModifier.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysEmitterCtlrData.h"
#include "engine/particles/NiPSysEmitterDeclinationCtlr.h"
#include "engine/particles/NiPSysEmitterInitialRadiusCtlr.h"
#include "engine/particles/NiPSysEmitterLifeSpanCtlr.h"
#include "engine/particles/NiPSysEmitterPlanarAngleCtlr.h"
#include "engine/particles/NiPSysEmitterSpeedCtlr.h"
#include "engine/particles/NiPSysFieldAttenuationCtlr.h"
#include "engine/particles/NiPSysFieldMagnitudeCtlr.h"
#include "engine/particles/NiPSysFieldMaxDistanceCtlr.h"
#include "engine/particles/NiPSysGravityFieldModifier.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysGravityStrengthCtlr.h"
#include "engine/particles/NiPSysGrowFadeModifier.h"
#include "engine/particles/NiPSysMeshEmitter.h"
#include "engine/particles/NiPSysMeshUpdateModifier.h"
#include "engine/particles/NiPSysModifierActiveCtlr.h"
#include "engine/particles/NiPSysPlanarCollider.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysRadialFieldModifier.h"
#include "engine/particles/NiPSysResetOnLoopCtlr.h"
#include "engine/particles/NiPSysRotationModifier.h"
#include "engine/particles/NiPSysSpawnModifier.h"
#include "engine/particles/NiPSysSphereEmitter.h"
#include "engine/particles/NiPSysSphericalCollider.h"
#include "engine/particles/NiPSysTurbulenceFieldModifier.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "engine/particles/NiPSysVortexFieldModifier.h"
#include "engine/particles/NiParticleSystem.h"

#include <atomic>

namespace NiParticleLibraryState
{
// One row of the class table. A new streamable particle class needs its header included above and
// a row here; init and shutdown then pick it up without further change.
struct ParticleClass
{
    // The key for both registering and unregistering. The rows use string literals, which live as
    // long as the program, so the pointer stays valid even if it is kept.
    const char* m_pcName;
    // A static function that takes no arguments and returns a new object as NiObject*, so one
    // pointer type fits every class in the table.
    CreateFunction m_pfnCreate;
};

// Every streamable class of the library, in registration order.
constexpr ParticleClass Classes[] = {
    {"NiMeshParticleSystem", &NiMeshParticleSystem::CreateObject},
    {"NiMeshPSysData", &NiMeshPSysData::CreateObject},
    {"NiParticleSystem", &NiParticleSystem::CreateObject},
    {"NiPSysAirFieldAirFrictionCtlr", &NiPSysAirFieldAirFrictionCtlr::CreateObject},
    {"NiPSysAirFieldInheritVelocityCtlr", &NiPSysAirFieldInheritVelocityCtlr::CreateObject},
    {"NiPSysAirFieldModifier", &NiPSysAirFieldModifier::CreateObject},
    {"NiPSysAirFieldSpreadCtlr", &NiPSysAirFieldSpreadCtlr::CreateObject},
    {"NiPSysAgeDeathModifier", &NiPSysAgeDeathModifier::CreateObject},
    {"NiPSysBombModifier", &NiPSysBombModifier::CreateObject},
    {"NiPSysBoundUpdateModifier", &NiPSysBoundUpdateModifier::CreateObject},
    {"NiPSysBoxEmitter", &NiPSysBoxEmitter::CreateObject},
    {"NiPSysColliderManager", &NiPSysColliderManager::CreateObject},
    {"NiPSysColorModifier", &NiPSysColorModifier::CreateObject},
    {"NiPSysCylinderEmitter", &NiPSysCylinderEmitter::CreateObject},
    {"NiPSysData", &NiPSysData::CreateObject},
    {"NiPSysDragFieldModifier", &NiPSysDragFieldModifier::CreateObject},
    {"NiPSysDragModifier", &NiPSysDragModifier::CreateObject},
    {"NiPSysEmitterCtlr", &NiPSysEmitterCtlr::CreateObject},
    {"NiPSysEmitterCtlrData", &NiPSysEmitterCtlrData::CreateObject},
    {"NiPSysEmitterDeclinationCtlr", &NiPSysEmitterDeclinationCtlr::CreateObject},
    {"NiPSysEmitterInitialRadiusCtlr", &NiPSysEmitterInitialRadiusCtlr::CreateObject},
    {"NiPSysEmitterLifeSpanCtlr", &NiPSysEmitterLifeSpanCtlr::CreateObject},
    {"NiPSysEmitterPlanarAngleCtlr", &NiPSysEmitterPlanarAngleCtlr::CreateObject},
    {"NiPSysEmitterSpeedCtlr", &NiPSysEmitterSpeedCtlr::CreateObject},
    {"NiPSysFieldAttenuationCtlr", &NiPSysFieldAttenuationCtlr::CreateObject},
    {"NiPSysFieldMagnitudeCtlr", &NiPSysFieldMagnitudeCtlr::CreateObject},
    {"NiPSysFieldMaxDistanceCtlr", &NiPSysFieldMaxDistanceCtlr::CreateObject},
    {"NiPSysGravityModifier", &NiPSysGravityModifier::CreateObject},
    {"NiPSysGravityFieldModifier", &NiPSysGravityFieldModifier::CreateObject},
    {"NiPSysGravityStrengthCtlr", &NiPSysGravityStrengthCtlr::CreateObject},
    {"NiPSysGrowFadeModifier", &NiPSysGrowFadeModifier::CreateObject},
    {"NiPSysMeshEmitter", &NiPSysMeshEmitter::CreateObject},
    {"NiPSysMeshUpdateModifier", &NiPSysMeshUpdateModifier::CreateObject},
    {"NiPSysModifierActiveCtlr", &NiPSysModifierActiveCtlr::CreateObject},
    {"NiPSysPlanarCollider", &NiPSysPlanarCollider::CreateObject},
    {"NiPSysPositionModifier", &NiPSysPositionModifier::CreateObject},
    {"NiPSysRadialFieldModifier", &NiPSysRadialFieldModifier::CreateObject},
    {"NiPSysResetOnLoopCtlr", &NiPSysResetOnLoopCtlr::CreateObject},
    {"NiPSysRotationModifier", &NiPSysRotationModifier::CreateObject},
    {"NiPSysSpawnModifier", &NiPSysSpawnModifier::CreateObject},
    {"NiPSysSphereEmitter", &NiPSysSphereEmitter::CreateObject},
    {"NiPSysSphericalCollider", &NiPSysSphericalCollider::CreateObject},
    {"NiPSysTurbulenceFieldModifier", &NiPSysTurbulenceFieldModifier::CreateObject},
    {"NiPSysUpdateCtlr", &NiPSysUpdateCtlr::CreateObject},
    {"NiPSysVortexFieldModifier", &NiPSysVortexFieldModifier::CreateObject},
};

// Counts calls to RegisterParticleLibrary and is not lowered again, not even by a shutdown.
std::atomic<std::uint32_t> s_uiRegistrations{0};
// True from the start of an init until the next shutdown. It is a plain bool, unlike the counter,
// so init and shutdown must not run at the same time on different threads.
bool s_bInitialised = false;
} // namespace NiParticleLibraryState

void RegisterParticleLibrary()
{
    // fetch_add returns the value from before the addition: the first call sees 0 and adds the
    // pair, the second sees 1 and only counts. Because reading and adding are one atomic step, two
    // simultaneous first calls cannot both see 0.
    if (NiParticleLibraryState::s_uiRegistrations.fetch_add(1) == 0)
    {
        // No class name is registered by this function itself; that happens when
        // InitParticleLibrary runs.
        LibraryLifecycleRegistry::Add(&InitParticleLibrary, &ShutdownParticleLibrary);
    }
}

// Gives the number of registration calls so far, not the number of classes and not whether the
// library is initialised. A result above 1 means that registration was requested repeatedly,
// although the pair was added once.
std::uint32_t GetParticleLibraryRegistrationCount()
{
    return NiParticleLibraryState::s_uiRegistrations.load();
}

void InitParticleLibrary()
{
    using namespace NiParticleLibraryState;
    // Without this test a second init would register every name again.
    if (s_bInitialised)
    {
        return;
    }
    s_bInitialised = true;
    for (const ParticleClass& entry : Classes)
    {
        // Rows are registered from top to bottom, so the table's order is the registration order.
        RegisterCreateFunction(entry.m_pcName, entry.m_pfnCreate);
    }
}

// Leaves the registration count alone, so a later RegisterParticleLibrary does not add the pair a
// second time. Clearing the flag lets a following init register the names again, so init and
// shutdown can alternate any number of times.
void ShutdownParticleLibrary()
{
    using namespace NiParticleLibraryState;
    // Keeps a shutdown without a preceding init, or a second one in a row, from unregistering
    // names that this library has not registered.
    if (!s_bInitialised)
    {
        return;
    }
    s_bInitialised = false;
    for (const ParticleClass& entry : Classes)
    {
        // The name alone identifies the entry. Objects already created are not touched; only
        // creation by this name is withdrawn.
        UnregisterCreateFunction(entry.m_pcName);
    }
}
