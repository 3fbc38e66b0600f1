/*
 * Keeps two histories of editing steps and replays them in either direction. Between BeginStep and
 * EndStep the Record methods collect what an edit touches in the open step, which EndStep then
 * moves to the undo history. Undo and Redo both run Replay: it takes the newest step off one
 * history, applies its objects, heights, surfaces and bookings in that order, and puts a step with
 * the overwritten state on the other. While objects are replayed, m_Replaying makes recording
 * refuse, because the hooks set by AddUndoSystemHooks lead back into the same Record methods.
 */
#include "game/location/CUndoSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/WaySurfaces.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

namespace
{
constexpr std::int32_t kWaitCursor = 5;
constexpr std::int32_t kStandardCursor = 2;

} // namespace

CUndoSystemImpl* UNDOSYSTEM()
{
    return AccessSingleton<CUndoSystemImpl>();
}

CUndoSystemImpl::~CUndoSystemImpl()
{
    Clear();
    ReleaseSingleton(this);
}

bool CUndoSystemImpl::BeginStep()
{
    // Steps are not counted as nested: the first EndStep that finds something recorded closes the
    // step for everyone. A caller that gets false here should leave EndStep to the one that got
    // true.
    if (m_OpenStep)
    {
        return false;
    }
    m_OpenStep = std::make_unique<UndoStep>();
    return true;
}

bool CUndoSystemImpl::EndStep()
{
    // As an empty step stays open, the next BeginStep returns false and the next edit's records
    // land in this same step.
    if (!m_OpenStep || m_OpenStep->IsEmpty())
    {
        return false;
    }
    // The move leaves m_OpenStep null, which is what lets BeginStep open the next step.
    m_UndoSteps.push_back(std::move(m_OpenStep));
    // One step is added at a time, so dropping one is enough: the eleventh push pushes out the
    // first. Replay needs no such check, as it takes a step from one history for the one it adds
    // to the other and so keeps their sum, at most ten from here on.
    if (m_UndoSteps.size() > m_MaxSteps)
    {
        m_UndoSteps.pop_front();
    }
    // The redo steps hold values that fit the state before this edit; replayed now, they would
    // overwrite it with stale ones.
    m_RedoSteps.clear();
    return true;
}

bool CUndoSystemImpl::RecordCreatedObject(const GameObjectPtr& object, bool paid, bool withChildren)
{
    if (!CanRecord() || !object)
    {
        return false;
    }
    // The live object is kept, not a copy: ReplayObjects copies it at the moment of the undo, so a
    // redo brings back the state it had then.
    m_OpenStep->objects.push_back(UndoObjectEntry{object, UndoObjectEntry::kLive, paid});
    if (!withChildren)
    {
        return true;
    }
    std::vector<std::uint32_t> children;
    if (object->HasULongList(INVENTORYLIST))
    {
        children = *object->ULongListAt(INVENTORYLIST);
    }
    else
    {
        for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
        {
            if (object->HasULongList(list))
            {
                const std::vector<std::uint32_t>& ids = *object->ULongListAt(list);
                children.insert(children.end(), ids.begin(), ids.end());
            }
        }
    }
    // The recursion puts a parent before its descendants in the step. ReplayObjects walks the list
    // backwards and so reaches the descendants first.
    for (const std::uint32_t id : children)
    {
        if (const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            RecordCreatedObject(child, paid, withChildren);
        }
    }
    return true;
}

bool CUndoSystemImpl::RecordDestroyedObject(const GameObjectPtr& object, bool paid)
{
    if (!CanRecord() || !object)
    {
        return false;
    }
    // This copy is what returns to the game: on replay the same pointer is handed to the object
    // manager, and the inverse step lists it as live.
    m_OpenStep->objects.push_back(
        UndoObjectEntry{GameObjectPtr(new GameObject(*object)), UndoObjectEntry::kSnapshot, paid});
    return true;
}

bool CUndoSystemImpl::RecordHeights(const std::set<std::int32_t>& points)
{
    if (!CanRecord() || points.empty())
    {
        return false;
    }
    Grid<float>& heights = TERRAIN()->GetGroundGrid().Heights();
    for (std::int32_t point : points)
    {
        if (heights.Contains(point))
        {
            // emplace leaves an existing entry alone. A brush that passes a point at 0.2 and again
            // at 0.3 within one step keeps 0.2, the height from before the step.
            m_OpenStep->heights.emplace(point, heights[point]);
        }
    }
    return true;
}

bool CUndoSystemImpl::RecordSurfaces(const std::map<std::int32_t, UndoSurfaceEntry>& entries)
{
    if (!CanRecord() || entries.empty())
    {
        return false;
    }
    m_OpenStep->surfaces.insert(entries.begin(), entries.end());
    return true;
}

bool CUndoSystemImpl::RecordBooking(std::int32_t amount, const std::string& account)
{
    if (!CanRecord())
    {
        return false;
    }
    m_OpenStep->bookings.push_back(UndoBooking{amount, account, false});
    return true;
}

