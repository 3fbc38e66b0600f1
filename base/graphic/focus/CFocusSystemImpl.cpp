/*
 * Sets up and tears down the focus system's graphics, keeps its lists of object ids, and manages
 * the texture projected on the ground. Initialize runs in a fixed order: the arrow, then the
 * settings, then the layers, which are built with a height offset taken from those settings. List
 * changes, texture changes and layer rebuilds share one recursive lock with the draws, so methods
 * here can call each other while holding it. Clearing the focus and selecting a cell both go
 * through SetFocusTexture, which tracks whether this system loaded the current texture and so has
 * to unload it.
 */
#include "base/graphic/focus/CFocusSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <algorithm>

namespace
{
bool FocusListHolds(const std::vector<std::uint32_t>& list, std::uint32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The ground's subdivision the layers are sized for (1..5).
std::uint16_t FocusGroundSubdivision()
{
    // Without a ground viewer the factor is 1. A factor of 0 becomes 1 and a factor of 8 becomes
    // 5, which bounds the triangle counts in CreateLayers.
    const std::uint16_t factor = SingletonExists<GroundViewer>() ? GROUNDVIEWER()->GetResolutionFactor() : 1;
    return std::clamp<std::uint16_t>(factor, 1, 5);
}

// The key when present as a vector of three floats; false when the object holds the key under
// another type (it cannot be read as a vector).
bool ReadFocusVector(const char* key, const DataObjectRef& settings, NiColor& colour)
{
    if (Config::HasVec3(key, settings))
    {
        const Vec3f value = Config::GetVec3(key, settings, nullptr, Vec3f(colour.r, colour.g, colour.b));
        colour = NiColor(value.x, value.y, value.z);
        return true;
    }
    // A key that is absent altogether passes, with colour left untouched, so an optional colour
    // keeps its default. Only a key stored as one of these four types makes the caller fail.
    return !settings->HasVariableByName<VariableMap::Float>(key) &&
           !settings->HasVariableByName<VariableMap::String>(key) &&
           !settings->HasVariableByName<VariableMap::Color3>(key) &&
           !settings->HasVariableByName<VariableMap::Color4>(key);
}
} // namespace

CFocusSystemImpl* FOCUSSYSTEM()
{
    return AccessSingleton<CFocusSystemImpl>();
}

CFocusSystemImpl::~CFocusSystemImpl()
{
    // The timer listeners call into this object.
    StopAreaVisualisation();
    StopDebugAreaVisualisation();
    // Runs after the visualisations are stopped, since it destroys the area layers.
    ReleaseGraphics();
    ReleaseSingleton(this);
}

// ---- Life cycle ----

bool CFocusSystemImpl::Initialize()
{
    if (!InitializeFocusArrow())
    {
        LogError(LOGSOURCE(), false, L"CFocusSystemImpl: InitializeFocusArrow() failed!");
        return false;
    }
    if (!ReadIniData())
    {
        LogError(LOGSOURCE(), false, L"CFocusSystemImpl: ReadIniData() failed!");
        return false;
    }
    // Has to follow ReadIniData: the layers take m_layerHeightOffset in their constructors, so a
    // later change of the setting would not reach them.
    if (!CreateLayers(FocusGroundSubdivision()))
    {
        return false;
    }
    const bool solid = false;
    WriteGlobalShaderConstant("ColorSolid", 1, &solid);
    return true;
}

bool CFocusSystemImpl::ReadIniData()
{
    DataObjectRef settings(L"focus", L".");
    if (!settings)
    {
        return false;
    }
    const std::pair<const char*, float*> required[] = {{"objectsperlength", &m_objectsPerLength},
                                                       {"speedfactor", &m_speedFactor},
                                                       {"heightoffset", &m_heightOffset},
                                                       {"layerheightoffset", &m_layerHeightOffset}};
    // The loop stops at the first missing key, and the fields before it already hold their new
    // values. If "heightoffset" is missing, for example, m_objectsPerLength and m_speedFactor have
    // been overwritten.
    for (const auto& [key, field] : required)
    {
        if (!Config::HasFloat(key, settings))
        {
            return false;
        }
        *field = Config::GetFloat(key, settings, nullptr, *field);
    }
    // Read into a copy because three members depend on it and their defaults differ. Assigning it
    // without the key present would replace the saved colour (0.4, 0.4, 1) with (0, 0, 1).
    NiColor selection = m_selectionColor;
    if (!ReadFocusVector("selectioncolor", settings, selection))
    {
        return false;
    }
    if (Config::HasVec3("selectioncolor", settings))
    {
        m_selectionColor = selection;
        // The selection colour also serves as the highlight colour unless "highlightcolor" is
        // given, which is why that key is read afterwards. A selection colour of (1, 0, 0) alone
        // turns both red.
        m_highlightColor = selection;
        m_savedSelectionColor = selection;
    }
    if (!ReadFocusVector("highlightcolor", settings, m_highlightColor))
    {
        return false;
    }
    // Unlike the two colours above, the build colours must be stored as Color3. Under another type
    // they are ignored and the default stays, without failing the load.
    if (Config::Has<VariableMap::Color3>("buildvalidcolor", settings))
    {
        m_buildValidColor = Config::GetColor3("buildvalidcolor", settings, nullptr, m_buildValidColor);
    }
    if (Config::Has<VariableMap::Color3>("buildcollisioncolor", settings))
    {
        m_buildCollisionColor = Config::GetColor3("buildcollisioncolor", settings, nullptr, m_buildCollisionColor);
    }
    return true;
}

bool CFocusSystemImpl::CreateLayers(std::uint16_t subdivision)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_layerSubdivision = subdivision;
    // The budgets grow with the square of the subdivision: 1 gives 1024 triangles for the focus
    // layer and 2048 for each area layer, 5 gives 25600 and 51200.
    const std::int32_t s = subdivision;
    NiTexture* texture = m_focusLayer && m_focusLayer->HasTexture() ? m_focusLayer->GetTexture() : nullptr;
    m_focusLayer = new ProjectedTextureLayer(s * s * 1024, m_layerHeightOffset);
    if (texture)
    {
        m_focusLayer->SetTexture(texture);
    }
    m_areaLayer = std::make_unique<TerrainAreaLayer>(s * s * 2048, m_layerHeightOffset);
    m_mainAreaLayer = std::make_unique<TerrainAreaLayer>(s * s * 2048, m_layerHeightOffset);
    m_debugAreaLayer = std::make_unique<TerrainAreaLayer>(s * s * 2048, m_layerHeightOffset);
    if (m_areaLayer->GetBatches().empty() || m_mainAreaLayer->GetBatches().empty() ||
        m_debugAreaLayer->GetBatches().empty())
    {
        return false;
    }
    // The new layers have no terrain yet. Passing the stored root back keeps an explicitly
    // attached terrain, and a null one falls back to the ground viewer's root.
    AttachAreaEffects(m_terrainRoot);
    return true;
}

