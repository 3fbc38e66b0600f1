/*
 * Keeps a live preview of path tiles while a list of cells changes, then commits or cancels it.
 * BuildWays filters the cells and CreateWayTiles brings the preview in line with them, hiding
 * covered tiles first and passing each newly placed tile through UpdateWayTile, which picks shape,
 * turn and height from the cell's corner heights. Three containers carry the state between calls:
 * tiles on show by cell, a pool of idle ones, and the covered tiles with their former visibility.
 * RemoveWays or DeleteWays ends the preview and empties all three; Initialize has to run first,
 * since new tiles are created only from the definitions it gathers.
 */
#include "game/location/WayObjectSystem.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

namespace
{

bool IsInvisible(const GameObjectPtr& object)
{
    return object->TestBool(INVISIBLE);
}

// Writes the flag in place when the object has it and adds the variable otherwise, so an object
// without one can be hidden too.
void SetInvisible(const GameObjectPtr& object, bool invisible)
{
    if (object->HasBool(INVISIBLE))
    {
        *object->BoolAt(INVISIBLE) = invisible;
    }
    else
    {
        object->AddBool("invisible", invisible);
    }
}

// An object without the variable yields an empty string, so reading the state needs no check by
// the caller.
std::string MorphState(const GameObjectPtr& object)
{
    return object->HasString(MORPHSTATE) ? *object->StringAt(MORPHSTATE) : std::string();
}

// Empty handles are passed over, because a preview cell keeps an entry even when no tile could be
// made for it. recordUndo decides whether the destruction can be undone.
void DestroyTile(const GameObjectPtr& tile, bool recordUndo)
{
    if (tile)
    {
        AppGameObject::DestroyObject(tile->GetId(), false, false, recordUndo);
    }
}

// A cell whose ground is rock (the four rock sides or the single rock surface) shows no tile.
bool IsTilelessCell(std::int32_t cell)
{
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    // A cell outside the grid counts as not rock here; ClassifySlope rejects it afterwards.
    if (cell < 0 || cell >= n * n || !SingletonExists<GroundSurfaceManager>())
    {
        return false;
    }
    const std::int32_t surface = terrain->GetGroundGrid().GetSurfaceData(cell).baseSurface;
    return surface >= 0 && GROUNDSURFACEMANAGER()->IsRockSurface(static_cast<std::uint32_t>(surface));
}
} // namespace

std::string GetWayTileKindName(WayTileKind kind)
{
    // A negative value becomes a very large index in the unsigned cast, so the one comparison
    // covers both ends of the range.
    const auto index = static_cast<std::size_t>(kind);
    return index < WayTileKindNames.size() ? WayTileKindNames[index] : "";
}

WayObjectSystem* WAYOBJECTSYSTEM()
{
    return AccessSingleton<WayObjectSystem>();
}

WayObjectSystem::~WayObjectSystem()
{
    ReleaseSingleton(this);
}

bool WayObjectSystem::Initialize()
{
    m_definitions.clear();
    std::vector<std::wstring> prefixes;
    if (DataObjectExists(L"buildsystem", L"."))
    {
        const DataObjectRef settings(L"buildsystem", L".");
        if (settings && settings->HasStringListByName("wayobjectfolderlist"))
        {
            for (const std::string& entry : *settings->StringListAtByName("wayobjectfolderlist"))
            {
                prefixes.push_back(ToWide(entry));
            }
        }
    }
    if (prefixes.empty())
    {
        // No prefixes means no definitions but still success: the start goes on, and
        // CreateWayTiles then creates no new tiles.
        return true;
    }
    DataImpl* store = DATA();
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    for (const std::wstring& folder : folders)
    {
        // An empty prefix is skipped because every folder name starts with it, which would list
        // the whole store.
        const bool listed = std::any_of(prefixes.begin(), prefixes.end(),
                                        [&folder](const std::wstring& prefix)
                                        { return !prefix.empty() && folder.starts_with(prefix); });
        if (!listed)
        {
            continue;
        }
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::wstring name = store->GetObjectName(i, folder);
            const DataObjectRef definition(name, folder);
            if (definition && definition->HasBoolByName("waytileobject") && *definition->BoolAtByName("waytileobject"))
            {
                // Definitions are keyed by name alone and emplace keeps the first. The set hands
                // out folders in sorted order, so of two equal names the one in the folder sorted
                // first wins.
                m_definitions.emplace(name, folder);
            }
        }
    }
    return true;
}

