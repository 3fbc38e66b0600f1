#include "base/graphic/MirrorWater.h"

#include "base/utils/Singleton.h"

MirrorWater* MIRRORWATER()
{
    return AccessSingleton<MirrorWater>();
}

MirrorWater::~MirrorWater()
{
    ReleaseSingleton(this);
}

bool MirrorWater::Initialize(std::uint32_t textureSize)
{
    m_textureSize = textureSize;
    m_initialized = true;
    return true;
}

void MirrorWater::Release()
{
    active = false;
    m_initialized = false;
}
