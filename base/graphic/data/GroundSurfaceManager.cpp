/*
 * Reads the ground surface table from a settings object and hands out names, indices, textures and
 * overlay colours by surface index. Initialize empties the table, reads the settings, loads two
 * textures per surface and fills the overlay pairs; ReadTable stops after the settings. Names and
 * glossiness values lie in two parallel lists whose position is the surface index, and the special
 * roles are indices into them. The textures belong to the GraphicData registry and are looked up
 * there by name and graphic folder on each request.
 */
#include "base/graphic/data/GroundSurfaceManager.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <cstdio>

namespace
{
// "surface" or "surfaceglossiness" with the number in two digits.
std::string NumberedSurfaceKey(const char* prefix, std::uint32_t number)
{
    // The longest prefix has 17 characters, so the key fits with its digits and end mark. Number 1
    // gives "surface01", 32 gives "surface32".
    char key[32];
    std::snprintf(key, sizeof(key), "%s%02u", prefix, static_cast<unsigned>(number));
    return key;
}

// Only A-Z are lowered, character by character, before the name is widened.
std::wstring SurfaceNameFromSetting(std::string text)
{
    for (char& ch : text)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return ToWide(text);
}

// The entry is there and loaded, or loads now.
bool EnsureLoaded(const std::wstring& name, const std::wstring& folder)
{
    GraphicData* data = GRAPHICDATA();
    const GraphicDataEntry* entry = data->FindEntry(name, folder);
    // Being registered is not enough: an entry with a use count of 0 still has to be loaded.
    if (entry && entry->useCount > 0)
    {
        return true;
    }
    return data->LoadResource(name, folder);
}

bool ReadColour(const char* key, const DataObjectRef& settings, NiColorA& colour)
{
    bool found = false;
    // The present colour serves as the default, and it is overwritten only if the key was found.
    const Color4f value = Config::GetColor4(key, settings, &found, Color4f{colour.r, colour.g, colour.b, colour.a});
    if (found)
    {
        colour = NiColorA(value.r, value.g, value.b, value.a);
    }
    return found;
}
} // namespace

GroundSurfaceManager* GROUNDSURFACEMANAGER()
{
    return AccessSingleton<GroundSurfaceManager>();
}

GroundSurfaceManager::GroundSurfaceManager() = default;

GroundSurfaceManager::~GroundSurfaceManager()
{
    ReleaseSurfaces();
    ReleaseSingleton(this);
}

bool GroundSurfaceManager::Initialize(const std::wstring& graphicFolder)
{
    // Must come before the folder changes, because the old textures are unloaded under the old
    // folder name.
    ReleaseSurfaces();
    m_graphicFolder = graphicFolder;
    // The result is not tested: the names read so far are still loaded, and an empty table passes
    // the loop below without a failure.
    ReadSettings();
    if (GetSurfaceCount() < kFixedSurfaceCount)
    {
        LogDebugFormat(LOGSOURCE(), L"Ground surface table holds # surfaces; the game paints surfaces up to index #",
                       GetSurfaceCount(), kFixedSurfaceCount - 1);
    }
    for (const std::wstring& name : m_surfaceNames)
    {
        for (const std::wstring& texture : {name, name + L"_n"})
        {
            if (!EnsureLoaded(texture, m_graphicFolder))
            {
                LogDebugFormat(LOGSOURCE(), L"Could not read #/#", m_graphicFolder, texture);
                // Leaving here keeps the table and the textures loaded so far, but the overlay
                // pairs below are not set.
                return false;
            }
        }
    }
    const NiColorA white(1.0f, 1.0f, 1.0f, 1.0f);
    // The keys are the GroundOverlayKind values. The pairs hold copies, so a later change to
    // obstacleColor or its neighbours does not reach them; SetOverlayColor does.
    m_overlayColors[1] = {white, obstacleColor};
    m_overlayColors[2] = {white, groundCellColor};
    m_overlayColors[3] = {white, lockedAreaColor};
    return true;
}

bool GroundSurfaceManager::ReadTable()
{
    // ReadSettings appends to the lists, so they have to be empty first.
    ReleaseSurfaces();
    return ReadSettings();
}

