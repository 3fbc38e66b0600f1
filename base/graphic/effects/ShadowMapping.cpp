/*
 * Uses the map's size as the sign of being initialised: Initialize with 0 leaves the object
 * uninitialised, and Release sets it back to 0.
 */
#include "base/graphic/effects/ShadowMapping.h"

#include "base/utils/Singleton.h"

ShadowMapping* SHADOWMAPPING()
{
    return AccessSingleton<ShadowMapping>();
}

ShadowMapping::~ShadowMapping()
{
    ReleaseSingleton(this);
}

bool ShadowMapping::Initialize(std::uint32_t size)
{
    m_size = size;
    return size != 0;
}

void ShadowMapping::Release()
{
    m_size = 0;
    mapTexture = nullptr;
    run = false;
    active = false;
}

bool ShadowMapping::ResetDeviceObjects(bool release)
{
    m_released = release;
    return true;
}