void CFocusSystemImpl::ResizeLayers(std::uint16_t subdivision)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The focus layer is the sign that layers exist; it is null before Initialize has made them
    // and after ReleaseGraphics. Past this test the layers are rebuilt even if the subdivision is
    // unchanged.
    if (!m_focusLayer)
    {
        return;
    }
    CreateLayers(std::clamp<std::uint16_t>(subdivision, 1, 5));
    // CreateLayers makes new layer objects and passes them no colour, so the colours are set again
    // here.
    m_areaLayer->SetColor(0.0f, 1.0f, 0.0f);
    if (SingletonExists<GroundSurfaceManager>())
    {
        const NiColorA& debug = GROUNDSURFACEMANAGER()->debugLayerColor;
        m_debugAreaLayer->SetColor(debug.r, debug.g, debug.b);
    }
}

bool CFocusSystemImpl::RestoreGraphics()
{
    bool restored = true;
    if (m_arrow && m_arrow->root && SingletonExists<CShaderSystem>())
    {
        m_arrow->SelectShaderVariant(SHADERSYSTEM(), m_arrowVariant ? SHADERVARIANT_ShadowMap : SHADERVARIANT_Plain,
                                     false);
    }
    if (m_focusLayer)
    {
        // The call stands on the left of the && so that it runs whatever restored holds. A missing
        // focus layer counts as success.
        restored = m_focusLayer->RestoreAfterReset() && restored;
    }
    return restored;
}

void CFocusSystemImpl::ReleaseGraphics()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Must come before the name is cleared, because the unload looks the resource up by
    // m_focusTextureName.
    ReleaseFocusTexture();
    m_focusTextureName.clear();
    m_layerSubdivision = 0;
    m_areaLayer.reset();
    m_mainAreaLayer.reset();
    m_debugAreaLayer.reset();
    m_arrow = nullptr;
    m_focusLayer = nullptr;
}

