#include "base/graphic/GraphicSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/GroundViewer.h"

#include <algorithm>

bool GraphicSystemImpl::AddObject(const GameObjectPtr& object)
{
    if (!object || (!allObjects && !object->HasBool(GRAPHIC)))
    {
        return false;
    }
    const bool queued = std::any_of(m_queuedAdditions.begin(), m_queuedAdditions.end(),
                                    [&](const GameObjectPtr& entry) { return entry == object; });
    if (!queued)
    {
        m_queuedAdditions.push_back(object);
    }
    return true;
}

void GraphicSystemImpl::RemoveObject(std::uint32_t objectId)
{
    const auto queued = std::find_if(m_queuedAdditions.begin(), m_queuedAdditions.end(),
                                     [&](const GameObjectPtr& entry) { return entry->GetId() == objectId; });
    if (queued != m_queuedAdditions.end())
    {
        m_queuedAdditions.erase(queued);
        return;
    }
    if (m_registered.count(objectId) != 0)
    {
        m_queuedRemovals.insert(objectId);
    }
}

bool GraphicSystemImpl::HasObject(const GameObjectPtr& object) const
{
    if (!object)
    {
        return false;
    }
    const std::uint32_t id = object->GetId();
    const auto registered = m_registered.find(id);
    if (registered != m_registered.end() && registered->second == object && m_queuedRemovals.count(id) == 0)
    {
        return true;
    }
    return std::any_of(m_queuedAdditions.begin(), m_queuedAdditions.end(),
                       [&](const GameObjectPtr& entry) { return entry == object; });
}

void GraphicSystemImpl::UpdateObjectLists()
{
    for (const std::uint32_t id : m_queuedRemovals)
    {
        m_registered.erase(id);
    }
    m_queuedRemovals.clear();
    std::vector<GameObjectPtr> additions;
    additions.swap(m_queuedAdditions);
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (GameObjectPtr& object : additions)
    {
        // An object that left the game while it waited gets no graphic.
        if (objects->ObjectOrNull(object->GetId()) == object)
        {
            m_registered[object->GetId()] = std::move(object);
        }
    }
    // Nor does a registered one keep its graphic once the game lost it.
    std::erase_if(m_registered, [&](const auto& entry) { return objects->ObjectOrNull(entry.first) != entry.second; });
}

void GraphicSystemImpl::ResetForTerrain()
{
    GROUNDVIEWER()->ClearPending();
}

bool GraphicSystemImpl::RelinkAttachment(std::uint32_t, std::uint32_t)
{
    return false;
}
