/*
 * Hooks the animation classes into the engine and unhooks them again. Registering only hands the
 * init and shutdown functions to the lifecycle registry. Init then sets up the key functions,
 * enters a create function for each row of the class table and adds the conversion of older
 * content as a post-load step. Shutdown takes the names and that callback out and gives up the
 * node pool last. Both share one flag, so repeating either without the other in between does
 * nothing.
 */
#include "engine/animation/NiAnimationLibrary.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiBSplineBasisData.h"
#include "engine/animation/NiBSplineColorInterpolator.h"
#include "engine/animation/NiBSplineCompColorInterpolator.h"
#include "engine/animation/NiBSplineCompFloatInterpolator.h"
#include "engine/animation/NiBSplineCompPoint3Interpolator.h"
#include "engine/animation/NiBSplineCompTransformInterpolator.h"
#include "engine/animation/NiBSplineData.h"
#include "engine/animation/NiBSplineFloatInterpolator.h"
#include "engine/animation/NiBSplinePoint3Interpolator.h"
#include "engine/animation/NiBSplineTransformInterpolator.h"
#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBlendColorInterpolator.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiBlendPoint3Interpolator.h"
#include "engine/animation/NiBlendQuaternionInterpolator.h"
#include "engine/animation/NiBlendTransformInterpolator.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiBoolTimelineInterpolator.h"
#include "engine/animation/NiColorData.h"
#include "engine/animation/NiColorExtraDataController.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiFlipController.h"
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiFloatExtraDataController.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatsExtraDataController.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/animation/NiKeyframeManager.h"
#include "engine/animation/NiLightColorController.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiMaterialColorController.h"
#include "engine/animation/NiMorphData.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiPosData.h"
#include "engine/animation/NiQuaternionInterpolator.h"
#include "engine/animation/NiRollController.h"
#include "engine/animation/NiRotData.h"
#include "engine/animation/NiSequence.h"
#include "engine/animation/NiSequenceStreamHelper.h"
#include "engine/animation/NiStringPalette.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/animation/NiTextureTransformController.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformData.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/animation/NiUVController.h"
#include "engine/animation/NiUVData.h"
#include "engine/animation/NiVisController.h"
#include "engine/animation/OlderAnimationConversion.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiTPointerAllocator.h"

#include <atomic>

namespace NiAnimationLibraryState
{
// Links a name, as files spell it, to the function that creates the object. The name need not
// match the class created: the rows NiVisData and NiBoolData both create a NiBoolData. Replacing a
// class therefore means keeping its old name as a row that points to the new create function.
struct AnimationClass
{
    const char* m_pcName;
    CreateFunction m_pfnCreate;
};

// Every streamable class of the library, in the order the library has always registered them.
// Older files name three classes by their former names, created as the classes that replaced them.
constexpr AnimationClass Classes[] = {
    {"NiAlphaController", &NiAlphaController::CreateObject},
    {"NiBlendAccumTransformInterpolator", &NiBlendAccumTransformInterpolator::CreateObject},
    {"NiBlendBoolInterpolator", &NiBlendBoolInterpolator::CreateObject},
    {"NiBlendColorInterpolator", &NiBlendColorInterpolator::CreateObject},
    {"NiBlendFloatInterpolator", &NiBlendFloatInterpolator::CreateObject},
    {"NiBlendPoint3Interpolator", &NiBlendPoint3Interpolator::CreateObject},
    {"NiBlendQuaternionInterpolator", &NiBlendQuaternionInterpolator::CreateObject},
    {"NiBlendTransformInterpolator", &NiBlendTransformInterpolator::CreateObject},
    {"NiBoneLODController", &NiBoneLODController::CreateObject},
    {"NiBoolData", &NiBoolData::CreateObject},
    {"NiBoolInterpolator", &NiBoolInterpolator::CreateObject},
    {"NiBoolTimelineInterpolator", &NiBoolTimelineInterpolator::CreateObject},
    {"NiBSplineBasisData", &NiBSplineBasisData::CreateObject},
    {"NiBSplineData", &NiBSplineData::CreateObject},
    {"NiBSplineColorInterpolator", &NiBSplineColorInterpolator::CreateObject},
    {"NiBSplineCompColorInterpolator", &NiBSplineCompColorInterpolator::CreateObject},
    {"NiBSplineCompFloatInterpolator", &NiBSplineCompFloatInterpolator::CreateObject},
    {"NiBSplineCompPoint3Interpolator", &NiBSplineCompPoint3Interpolator::CreateObject},
    {"NiBSplineCompTransformInterpolator", &NiBSplineCompTransformInterpolator::CreateObject},
    {"NiBSplineFloatInterpolator", &NiBSplineFloatInterpolator::CreateObject},
    {"NiBSplinePoint3Interpolator", &NiBSplinePoint3Interpolator::CreateObject},
    {"NiBSplineTransformInterpolator", &NiBSplineTransformInterpolator::CreateObject},
    {"NiColorData", &NiColorData::CreateObject},
    {"NiColorExtraDataController", &NiColorExtraDataController::CreateObject},
    {"NiColorInterpolator", &NiColorInterpolator::CreateObject},
    {"NiControllerManager", &NiControllerManager::CreateObject},
    {"NiControllerSequence", &NiControllerSequence::CreateObject},
    {"NiFlipController", &NiFlipController::CreateObject},
    {"NiFloatData", &NiFloatData::CreateObject},
    {"NiFloatExtraDataController", &NiFloatExtraDataController::CreateObject},
    {"NiFloatInterpolator", &NiFloatInterpolator::CreateObject},
    {"NiFloatsExtraDataController", &NiFloatsExtraDataController::CreateObject},
    {"NiGeomMorpherController", &NiGeomMorpherController::CreateObject},
    {"NiKeyframeController", &NiTransformController::CreateObject},
    {"NiKeyframeData", &NiTransformData::CreateObject},
    {"NiKeyframeManager", &NiKeyframeManager::CreateObject},
    {"NiLightColorController", &NiLightColorController::CreateObject},
    {"NiLookAtController", &NiLookAtController::CreateObject},
    {"NiLookAtInterpolator", &NiLookAtInterpolator::CreateObject},
    {"NiMaterialColorController", &NiMaterialColorController::CreateObject},
    {"NiMorphData", &NiMorphData::CreateObject},
    {"NiMultiTargetTransformController", &NiMultiTargetTransformController::CreateObject},
    {"NiPathController", &NiPathController::CreateObject},
    {"NiPathInterpolator", &NiPathInterpolator::CreateObject},
    {"NiPoint3Interpolator", &NiPoint3Interpolator::CreateObject},
    {"NiPosData", &NiPosData::CreateObject},
    {"NiQuaternionInterpolator", &NiQuaternionInterpolator::CreateObject},
    {"NiRollController", &NiRollController::CreateObject},
    {"NiRotData", &NiRotData::CreateObject},
    {"NiSequence", &NiSequence::CreateObject},
    {"NiSequenceStreamHelper", &NiSequenceStreamHelper::CreateObject},
    {"NiStringPalette", &NiStringPalette::CreateObject},
    {"NiTextKeyExtraData", &NiTextKeyExtraData::CreateObject},
    {"NiTextureTransformController", &NiTextureTransformController::CreateObject},
    {"NiTransformController", &NiTransformController::CreateObject},
    {"NiTransformData", &NiTransformData::CreateObject},
    {"NiTransformInterpolator", &NiTransformInterpolator::CreateObject},
    {"NiUVController", &NiUVController::CreateObject},
    {"NiUVData", &NiUVData::CreateObject},
    {"NiVisController", &NiVisController::CreateObject},
    {"NiVisData", &NiBoolData::CreateObject},
};

// Counts calls of RegisterAnimationLibrary, not inits, and shutdown does not lower it. It is
// atomic so that of several callers at once exactly one sees 0.
std::atomic<std::uint32_t> s_uiRegistrations{0};
// True from the start of an init until the next shutdown. Unlike the count it is a plain bool, so
// init and shutdown must not run at the same time.
bool s_bInitialised = false;
} // namespace NiAnimationLibraryState