bool CUndoSystemImpl::Undo()
{
    return Replay(m_UndoSteps, m_RedoSteps, true);
}

bool CUndoSystemImpl::Redo()
{
    return Replay(m_RedoSteps, m_UndoSteps, false);
}

bool CUndoSystemImpl::Replay(std::deque<std::unique_ptr<UndoStep>>& from, std::deque<std::unique_ptr<UndoStep>>& to,
                             bool refund)
{
    if (from.empty())
    {
        return false;
    }
    CursorSystemImpl* cursor = SingletonExists<CursorSystemImpl>() ? CURSORSYSTEM() : nullptr;
    if (cursor)
    {
        cursor->SetCursor(kWaitCursor, false);
    }
    // The step is off its history before it is applied and lives until this function returns; from
    // then on just the inverse stands for the edit.
    std::unique_ptr<UndoStep> step = std::move(from.back());
    from.pop_back();
    auto inverse = std::make_unique<UndoStep>();
    ReplayObjects(*inverse, *step, refund);
    if (!step->heights.empty())
    {
        ReplayHeights(*step, *inverse);
    }
    if (!step->surfaces.empty())
    {
        ReplaySurfaces(*step, *inverse);
    }
    if (!step->bookings.empty())
    {
        ReplayBookings(*step, *inverse, refund);
    }
    to.push_back(std::move(inverse));
    if (cursor)
    {
        cursor->SetCursor(kStandardCursor, false);
    }
    return true;
}

void CUndoSystemImpl::ReplayObjects(UndoStep& target, const UndoStep& source, bool undo)
{
    m_Replaying = true;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    EcoSimImpl* economy = ECOSIM();
    // Every snapshot is back in the game, and every live object copied, before anything is
    // activated, linked or destroyed: links among the step's objects survive both ways.
    for (auto entry = source.objects.rbegin(); entry != source.objects.rend(); ++entry)
    {
        // The backward walk handles the step's last object first. The inverse is filled in that
        // order too, so its own backward replay runs through the objects in the original order
        // again.
        const GameObjectPtr& object = entry->object;
        if (entry->kind == UndoObjectEntry::kSnapshot)
        {
            target.objects.push_back(UndoObjectEntry{object, UndoObjectEntry::kLive, entry->paid});
            manager->AddObject(object);
            // The cell partition files it anew when it is activated.
            if (object->HasInt(CELL))
            {
                *object->IntAt(CELL) = -1;
            }
            if (entry->paid)
            {
                // PLANT is asked before ANIMAL, and what is neither is booked under
                // "construction".
                const char* account =
                    object->TestBool(PLANT) ? "plant" : (object->TestBool(ANIMAL) ? "animal" : "construction");
                economy->BookObjectPrice(object, account, true, undo);
            }
        }
        else
        {
            target.objects.push_back(
                UndoObjectEntry{GameObjectPtr(new GameObject(*object)), UndoObjectEntry::kSnapshot, entry->paid});
        }
    }
    for (auto entry = source.objects.rbegin(); entry != source.objects.rend(); ++entry)
    {
        const GameObjectPtr& object = entry->object;
        if (entry->kind == UndoObjectEntry::kSnapshot)
        {
            AppGameObject::Activate(object, false);
            // This must come before the linking below: it strips the ids of objects that are gone,
            // so LinkObjects gets just ids the manager knows.
            RestoreObjectLinks(object);
            if (object->HasULongList(LINKEDOBJECTS))
            {
                // A copy, so that the loop does not depend on the object's own list staying
                // unchanged while LinkObjects runs.
                const std::vector<std::uint32_t> linked = *object->ULongListAt(LINKEDOBJECTS);
                for (const std::uint32_t id : linked)
                {
                    LinkObjects(object->GetId(), id);
                }
            }
        }
        else
        {
            AppGameObject::DestroyObjectRecursive(object->GetId(), nullptr, nullptr, entry->paid, undo, true);
        }
    }
    m_Replaying = false;
}

void CUndoSystemImpl::RestoreObjectLinks(const GameObjectPtr& object)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    if (object->HasULongList(LINKEDOBJECTS))
    {
        std::vector<std::uint32_t>& linked = *object->ULongListAt(LINKEDOBJECTS);
        // The two lists run in parallel and are thinned by the same index: links 7, 8, 9 with
        // directions true, false, true become 7, 9 with true, true when 8 is gone. A direction
        // list shorter than the links is tolerated.
        std::vector<bool>* directions =
            object->HasBoolList(LINKEDDIRECTIONS) ? object->BoolListAt(LINKEDDIRECTIONS) : nullptr;
        std::vector<std::uint32_t> keptIds;
        std::vector<bool> keptDirections;
        for (std::size_t i = 0; i < linked.size(); ++i)
        {
            if (!manager->ObjectOrNull(linked[i]))
            {
                continue;
            }
            keptIds.push_back(linked[i]);
            if (directions && i < directions->size())
            {
                keptDirections.push_back((*directions)[i]);
            }
        }
        linked = std::move(keptIds);
        if (directions)
        {
            *directions = std::move(keptDirections);
        }
    }
    for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
    {
        if (!object->HasULongList(list))
        {
            continue;
        }
        for (const std::uint32_t id : *object->ULongListAt(list))
        {
            // Unlike the links above, the id of a missing child stays in the list; it is just
            // passed over.
            const GameObjectPtr child = manager->ObjectOrNull(id);
            if (!child)
            {
                continue;
            }
            if (child->HasULong(PARENTID))
            {
                *child->ULongAt(PARENTID) = object->GetId();
            }
            else
            {
                child->AddULong("parentid", object->GetId());
            }
        }
    }
}