// An id that stands in several lists is counted once per list: three ids in the main list and two
// in the second add 20 bytes. The arrow and the focus texture are not included.
std::int32_t CFocusSystemImpl::GetMemoryUsage() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::int64_t bytes = sizeof(CFocusSystemImpl);
    bytes += 4 * static_cast<std::int64_t>(m_mainList.size() + m_secondList.size());
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        bytes += 4 * static_cast<std::int64_t>(list.size());
    }
    if (m_focusLayer)
    {
        bytes += m_focusLayer->GetGeometryBytes();
    }
    for (const TerrainAreaLayer* layer : {m_areaLayer.get(), m_mainAreaLayer.get(), m_debugAreaLayer.get()})
    {
        if (layer)
        {
            bytes += layer->GetGeometryBytes() + 20 * static_cast<std::int64_t>(layer->GetShapes().size()) +
                     4 * static_cast<std::int64_t>(layer->GetCells().size());
        }
    }
    // The sum is kept in 64 bits and capped at the largest 32-bit signed value, so a huge total
    // cannot turn negative.
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 0x7FFFFFFF));
}

// ---- Focus lists ----

void CFocusSystemImpl::AddFocusObject(std::uint32_t id, std::uint32_t flags, std::uint32_t areaIndex)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (id == 0)
    {
        return;
    }
    if ((flags & kMainList) != 0)
    {
        if (FocusListHolds(m_mainList, id))
        {
            // Leaves the whole call, not just this list. With kMainList | kSecondList and an id
            // already in the main list, the second list is not touched.
            return;
        }
        m_mainList.push_back(id);
    }
    if ((flags & kSecondList) != 0)
    {
        if (FocusListHolds(m_secondList, id))
        {
            return;
        }
        m_secondList.push_back(id);
    }
    if ((flags & kAreaList) != 0)
    {
        // A bad index is rejected only here, after the main and second lists may already have
        // taken the id.
        if (areaIndex >= kAreaListCount || FocusListHolds(m_areaLists[areaIndex], id))
        {
            return;
        }
        // The id is removed from the area lists before it is appended, which keeps it in one list
        // at most. An id in list 0 added with index 2 leaves list 0 and goes to the end of list 2;
        // the others keep their order.
        for (std::uint32_t i = 0; i < kAreaListCount; ++i)
        {
            std::vector<std::uint32_t>& list = m_areaLists[i];
            list.erase(std::remove(list.begin(), list.end(), id), list.end());
        }
        m_areaLists[areaIndex].push_back(id);
    }
}

void CFocusSystemImpl::AddFocusObjects(const std::vector<std::uint32_t>& ids, std::uint32_t flags,
                                       std::uint32_t areaIndex)
{
    // Held across the whole batch so that a draw sees the lists either before or after it, not
    // halfway. AddFocusObject takes the same recursive lock again.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const std::uint32_t id : ids)
    {
        AddFocusObject(id, flags, areaIndex);
    }
}

void CFocusSystemImpl::ClearFocus()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_mainList.clear();
    m_secondList.clear();
    for (std::vector<std::uint32_t>& list : m_areaLists)
    {
        list.clear();
    }
    // The empty name takes the clearing path, which also unloads the texture if this system loaded
    // it.
    SetFocusTexture(std::wstring(), true);
    m_selectionColor = m_savedSelectionColor;
}

std::uint32_t CFocusSystemImpl::GetFirstFocusObject() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_mainList.empty())
    {
        return m_mainList.front();
    }
    if (!m_secondList.empty())
    {
        return m_secondList.front();
    }
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        if (!list.empty())
        {
            return list.front();
        }
    }
    // Unambiguous as "nothing focused", since AddFocusObject refuses id 0.
    return 0;
}

bool CFocusSystemImpl::HasAreaObjects() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return std::any_of(m_areaLists.begin(), m_areaLists.end(),
                       [](const std::vector<std::uint32_t>& list) { return !list.empty(); });
}