bool GroundSurfaceManager::ReadSettings()
{
    DataObjectRef settings(L"groundsurfacemanager", L".");
    if (!settings)
    {
        return false;
    }
    for (std::uint32_t number = 1; number <= kMaxSurfaces; ++number)
    {
        const std::string nameKey = NumberedSurfaceKey("surface", number);
        if (!Config::HasString(nameKey.c_str(), settings))
        {
            break; // numbering is gap-free: nothing after the first missing number is read
        }
        m_surfaceNames.push_back(SurfaceNameFromSetting(Config::GetString(nameKey.c_str(), settings, nullptr, "")));
        const std::string glossKey = NumberedSurfaceKey("surfaceglossiness", number);
        // A missing glossiness becomes 10 and a negative one 0. One value is pushed for each name,
        // which keeps the two lists the same length.
        float glossiness = 10.0f;
        if (Config::HasFloat(glossKey.c_str(), settings))
        {
            glossiness = Config::GetFloat(glossKey.c_str(), settings, nullptr, 10.0f);
            if (glossiness < 0.0f)
            {
                glossiness = 0.0f;
            }
        }
        m_glossiness.push_back(glossiness);
    }

    bool found = false;
    // The single rock, snow and default surfaces are required. If one is missing, the table keeps
    // its names but none of the role indices is changed.
    const std::string singleRock = Config::GetString("singlerocksurface", settings, &found, "");
    if (!found)
    {
        return false;
    }
    const std::string snow = Config::GetString("snowsurface", settings, &found, "");
    if (!found)
    {
        return false;
    }
    const std::string fallback = Config::GetString("defaultsurface", settings, &found, "");
    if (!found)
    {
        return false;
    }
    std::string normal;
    // This role is optional: without the key the name stays empty, and unless an entry has that
    // name the index becomes 0.
    if (Config::HasString("normalsurface", settings))
    {
        normal = Config::GetString("normalsurface", settings, &found, "");
        if (!found)
        {
            return false;
        }
    }
    // The roles are resolved only now because the lookup searches the finished table. Table names
    // are lower case and the match is exact, so the settings must write role names in lower case;
    // an unmatched name gives 0, not the field's earlier value.
    normalSurface = GetSurfaceIndex(ToWide(normal));
    snowSurface = GetSurfaceIndex(ToWide(snow));
    singleRockSurface = GetSurfaceIndex(ToWide(singleRock));
    defaultSurface = GetSurfaceIndex(ToWide(fallback));
    rockSouthEast = GetSurfaceIndex(L"rocksoutheast");
    rockEast = GetSurfaceIndex(L"rockeast");
    rockNorthEast = GetSurfaceIndex(L"rocknortheast");
    rockNorth = GetSurfaceIndex(L"rocknorth");
    // The first colour that is not found ends the reading; colours before it are already stored,
    // those after it keep their values.
    if (!ReadColour("obstaclecolor", settings, obstacleColor) ||
        !ReadColour("groundcellcolor", settings, groundCellColor) ||
        !ReadColour("lockedareacolor", settings, lockedAreaColor) ||
        !ReadColour("influenceareacolor", settings, influenceAreaColor) ||
        !ReadColour("debuglayercolor", settings, debugLayerColor))
    {
        return false;
    }
    // The two switches are optional and keep their present value when the key is absent.
    if (Config::HasBool("usesinglerocksurface", settings))
    {
        useSingleRockSurface = Config::GetBool("usesinglerocksurface", settings, nullptr, useSingleRockSurface);
    }
    if (Config::HasBool("usenormalsurface", settings))
    {
        useNormalSurface = Config::GetBool("usenormalsurface", settings, nullptr, useNormalSurface);
    }
    if (Config::HasString("skirttexture", settings))
    {
        // Only the name is stored; the texture is loaded when FindTexture is first asked for it.
        m_skirtTexture = ToWide(Config::GetString("skirttexture", settings, nullptr, ""));
    }
    return true;
}

