/*
 * Answers a texture by name from the palette's own table first, and turns to the installed global
 * search only when the name is absent and searching is switched on.
 */
#include "engine/main/core/NiTexturePalette.h"

#include "engine/main/core/EngineLocks.h"

#include <mutex>

namespace
{
NiDefaultTexturePalette::GlobalSearchFunction s_pfnGlobalSearch = nullptr;
}

void NiDefaultTexturePalette::SetGlobalSearchFunction(GlobalSearchFunction function)
{
    s_pfnGlobalSearch = function;
}

NiObject* NiDefaultTexturePalette::GetTexture(const char* name, const NiObject* skip)
{
    if (!name)
    {
        return nullptr;
    }
    auto found = m_kHash.find(name);
    if (found != m_kHash.end())
    {
        // A name stored with a null texture ends the lookup here, without a global search.
        return found->second;
    }
    if (m_bSearchGlobal && s_pfnGlobalSearch)
    {
        std::lock_guard<std::recursive_mutex> lock(TextureListLock());
        return s_pfnGlobalSearch(name, skip);
    }
    return nullptr;
}

void NiDefaultTexturePalette::SetTexture(const char* name, NiObject* texture)
{
    if (name)
    {
        m_kHash[name] = texture;
    }
}
