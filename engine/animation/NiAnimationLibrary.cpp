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
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiKeyframeManager.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiPosData.h"
#include "engine/animation/NiQuaternionInterpolator.h"
#include "engine/animation/NiRotData.h"
#include "engine/animation/NiSequence.h"
#include "engine/animation/NiSequenceStreamHelper.h"
#include "engine/animation/NiStringPalette.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformData.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/animation/NiUVData.h"
#include "engine/animation/OlderAnimationConversion.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include <atomic>

namespace NiAnimationLibraryState
{
struct AnimationClass
{
    const char* m_pcName;
    CreateFunction m_pfnCreate;
};

// Every streamable class of the library; each later class joins this list.
constexpr AnimationClass Classes[] = {
    {"NiPosData", &NiPosData::CreateObject},
    {"NiRotData", &NiRotData::CreateObject},
    {"NiUVData", &NiUVData::CreateObject},
    {"NiBlendTransformInterpolator", &NiBlendTransformInterpolator::CreateObject},
    {"NiBlendQuaternionInterpolator", &NiBlendQuaternionInterpolator::CreateObject},
    {"NiBlendPoint3Interpolator", &NiBlendPoint3Interpolator::CreateObject},
    {"NiBlendFloatInterpolator", &NiBlendFloatInterpolator::CreateObject},
    {"NiBlendColorInterpolator", &NiBlendColorInterpolator::CreateObject},
    {"NiBlendBoolInterpolator", &NiBlendBoolInterpolator::CreateObject},
    {"NiBSplineData", &NiBSplineData::CreateObject},
    {"NiBSplineBasisData", &NiBSplineBasisData::CreateObject},
    {"NiFloatData", &NiFloatData::CreateObject},
    {"NiFloatInterpolator", &NiFloatInterpolator::CreateObject},
    {"NiTransformData", &NiTransformData::CreateObject},
    {"NiTransformInterpolator", &NiTransformInterpolator::CreateObject},
    {"NiQuaternionInterpolator", &NiQuaternionInterpolator::CreateObject},
    {"NiPoint3Interpolator", &NiPoint3Interpolator::CreateObject},
    {"NiPathInterpolator", &NiPathInterpolator::CreateObject},
    {"NiPathController", &NiPathController::CreateObject},
    {"NiLookAtInterpolator", &NiLookAtInterpolator::CreateObject},
    {"NiAlphaController", &NiAlphaController::CreateObject},
    {"NiColorData", &NiColorData::CreateObject},
    {"NiBoolData", &NiBoolData::CreateObject},
    {"NiColorInterpolator", &NiColorInterpolator::CreateObject},
    {"NiBoolInterpolator", &NiBoolInterpolator::CreateObject},
    {"NiBoolTimelineInterpolator", &NiBoolTimelineInterpolator::CreateObject},
    {"NiColorExtraDataController", &NiColorExtraDataController::CreateObject},
    {"NiBlendAccumTransformInterpolator", &NiBlendAccumTransformInterpolator::CreateObject},
    {"NiBSplineTransformInterpolator", &NiBSplineTransformInterpolator::CreateObject},
    {"NiBSplineCompTransformInterpolator", &NiBSplineCompTransformInterpolator::CreateObject},
    {"NiBSplinePoint3Interpolator", &NiBSplinePoint3Interpolator::CreateObject},
    {"NiBSplineCompPoint3Interpolator", &NiBSplineCompPoint3Interpolator::CreateObject},
    {"NiBSplineFloatInterpolator", &NiBSplineFloatInterpolator::CreateObject},
    {"NiBSplineCompFloatInterpolator", &NiBSplineCompFloatInterpolator::CreateObject},
    {"NiBSplineColorInterpolator", &NiBSplineColorInterpolator::CreateObject},
    {"NiBSplineCompColorInterpolator", &NiBSplineCompColorInterpolator::CreateObject},
    {"NiLookAtController", &NiLookAtController::CreateObject},
    {"NiTransformController", &NiTransformController::CreateObject},
    {"NiKeyframeManager", &NiKeyframeManager::CreateObject},
    {"NiTextKeyExtraData", &NiTextKeyExtraData::CreateObject},
    {"NiStringPalette", &NiStringPalette::CreateObject},
    {"NiSequence", &NiSequence::CreateObject},
    {"NiSequenceStreamHelper", &NiSequenceStreamHelper::CreateObject},
    {"NiControllerSequence", &NiControllerSequence::CreateObject},
    {"NiControllerManager", &NiControllerManager::CreateObject},
    {"NiMultiTargetTransformController", &NiMultiTargetTransformController::CreateObject},
    {"NiBoneLODController", &NiBoneLODController::CreateObject},
};

std::atomic<std::uint32_t> s_uiRegistrations{0};
bool s_bInitialised = false;
} // namespace NiAnimationLibraryState

void RegisterAnimationLibrary()
{
    if (NiAnimationLibraryState::s_uiRegistrations.fetch_add(1) == 0)
    {
        LibraryLifecycleRegistry::Add(&InitAnimationLibrary, &ShutdownAnimationLibrary);
    }
}

std::uint32_t GetAnimationLibraryRegistrationCount()
{
    return NiAnimationLibraryState::s_uiRegistrations.load();
}

void InitAnimationLibrary()
{
    using namespace NiAnimationLibraryState;
    if (s_bInitialised)
    {
        return;
    }
    s_bInitialised = true;
    RegisterAllKeyFunctions();
    for (const AnimationClass& entry : Classes)
    {
        RegisterCreateFunction(entry.m_pcName, entry.m_pfnCreate);
    }
    RegisterPostLoadCallback(&ConvertOlderAnimation);
}

void ShutdownAnimationLibrary()
{
    using namespace NiAnimationLibraryState;
    if (!s_bInitialised)
    {
        return;
    }
    s_bInitialised = false;
    for (const AnimationClass& entry : Classes)
    {
        UnregisterCreateFunction(entry.m_pcName);
    }
    UnregisterPostLoadCallback(&ConvertOlderAnimation);
}