// May be called any number of times; only the first call has an effect beyond the count. A second
// caller on another thread can return before the first has finished adding the pair, so returning
// from here does not prove that the registry already holds it.
void RegisterAnimationLibrary()
{
    // fetch_add returns the value before the addition: three calls see 0, 1 and 2, so only the
    // first adds the pair, and the count ends at 3.
    if (NiAnimationLibraryState::s_uiRegistrations.fetch_add(1) == 0)
    {
        LibraryLifecycleRegistry::Add(&InitAnimationLibrary, &ShutdownAnimationLibrary);
    }
}

// Gives a momentary value that another thread may raise right after the load. It says nothing
// about whether init has run.
std::uint32_t GetAnimationLibraryRegistrationCount()
{
    return NiAnimationLibraryState::s_uiRegistrations.load();
}

// Can run again after a shutdown and then repeats each step, since shutdown clears the flag.
void InitAnimationLibrary()
{
    using namespace NiAnimationLibraryState;
    if (s_bInitialised)
    {
        return;
    }
    // Set before the work starts, so a nested call returns at once and does not register the
    // classes a second time.
    s_bInitialised = true;
    // Shutdown has no matching call for the key functions, so a second init runs this again
    // without an undo in between.
    RegisterAllKeyFunctions();
    for (const AnimationClass& entry : Classes)
    {
        RegisterCreateFunction(entry.m_pcName, entry.m_pfnCreate);
    }
    // Shutdown removes the callback by naming the same function, so the two lines have to change
    // together.
    RegisterPostLoadCallback(&ConvertOlderAnimation);
}

// Without an earlier init this returns before touching anything, the node pool included.
void ShutdownAnimationLibrary()
{
    using namespace NiAnimationLibraryState;
    if (!s_bInitialised)
    {
        return;
    }
    s_bInitialised = false;
    // Walks the same table as init, so a new row is both registered and unregistered without
    // further edits here.
    for (const AnimationClass& entry : Classes)
    {
        // Removal goes by name alone, so each name should stand in the table once.
        UnregisterCreateFunction(entry.m_pcName);
    }
    UnregisterPostLoadCallback(&ConvertOlderAnimation);
    // The library's lists and maps draw their nodes from the engine's one pool; its blocks go
    // back now, or as soon as the last node still out comes back.
    NiTPointerAllocator::Shutdown();
}