void CUndoSystemImpl::AddIndexWithNeighbours(std::set<std::int32_t>& changed, std::int32_t index)
{
    APPTERRAIN()->AddCellAndNeighbours(changed, index);
}

void CUndoSystemImpl::ReplayHeights(const UndoStep& source, UndoStep& inverse)
{
    Grid<float>& heights = TERRAIN()->GetGroundGrid().Heights();
    AppTerrain* layer = APPTERRAIN();
    AppTerrain::CellSet changed;
    for (const auto& [point, height] : source.heights)
    {
        if (!heights.Contains(point))
        {
            continue; // recorded on a larger terrain
        }
        // The inverse has to read the current height before the next line overwrites it.
        inverse.heights.emplace(point, heights[point]);
        heights[point] = height;
        AddIndexWithNeighbours(changed, point);
    }
    if (!changed.empty())
    {
        layer->NotifyCellsChanged(changed, 1);
    }
}

void CUndoSystemImpl::ReplaySurfaces(const UndoStep& source, UndoStep& inverse)
{
    GroundGrid& ground = TERRAIN()->GetGroundGrid();
    EcoSimImpl* economy = ECOSIM();
    AppTerrain* layer = APPTERRAIN();
    AppTerrain::CellSet changed;
    for (const auto& [cell, entry] : source.surfaces)
    {
        if (!ground.Surfaces().Contains(cell))
        {
            continue;
        }
        SurfaceData& data = ground.Surfaces()[cell];
        // The account depends on the old and the new surface together, so both directions pick the
        // same one: way to grass and grass to way are "construction", grass to sand is "ground".
        const std::string account =
            IsWaySurface(data.baseSurface) || IsWaySurface(entry.baseSurface) ? "construction" : "ground";
        // Asked before anything is written: a cell that cannot be booked keeps its surface and
        // gets no inverse entry.
        if (economy->IsAccountBlocked(account))
        {
            break;
        }
        inverse.surfaces.emplace(cell, UndoSurfaceEntry{data.baseSurface, data.snow, entry.amount, false});
        economy->Transaction(account, entry.amount, 1.0f, !entry.creditOnReplay, true, false);
        data.baseSurface = entry.baseSurface;
        data.snow = entry.snow;
        AddIndexWithNeighbours(changed, cell);
    }
    if (!changed.empty())
    {
        layer->NotifyCellsChanged(changed, 4);
        layer->NotifyCellsChanged(changed, 0);
        layer->NotifyCellsChanged(changed, 5);
    }
}

void CUndoSystemImpl::ReplayBookings(const UndoStep& source, UndoStep& inverse, bool refund)
{
    EcoSimImpl* economy = ECOSIM();
    for (const UndoBooking& booking : source.bookings)
    {
        // A booking the blocked account refuses leaves no inverse either: the redo would charge
        // money the undo never gave back.
        if (economy->IsAccountBlocked(booking.account))
        {
            continue;
        }
        // The flipped flag sends the same amount back and forth: a recorded expense of 500 is
        // booked as income on undo and as an expense of 500 on redo.
        inverse.bookings.push_back(UndoBooking{booking.amount, booking.account, !booking.expenseOnReplay});
        economy->Transaction(booking.account, booking.amount, 1.0f, booking.expenseOnReplay, refund, false);
    }
}

void CUndoSystemImpl::Clear()
{
    // Without an open step CanRecord is false, so records are refused until the next BeginStep.
    m_OpenStep.reset();
    m_UndoSteps.clear();
    m_RedoSteps.clear();
}

void AddUndoSystemHooks(AppGameObjectHooks& hooks)
{
    hooks.recordDestroyedObject = [](const GameObjectPtr& object, bool paid)
    { return UNDOSYSTEM()->RecordDestroyedObject(object, paid); };
    // Objects that arrive through this hook are recorded as unpaid and without their children.
    // Code that wants the price booked back or the children included has to call
    // RecordCreatedObject itself.
    hooks.recordCreatedObject = [](const GameObjectPtr& object)
    { return UNDOSYSTEM()->RecordCreatedObject(object, false, false); };
}