// Without a way object the present preview and the covered tiles stay as they are.
void WayObjectSystem::BuildWays(const GameObjectPtr& wayObject, const std::vector<std::int32_t>& cells)
{
    if (!wayObject)
    {
        return;
    }
    const std::int32_t n = TERRAIN()->GetNumGridPoints();
    std::vector<std::int32_t> inner;
    inner.reserve(cells.size());
    for (std::int32_t cell : cells)
    {
        // A tile needs the corners to its right and below. With n = 4, cells 3, 7 and 11 (last
        // column) and 12 to 15 (last row) drop out, and 16 fails too since 16 / 4 = 4. The n > 1
        // test comes first and also keeps the modulo from dividing by zero.
        if (n > 1 && cell >= 0 && cell % n != n - 1 && cell / n < n - 1)
        {
            inner.push_back(cell);
        }
    }
    CreateWayTiles(wayObject, inner);
}

void WayObjectSystem::CreateWayTiles(const GameObjectPtr& wayObject, const std::vector<std::int32_t>& cells)
{
    // Must run before new tiles are placed: it searches the cells for way tiles and would
    // otherwise take a fresh preview tile for an earlier one.
    HideReplacedTiles(cells);
    if (!wayObject || !wayObject->HasStringList(WAYTILEOBJECTLIST) ||
        wayObject->StringListAt(WAYTILEOBJECTLIST)->empty())
    {
        return;
    }
    const std::vector<std::string>& names = *wayObject->StringListAt(WAYTILEOBJECTLIST);
    // Mark and sweep: all marks are cleared, the cells of the new path set theirs again, and the
    // last loop moves the unmarked tiles to the pool.
    for (auto& [cell, entry] : m_tiles)
    {
        entry.used = false;
    }
    TerrainImpl* terrain = TERRAIN();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (std::int32_t cell : cells)
    {
        const auto found = m_tiles.find(cell);
        if (found != m_tiles.end())
        {
            // A cell already in the preview keeps its tile untouched. A cell listed twice also
            // ends here the second time, so it gets one tile.
            found->second.used = true;
            continue;
        }
        const NiPoint3 position = terrain->GetGridPointPosition(cell);
        GameObjectPtr tile;
        if (!m_pool.empty())
        {
            tile = m_pool.front();
            m_pool.pop_front();
            AppGameObject::Activate(tile, true);
        }
        else
        {
            // The bound is inclusive, so three names give an index from 0 to 2. A name missing
            // from m_definitions leaves the handle empty.
            const std::uint32_t k = MTRAND()->RandomInt(static_cast<std::uint32_t>(names.size() - 1));
            const auto definition = m_definitions.find(ToWide(names[k]));
            if (definition != m_definitions.end())
            {
                AppGameObject::CreateObject(tile, definition->first, definition->second, position, 0.0f, true, 0, 0, 0);
            }
        }
        if (tile)
        {
            // A pooled tile still stands where it was last used. It is moved before the update
            // because GetTileKind checks the tile's own TRANSLATION against the terrain size.
            collision->SetObjectTranslation(tile, position);
            UpdateWayTile(cell, tile);
        }
        // Stored even with an empty handle, so a failed cell is not tried again for as long as it
        // stays in the path.
        m_tiles.emplace(cell, TileEntry{tile, true});
    }
    for (auto it = m_tiles.begin(); it != m_tiles.end();)
    {
        if (it->second.used)
        {
            ++it;
            continue;
        }
        if (const GameObjectPtr& tile = it->second.tile)
        {
            // The pool takes its handle before the entry is erased. As this loop runs last, a tile
            // that leaves the path now can be reused from the next call on.
            m_pool.push_back(tile);
            SetInvisible(tile, true);
            AppGameObject::Deactivate(tile, true);
        }
        it = m_tiles.erase(it);
    }
}

// Marks work as in CreateWayTiles: entries whose cell is no longer listed get their tile's former
// visibility back and are erased.
void WayObjectSystem::HideReplacedTiles(const std::vector<std::int32_t>& cells)
{
    for (auto& [cell, entry] : m_replaced)
    {
        entry.marked = false;
    }
    CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::int32_t cell : cells)
    {
        const auto found = m_replaced.find(cell);
        if (found != m_replaced.end())
        {
            found->second.marked = true;
            continue;
        }
        // The way tile found in such a cell could be the preview's own, which must not be recorded
        // as covered.
        if (m_tiles.count(cell) != 0)
        {
            continue;
        }
        ReplacedEntry entry;
        entry.marked = true;
        for (std::uint32_t id : partition->GetObjectsInCell(cell))
        {
            const GameObjectPtr object = manager->ObjectOrNull(id);
            if (object && object->TestBool(WAYTILEOBJECT))
            {
                entry.tile = object;
                // The flag is saved before the loop below hides the tile, so a tile that was
                // hidden already is not shown by a cancel.
                entry.invisible = IsInvisible(object);
                break;
            }
        }
        // Cells without an earlier tile get an entry as well, which spares them the search on the
        // next call.
        m_replaced.emplace(cell, entry);
    }
    for (auto it = m_replaced.begin(); it != m_replaced.end();)
    {
        ReplacedEntry& entry = it->second;
        if (entry.tile)
        {
            SetInvisible(entry.tile, entry.marked ? true : entry.invisible);
        }
        it = entry.marked ? std::next(it) : m_replaced.erase(it);
    }
}

