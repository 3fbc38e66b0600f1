#pragma once
// Intrusive handle of a GameObject. Copying adds a reference; assignment adds the new one before
// releasing the old one; the release that brings the count to 0 or below deletes the object.
// Counts are plain integers: a handle belongs to one thread at a time.
#include <cstddef>
#include <utility>

class GameObject;

class GameObjectPtr
{
public:
    GameObjectPtr() = default;
    GameObjectPtr(std::nullptr_t) {}
    GameObjectPtr(GameObject* object);
    GameObjectPtr(const GameObjectPtr& other);
    GameObjectPtr(GameObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~GameObjectPtr();

    GameObjectPtr& operator=(const GameObjectPtr& other);
    GameObjectPtr& operator=(GameObjectPtr&& other) noexcept;
    GameObjectPtr& operator=(GameObject* object);

    // Drops this handle's reference and leaves the handle empty.
    void Release();

    GameObject* Get() const { return m_object; }
    GameObject* operator->() const { return m_object; }
    GameObject& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const GameObjectPtr& other) const { return m_object == other.m_object; }
    bool operator==(const GameObject* object) const { return m_object == object; }

private:
    static void AddReference(GameObject* object);
    static void DropReference(GameObject* object);

    GameObject* m_object = nullptr;
};
