#include "game/build/BuildSystemImpl.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/utils/Singleton.h"

BuildSystemImpl* BUILDSYSTEM()
{
    return AccessSingleton<BuildSystemImpl>();
}

BuildSystemImpl::~BuildSystemImpl()
{
    ReleaseSingleton(this);
}

void BuildSystemImpl::StartTool(const std::wstring& toolName, std::uint32_t previewObjectId)
{
    StopTool();
    m_toolName = toolName;
    m_previewObjectId = previewObjectId;
}

bool BuildSystemImpl::StopTool()
{
    const bool held = HasTool() || m_previewObjectId != 0;
    if (m_previewObjectId != 0 && GAMEOBJECTMANAGER()->ObjectOrNull(m_previewObjectId))
    {
        GAMEOBJECTMANAGER()->RemoveObject(m_previewObjectId);
    }
    m_previewObjectId = 0;
    m_toolName.clear();
    return held;
}