void WayObjectSystem::UpdateWayTile(std::int32_t cell, const GameObjectPtr& tile)
{
    if (!tile)
    {
        return;
    }
    float angle = 0.0f;
    const WayTileKind kind = GetTileKind(cell, tile, angle);
    // An unsupported kind hides the tile and leaves its shape and placement alone; a later update
    // can show it again when the ground suits it.
    if (!SupportsTileKind(kind, tile))
    {
        SetInvisible(tile, true);
        return;
    }
    SetInvisible(tile, false);
    const std::string name = GetWayTileKindName(kind);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // ClassifySlope draws a new random turn for flat ground on each call. A tile that is already
    // flat keeps its turn, so repeated updates don't make it spin.
    if ((kind != WayTileKind::Flat || MorphState(tile) != "flat") && tile->HasVec3(ROTATION))
    {
        collision->SetObjectRotation(tile, angle);
    }
    TerrainImpl* terrain = TERRAIN();
    NiPoint3 position = terrain->GetGridPointPosition(cell);
    float tiltX = 0.0f;
    float tiltY = 0.0f;
    const float halfPi = std::numbers::pi_v<float> / 2.0f;
    if (kind == WayTileKind::Flat)
    {
        // The stand height's pitch and roll become the tile's y and x tilt.
        position.z = collision->GetStandHeight(tile, tiltY, tiltX);
    }
    else if ((kind == WayTileKind::Slope && (angle == std::numbers::pi_v<float> || angle == halfPi)) ||
             (kind == WayTileKind::EdgeOuter && angle == std::numbers::pi_v<float>) ||
             (kind == WayTileKind::EdgeInner && angle != halfPi))
    {
        position.z -= terrain->GetPlateauStepHeight();
    }
    if (tile->HasVec3(ROTATION))
    {
        // For kinds other than flat both tilts are 0, which clears a tilt left from when the tile
        // lay flat.
        tile->Vec3At(ROTATION)->x = tiltX;
        tile->Vec3At(ROTATION)->y = tiltY;
    }
    collision->SetObjectTranslation(tile, position);
    // The graphic is rebuilt only when the shape changes. An object already in the graphic system
    // is removed and added again so that it is shown with the new state.
    if (MorphState(tile) != name && tile->HasString(MORPHSTATE))
    {
        *tile->StringAt(MORPHSTATE) = name;
        AppGameObject::PrepareGraphic(tile);
        GraphicSystemImpl* graphics = GRAPHICSYSTEM();
        if (graphics->HasObject(tile))
        {
            graphics->RemoveObject(tile->GetId());
            graphics->AddObject(tile);
        }
    }
}

WayTileKind WayObjectSystem::GetTileKind(std::int32_t cell, const GameObjectPtr& tile, float& angle)
{
    angle = 0.0f;
    const float side = TERRAIN()->GetTerrainSize();
    const NiPoint3 at = tile && tile->HasVec3(TRANSLATION) ? *tile->Vec3At(TRANSLATION) : NiPoint3();
    // Written as a negated "inside" test so that a position that is not a number also gives None.
    if (!(at.x < side && at.y < side) || IsTilelessCell(cell))
    {
        return WayTileKind::None;
    }
    return ClassifySlope(cell, angle);
}

