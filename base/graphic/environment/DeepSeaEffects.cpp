/*
 * Keeps where bubbles rise and where light volumes stand, and draws the scenes of the bubble
 * sources. Both holders are reached through singleton accessors and sign themselves off in their
 * destructors.
 */
#include "base/graphic/environment/DeepSeaEffects.h"

#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

DeepSeaBubbles* DEEPSEABUBBLES()
{
    return AccessSingleton<DeepSeaBubbles>();
}

DeepSeaVolumes* DEEP_SEA_VOLUMES()
{
    return AccessSingleton<DeepSeaVolumes>();
}

DeepSeaBubbles::~DeepSeaBubbles()
{
    ReleaseSingleton(this);
}

void DeepSeaBubbles::Clear()
{
    sources.clear();
    sourceVisuals.clear();
    counter = 0;
}

void DeepSeaBubbles::Release()
{
    Clear();
    m_initialized = false;
}

DeepSeaVolumes::~DeepSeaVolumes()
{
    ReleaseSingleton(this);
}

bool DeepSeaVolumes::Initialize()
{
    m_initialized = true;
    return true;
}

void DeepSeaVolumes::Release()
{
    volumes.clear();
    active = false;
    m_initialized = false;
}

// Null entries are skipped. drawCount adds up from call to call, and Clear does not set it back.
void DeepSeaBubbles::Render(NiCamera* camera)
{
    if (!camera || !enabled)
    {
        return;
    }
    for (const NiPointer<NiAVObject>& visual : sourceVisuals)
    {
        if (visual)
        {
            visual->CullAndCollect(*camera);
            ++drawCount;
        }
    }
}
