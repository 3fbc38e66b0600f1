/*
 * Keeps the depth map's size and flags behind a singleton accessor.
 */
#include "base/graphic/DepthMapImpl.h"

#include "base/utils/Singleton.h"

DepthMapImpl* DEPTHMAP()
{
    return AccessSingleton<DepthMapImpl>();
}

DepthMapImpl::~DepthMapImpl()
{
    ReleaseSingleton(this);
}

bool DepthMapImpl::Resize(std::uint32_t width, std::uint32_t height)
{
    // Released before the check, so a refused size such as 512 by 0 also drops the old one and
    // Exists() turns false.
    Release();
    if (width == 0 || height == 0)
    {
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void DepthMapImpl::Release()
{
    m_width = 0;
    m_height = 0;
    inUse = false;
}

bool DepthMapImpl::ResetDeviceObjects(bool release)
{
    m_released = release;
    return true;
}