WayTileKind WayObjectSystem::ClassifySlope(std::int32_t cell, float& angle)
{
    angle = 0.0f;
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    if (n < 2 || cell < 0 || cell % n == n - 1 || cell / n >= n - 1)
    {
        return WayTileKind::None;
    }
    const float h0 = terrain->GetGridPointHeight(cell);
    const float hR = terrain->GetGridPointHeight(cell + 1);
    const float hD = terrain->GetGridPointHeight(cell + n);
    const float hRD = terrain->GetGridPointHeight(cell + n + 1);
    const std::array<float, 4> heights = {h0, hR, hD, hRD};
    if (!std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); }))
    {
        return WayTileKind::None;
    }
    const float low = *std::min_element(heights.begin(), heights.end());
    const float high = *std::max_element(heights.begin(), heights.end());
    const float e = kLevelEpsilon;
    // Level ground is tested first because it would pass the slope tests below as well. Heights of
    // 0, 0.04, 0 and 0.03 spread by 0.04 and count as flat.
    if (std::fabs(high - low) <= e)
    {
        // k = 4 is a full turn too: 0 comes twice as often as each other quarter.
        angle = static_cast<float>(MTRAND()->RandomInt(4)) * std::numbers::pi_v<float> / 2.0f;
        return WayTileKind::Flat;
    }
    // Each row is level in itself, so the ground rises or falls from one row to the next. Heights
    // h0, hR, hD, hRD of 0, 0, 1, 1 give three quarters of a turn; 1, 1, 0, 0 give one quarter.
    if (std::fabs(h0 - hR) <= e && std::fabs(hD - hRD) <= e)
    {
        angle = hD > h0 ? 3.0f * std::numbers::pi_v<float> / 2.0f : std::numbers::pi_v<float> / 2.0f;
        return WayTileKind::Slope;
    }
    // Each column is level in itself: 1, 0, 1, 0 gives half a turn and 0, 1, 0, 1 gives 0.
    if (std::fabs(h0 - hD) <= e && std::fabs(hR - hRD) <= e)
    {
        angle = h0 > hR ? std::numbers::pi_v<float> : 0.0f;
        return WayTileKind::Slope;
    }
    const auto countNear = [&heights, e](float level)
    { return std::count_if(heights.begin(), heights.end(), [&](float h) { return std::fabs(h - level) <= e; }); };
    // Three low corners and one raised. With 0, 0, 1, 0 the threshold is 0.05 and only hD exceeds
    // it, giving three quarters of a turn; hR is the case left over at the end.
    if (countNear(low) == 3)
    {
        const float t = low + e;
        angle = h0 > t ? std::numbers::pi_v<float>
                       : (hD > t ? 3.0f * std::numbers::pi_v<float> / 2.0f
                                 : (hRD > t ? 0.0f : std::numbers::pi_v<float> / 2.0f));
        return WayTileKind::EdgeOuter;
    }
    // Three high corners and one lowered. With 2, 2, 2, 1 the threshold is 1.5 and only hRD lies
    // below it, giving three quarters of a turn.
    if (countNear(high) == 3)
    {
        const float t = high - kInnerEdgeDrop;
        angle = h0 < t
                    ? std::numbers::pi_v<float> / 2.0f
                    : (hD < t ? std::numbers::pi_v<float> : (hRD < t ? 3.0f * std::numbers::pi_v<float> / 2.0f : 0.0f));
        return WayTileKind::EdgeInner;
    }
    // What remains fits no tile shape, such as two raised corners on a diagonal (1, 0, 0, 1);
    // UpdateWayTile hides the tile there.
    return WayTileKind::None;
}

bool WayObjectSystem::SupportsTileKind(WayTileKind kind, const GameObjectPtr& tile)
{
    if (!tile || !tile->HasStringList(GRAPHICARRAY))
    {
        return kind == WayTileKind::Flat;
    }
    // Once the list exists, flat ground has to be named in it like the other kinds.
    const std::vector<std::string>& states = *tile->StringListAt(GRAPHICARRAY);
    return kind != WayTileKind::None &&
           std::find(states.begin(), states.end(), GetWayTileKindName(kind)) != states.end();
}

void WayObjectSystem::RemoveWays()
{
    CUndoSystemImpl* undo = UNDOSYSTEM();
    for (const auto& [cell, entry] : m_tiles)
    {
        if (entry.tile)
        {
            // The tile is only recorded; clearing the map afterwards drops the handles and leaves
            // the objects in the world.
            undo->RecordCreatedObject(entry.tile, false, false);
        }
    }
    m_tiles.clear();
    for (const GameObjectPtr& tile : m_pool)
    {
        // Pooled tiles are not part of the committed path, so they go without an undo record.
        DestroyTile(tile, false);
    }
    m_pool.clear();
    for (auto& [cell, entry] : m_replaced)
    {
        if (entry.tile)
        {
            // The former visibility goes back before the destruction is recorded.
            SetInvisible(entry.tile, entry.invisible);
            // Recorded, so that undoing the commit brings the covered tile back with the cell's
            // old path.
            DestroyTile(entry.tile, true);
        }
    }
    m_replaced.clear();
}

// Nothing here is recorded for undo, as a cancelled preview leaves no lasting change. Covered
// tiles are kept and only get their saved visibility back, so one that was hidden before the drag
// stays hidden.
void WayObjectSystem::DeleteWays()
{
    for (const auto& [cell, entry] : m_tiles)
    {
        DestroyTile(entry.tile, false);
    }
    m_tiles.clear();
    for (const GameObjectPtr& tile : m_pool)
    {
        DestroyTile(tile, false);
    }
    m_pool.clear();
    for (auto& [cell, entry] : m_replaced)
    {
        if (entry.tile)
        {
            SetInvisible(entry.tile, entry.invisible);
        }
    }
    m_replaced.clear();
}
