#pragma once
// The pool of GUI textures, in two lists searched first then second. A texture leaves the pool
// with its last reference: releasing it at count 1 takes every entry of it out of both lists
// (an entry left behind would point at a destroyed texture). Making and loading textures goes
// through the installed factory; what it makes enters the first list.
#include "base/gui/core/GuiColor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class GuiTexture;
class GuiTextureFactory;

class GuiTextureManager
{
public:
    enum class List
    {
        First,
        Second
    };

    GuiTextureManager() = default;
    GuiTextureManager(const GuiTextureManager&) = delete;
    GuiTextureManager& operator=(const GuiTextureManager&) = delete;
    // Releases every texture (ReleaseAll).
    virtual ~GuiTextureManager();

    // Null is ignored. The entry holds one reference of the texture, which the caller hands over.
    void Add(GuiTexture* texture, List list);
    // The first texture of that name (first list, then second); with the reference-counting
    // switch on it gets one more reference.
    GuiTexture* FindByName(const std::wstring& name);
    // Releases one reference of a pooled texture (null and unknown ones are ignored).
    virtual void Release(GuiTexture* texture);
    // One release per entry; both lists end empty.
    void ReleaseAll();
    // Every texture's device operation, first list then second.
    void NotifyDevice(std::int32_t state);
    // The first texture (first list, then second) that accepts the key; null when none does.
    GuiTexture* Find(const std::wstring& key) const;
    std::uint64_t GetMemoryUsage() const;

    // The factory stays its installer's; null removes it (nothing can be made then).
    void SetFactory(GuiTextureFactory* factory) { m_factory = factory; }
    GuiTextureFactory* GetFactory() const { return m_factory; }
    // Made by the factory and pooled; null (logged) without a factory or when it fails.
    GuiTexture* CreateColorTexture(std::uint32_t size, const GuiColor& color);
    GuiTexture* CreateTexture();
    // The pooled texture of that name (see FindByName), else (or always while `reload` is set)
    // the file loaded and pooled; null when it cannot be loaded.
    GuiTexture* LoadTexture(const std::wstring& name);

    const std::vector<GuiTexture*>& GetList(List list) const { return list == List::First ? m_first : m_second; }

    // A texture found again by name takes one more reference while this is on.
    bool countReferences = false;
    // While set, loads read the file again instead of taking the pooled texture.
    bool reload = false;

private:
    // Releases one reference; with the last one every entry of the texture leaves both lists.
    void ReleaseReference(GuiTexture* texture);

    std::vector<GuiTexture*> m_first;
    std::vector<GuiTexture*> m_second;
    GuiTextureFactory* m_factory = nullptr;
};

GuiTextureManager* GUITEXTUREMANAGER();

// Gives a texture back to the pool. At shutdown the pool may have gone first, taking the texture
// with it: then, as for a null texture, nothing happens.
void ReleasePooledTexture(GuiTexture* texture);
} // namespace gui
