/*
 * Keeps plain texture pointers in two lists and lets each texture's own reference count decide how
 * long it stays pooled. LoadTexture searches by name first and turns to the installed factory on a
 * miss or while reload is set; what the factory makes enters the first list with the reference it
 * came with. Release and ReleaseAll both end in ReleaseReference, which clears the entries before
 * it gives up the last reference. A factory has to be installed before anything can be made.
 */
#include "base/gui/drawing/GuiTextureManager.h"

#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureFactory.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <algorithm>

namespace gui
{
namespace texture_pool
{
// Compares addresses only and does not touch the texture, so Release can ask about a pointer the
// pool does not know.
bool Holds(const std::vector<GuiTexture*>& list, const GuiTexture* texture)
{
    return std::find(list.begin(), list.end(), texture) != list.end();
}
} // namespace texture_pool

GuiTextureManager::~GuiTextureManager()
{
    ReleaseAll();
    ReleaseSingleton(this);
}

void GuiTextureManager::Add(GuiTexture* texture, List list)
{
    if (texture)
    {
        (list == List::First ? m_first : m_second).push_back(texture);
    }
}

GuiTexture* GuiTextureManager::FindByName(const std::wstring& name)
{
    for (const std::vector<GuiTexture*>* list : {&m_first, &m_second})
    {
        for (GuiTexture* texture : *list)
        {
            if (texture->GetName() == name)
            {
                // With the switch on, each find adds a reference that its taker has to release.
                // With it off, the count stays as it is and the taker shares the references
                // already there.
                if (countReferences)
                {
                    texture->AddReference();
                }
                return texture;
            }
        }
    }
    return nullptr;
}

GuiTexture* GuiTextureManager::CreateColorTexture(std::uint32_t size, const GuiColor& color)
{
    if (!m_factory)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI textures: no texture factory to make a colour texture");
        return nullptr;
    }
    GuiTexture* texture = m_factory->CreateColorTexture(size, color);
    // A null from the factory is ignored by Add and reaches the caller as it is.
    Add(texture, List::First);
    return texture;
}

GuiTexture* GuiTextureManager::CreateTexture()
{
    if (!m_factory)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI textures: no texture factory to make a texture");
        return nullptr;
    }
    GuiTexture* texture = m_factory->CreateTexture();
    Add(texture, List::First);
    return texture;
}

GuiTexture* GuiTextureManager::LoadTexture(const std::wstring& name)
{
    if (!reload)
    {
        if (GuiTexture* pooled = FindByName(name))
        {
            return pooled;
        }
    }
    if (!m_factory)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI textures: no texture factory to load #", name);
        return nullptr;
    }
    GuiTexture* texture = m_factory->LoadTexture(name);
    if (!texture)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI textures: could not load #", name);
        return nullptr;
    }
    Add(texture, List::First);
    return texture;
}

void GuiTextureManager::ReleaseReference(GuiTexture* texture)
{
    // Read before Release, as the object may be gone afterwards. At count 2 the entries stay and
    // the count falls to 1; at count 1 they leave both lists.
    const bool last = texture->GetReferenceCount() == 1;
    // The entries go before the release, which may end the texture.
    if (last)
    {
        std::erase(m_first, texture);
        std::erase(m_second, texture);
    }
    texture->Release();
}

void GuiTextureManager::Release(GuiTexture* texture)
{
    if (!texture || (!texture_pool::Holds(m_first, texture) && !texture_pool::Holds(m_second, texture)))
    {
        return;
    }
    ReleaseReference(texture);
}

void GuiTextureManager::ReleaseAll()
{
    for (std::vector<GuiTexture*>* list : {&m_first, &m_second})
    {
        while (!list->empty())
        {
            GuiTexture* texture = list->front();
            // The entry goes before the release, so the loop ends even when other holders keep the
            // texture alive. A texture with two entries and count 2 is released twice, once for
            // each entry.
            list->erase(list->begin());
            ReleaseReference(texture);
        }
    }
}

void GuiTextureManager::NotifyDevice(std::int32_t state)
{
    for (const std::vector<GuiTexture*>* list : {&m_first, &m_second})
    {
        for (GuiTexture* texture : *list)
        {
            texture->OnDeviceChange(state);
        }
    }
}

GuiTexture* GuiTextureManager::Find(const std::wstring& key) const
{
    for (const std::vector<GuiTexture*>* list : {&m_first, &m_second})
    {
        for (GuiTexture* texture : *list)
        {
            if (texture->AcceptsKey(key))
            {
                return texture;
            }
        }
    }
    return nullptr;
}

std::uint64_t GuiTextureManager::GetMemoryUsage() const
{
    std::uint64_t total = 0;
    for (const std::vector<GuiTexture*>* list : {&m_first, &m_second})
    {
        for (const GuiTexture* texture : *list)
        {
            total += texture->GetMemorySize();
        }
    }
    return total;
}

GuiTextureManager* GUITEXTUREMANAGER()
{
    return AccessSingleton<GuiTextureManager>();
}
void ReleasePooledTexture(GuiTexture* texture)
{
    // Reads the stored pointer instead of calling GUITEXTUREMANAGER(), so a pool that is gone
    // shows up as null.
    if (GuiTextureManager* pool = SingletonInstance<GuiTextureManager>::pointer; texture && pool)
    {
        pool->Release(texture);
    }
}
} // namespace gui
