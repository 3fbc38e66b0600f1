#pragma once
// Draws icons and billboards over objects. So far the renderer's presence and its resets; the
// drawing comes with the icons and billboards.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

class NiCamera;

class BillboardRenderer
{
public:
    // Starts over on a new ground.
    void Reset() { ++m_resets; }
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    std::uint32_t GetResetCount() const { return m_resets; }
    std::size_t GetMemoryUse() const { return sizeof(*this) + m_objects.size() * sizeof(std::uint32_t) * 4; }
    // An object with a graphic; true when a billboard sprite exists for its (folder, name),
    // which no atlas holds yet.
    bool RegisterObject(std::uint32_t objectId, const std::wstring& /*name*/, const std::wstring& /*folder*/)
    {
        m_objects.insert(objectId);
        return false;
    }
    void UnregisterObject(std::uint32_t objectId) { m_objects.erase(objectId); }
    bool IsRegistered(std::uint32_t objectId) const { return m_objects.count(objectId) != 0; }
    // Around the icons and billboards of one scene update; so far counted.
    void BeginFrame() { ++beginCount; }
    void EndFrame(NiCamera* /*camera*/) { ++endCount; }
    std::uint32_t beginCount = 0;
    std::uint32_t endCount = 0;

private:
    std::uint32_t m_resets = 0;
    std::set<std::uint32_t> m_objects;
};