void GroundSurfaceManager::ReleaseSurfaces()
{
    // Without the registry there is nothing to unload from, but the lists are still emptied.
    if (SingletonExists<GraphicData>())
    {
        GraphicData* data = GRAPHICDATA();
        for (const std::wstring& name : m_surfaceNames)
        {
            data->UnloadResource(name, m_graphicFolder);
            data->UnloadResource(name + L"_n", m_graphicFolder);
        }
        if (!m_skirtTexture.empty())
        {
            data->UnloadResource(m_skirtTexture, m_graphicFolder);
        }
    }
    m_surfaceNames.clear();
    m_glossiness.clear();
}

std::wstring GroundSurfaceManager::GetSurfaceName(std::uint32_t index) const
{
    return index < m_surfaceNames.size() ? m_surfaceNames[index] : std::wstring();
}

const std::wstring& GroundSurfaceManager::GetDefaultSurfaceName() const
{
    // Static, so that the returned reference stays valid when the default index lies outside the
    // table.
    static const std::wstring none;
    return defaultSurface < m_surfaceNames.size() ? m_surfaceNames[defaultSurface] : none;
}

std::uint32_t GroundSurfaceManager::GetSurfaceIndex(const std::wstring& name) const
{
    for (std::size_t i = 0; i < m_surfaceNames.size(); ++i)
    {
        if (m_surfaceNames[i] == name)
        {
            return static_cast<std::uint32_t>(i);
        }
    }
    // Index 0 is also the first surface, so a caller cannot tell "not found" from a match there.
    return 0;
}

bool GroundSurfaceManager::IsRockSurface(std::uint32_t index) const
{
    // The range test relies on the four sides standing next to each other in the table, from
    // south-east to north. With the field defaults 0 to 3, index 2 is rock and index 4 is not.
    return (index >= rockSouthEast && index <= rockNorth) || index == singleRockSurface;
}

NiTexture* GroundSurfaceManager::FindTexture(const std::wstring& name) const
{
    if (name.empty() || !SingletonExists<GraphicData>())
    {
        return nullptr;
    }
    GraphicData* data = GRAPHICDATA();
    GraphicDataEntry* entry = data->FindEntry(name, m_graphicFolder);
    if (!entry)
    {
        return nullptr;
    }
    // A registered entry without a texture is loaded on demand, so even this const lookup can
    // change the registry. The entry is read again afterwards for the new texture.
    if (!entry->texture && !data->LoadResource(name, m_graphicFolder))
    {
        return nullptr;
    }
    return entry->texture;
}

NiTexture* GroundSurfaceManager::GetSurfaceTexture(std::uint32_t index) const
{
    return index < m_surfaceNames.size() ? FindTexture(m_surfaceNames[index]) : nullptr;
}

NiTexture* GroundSurfaceManager::GetSurfaceNormalTexture(std::uint32_t index) const
{
    if (!useNormalSurface || index >= m_surfaceNames.size())
    {
        return nullptr;
    }
    if (NiTexture* own = FindTexture(m_surfaceNames[index] + L"_n"))
    {
        return own;
    }
    // The fallback surface does not fall back to itself; it goes straight to the registry's
    // built-in texture below.
    if (index != normalSurface && normalSurface < m_surfaceNames.size())
    {
        // The fallback is the fallback surface's colour texture, not its normal map.
        if (NiTexture* fallback = FindTexture(m_surfaceNames[normalSurface]))
        {
            return fallback;
        }
    }
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->GetTexturingProperty(4) : nullptr;
}

NiTexture* GroundSurfaceManager::GetSkirtTexture() const
{
    return FindTexture(m_skirtTexture);
}

std::pair<NiColorA, NiColorA>& GroundSurfaceManager::GetOverlayColors(std::int32_t kind)
{
    auto found = m_overlayColors.find(kind);
    if (found == m_overlayColors.end())
    {
        // Asking for an unknown kind adds it to the map. References handed out earlier stay valid,
        // since a std::map does not move its items on insertion.
        found = m_overlayColors
                    .emplace(kind, std::make_pair(NiColorA(0.0f, 0.0f, 0.0f, 1.0f), NiColorA(1.0f, 1.0f, 1.0f, 1.0f)))
                    .first;
    }
    return found->second;
}

void GroundSurfaceManager::SetOverlayColor(std::int32_t kind, const NiColorA& colour)
{
    // Only the second colour changes; the first stays white for the three kinds set by Initialize
    // and black for a kind added here.
    GetOverlayColors(kind).second = colour;
}