// Adds to whatever out already holds. The set drops repeats, so a main list of 5, 7 and a second
// list of 7 give 5 and 7.
void CFocusSystemImpl::CollectFocusObjects(std::set<std::uint32_t>& out) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    out.insert(m_mainList.begin(), m_mainList.end());
    out.insert(m_secondList.begin(), m_secondList.end());
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        out.insert(list.begin(), list.end());
    }
}

// ---- Focus texture and cell ----

void CFocusSystemImpl::ReleaseFocusTexture()
{
    // Unloads only what SetFocusTexture loaded itself; an entry that was already loaded is left
    // alone. The caller must hold the lock and must not have changed m_focusTextureName yet.
    if (m_textureHeld && SingletonExists<GraphicData>())
    {
        GRAPHICDATA()->UnloadResource(m_focusTextureName, m_focusTextureFolder, true);
    }
    m_textureHeld = false;
}

void CFocusSystemImpl::SetFocusTexture(const std::wstring& name, bool rectangular)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_focusLayer)
    {
        return;
    }
    if (name.empty())
    {
        ReleaseFocusTexture();
        m_focusTextureName.clear();
        m_focusLayer->ClearTexture();
        return;
    }
    std::wstring full = name;
    // "mselected" becomes "mselected_q", while a name that already ends in "_q" is kept, so the
    // suffix is not doubled.
    if (rectangular && !full.ends_with(L"_q"))
    {
        full += L"_q";
    }
    if (full == m_focusTextureName)
    {
        return;
    }
    // The texture shown before is given back: only one focus texture is held at a time.
    ReleaseFocusTexture();
    m_rectangular = rectangular;
    // Recorded before the load is tried, so that after a failure the comparison above stops the
    // next call with the same name.
    m_focusTextureName = full;
    if (!SingletonExists<GraphicData>())
    {
        return;
    }
    GraphicData* data = GRAPHICDATA();
    if (!data->IsResourceLoaded(full, m_focusTextureFolder, true))
    {
        if (!data->LoadResource(full, m_focusTextureFolder, true))
        {
            LogDebugFormat(LOGSOURCE(), L"SetFocusTexture (#/#) failed", full, m_focusTextureFolder);
            return;
        }
        m_textureHeld = true;
    }
    if (GraphicDataEntry* entry = data->FindTextureEntry(full, m_focusTextureFolder))
    {
        if (entry->texture)
        {
            m_focusLayer->SetTexture(entry->texture);
        }
        else
        {
            m_focusLayer->ClearTexture();
        }
        // RenderFocusLayer skips a dirty layer, so the layer is not drawn with the new texture
        // until the flag has been cleared.
        m_focusLayer->layerDirty = true;
    }
}

void CFocusSystemImpl::SelectCell(std::int32_t cell)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (cell < 0)
    {
        ClearSelectedCell();
        return;
    }
    if (SingletonExists<TerrainImpl>())
    {
        TerrainImpl* terrain = TERRAIN();
        // Half extents: a cell size of 200 gives 100 to each side of the grid point, a rectangle
        // one cell wide.
        const float half = terrain->GetCellSize() * 0.5f;
        m_selectionCentre = terrain->GetGridPointPosition(cell);
        m_selectionHalfX = half;
        m_selectionHalfY = half;
    }
    SetFocusTexture(L"mselected", true);
    m_cellSelected = true;
}

void CFocusSystemImpl::ClearSelectedCell()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Without a selected cell the call does nothing, so it cannot wipe a focus texture that was
    // set for another purpose.
    if (m_cellSelected)
    {
        m_cellSelected = false;
        SetFocusTexture(std::wstring(), true);
    }
}

void CFocusSystemImpl::AttachAreaEffects(NiNode* terrainRoot)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Stores the argument, not the fallback found below. A null stays null, so the next
    // CreateLayers asks the ground viewer for its current root again.
    m_terrainRoot = terrainRoot;
    NiNode* root = terrainRoot;
    if (!root && SingletonExists<GroundViewer>())
    {
        root = GROUNDVIEWER()->GetRoot();
    }
    if (m_focusLayer)
    {
        m_focusLayer->SetTerrainRoot(root);
    }
    for (TerrainAreaLayer* layer : {m_areaLayer.get(), m_mainAreaLayer.get(), m_debugAreaLayer.get()})
    {
        if (layer)
        {
            layer->SetTerrainRoot(root);
            // The patches are copied from terrain triangles, so those taken from the former root
            // no longer apply.
            layer->RequireRefill();
        }
    }
}
