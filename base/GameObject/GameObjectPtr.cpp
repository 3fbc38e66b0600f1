/*
 * Counts handles in the object's own m_refCount; two helpers do all the counting and accept null,
 * so the handle methods need no null checks.
 */
#include "base/GameObject/GameObjectPtr.h"

#include "base/GameObject/GameObject.h"

void GameObjectPtr::AddReference(GameObject* object)
{
    if (object)
    {
        ++object->m_refCount;
    }
}

void GameObjectPtr::DropReference(GameObject* object)
{
    if (object && --object->m_refCount <= 0)
    {
        delete object;
    }
}

GameObjectPtr::GameObjectPtr(GameObject* object) : m_object(object)
{
    AddReference(m_object);
}

GameObjectPtr::GameObjectPtr(const GameObjectPtr& other) : m_object(other.m_object)
{
    AddReference(m_object);
}

GameObjectPtr::~GameObjectPtr()
{
    DropReference(m_object);
}

GameObjectPtr& GameObjectPtr::operator=(const GameObjectPtr& other)
{
    return *this = other.m_object;
}

GameObjectPtr& GameObjectPtr::operator=(GameObject* object)
{
    if (object != m_object)
    {
        // Counted first because the old object may hold the last other reference to the new one.
        AddReference(object);
        GameObject* old = std::exchange(m_object, object);
        DropReference(old);
    }
    return *this;
}

GameObjectPtr& GameObjectPtr::operator=(GameObjectPtr&& other) noexcept
{
    if (this != &other)
    {
        // Both handles are updated before the drop, so a destructor it runs sees them settled.
        GameObject* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
        DropReference(old);
    }
    return *this;
}

void GameObjectPtr::Release()
{
    DropReference(std::exchange(m_object, nullptr));
}
