#pragma once
// The player's last ten editing steps: the objects a step placed and removed, the heights and
// surfaces it changed and the money it booked, taken back (undo) or done again (redo). Replaying a step records what it
// overwrites into an inverse step, which goes on the other history, so a step can go back and forth any number of
// times. The users say where a step begins and ends; everything recorded meanwhile belongs to it. Main thread only.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct UndoObjectEntry
{
    static constexpr std::uint8_t kLive = 0;     // the object exists in the game
    static constexpr std::uint8_t kSnapshot = 1; // a private copy of a destroyed object

    GameObjectPtr object;
    std::uint8_t kind = kLive;
    bool paid = false; // its price was booked; replaying books its value back
};

struct UndoSurfaceEntry
{
    std::int32_t baseSurface = 0;
    float snow = 0.0f;
    std::int32_t amount = 0;     // booked when the entry is replayed
    bool creditOnReplay = false; // income (true) or expense (false)
};

struct UndoBooking
{
    std::int32_t amount = 0;
    std::string account;
    bool expenseOnReplay = false;
};

struct UndoStep
{
    std::vector<UndoObjectEntry> objects;
    // Normalised heights (as the ground grid stores them) by grid point; the first record wins.
    std::map<std::int32_t, float> heights;
    std::map<std::int32_t, UndoSurfaceEntry> surfaces;
    std::vector<UndoBooking> bookings;

    bool IsEmpty() const { return objects.empty() && heights.empty() && surfaces.empty() && bookings.empty(); }
};

class CUndoSystemImpl
{
public:
    CUndoSystemImpl() = default;
    ~CUndoSystemImpl();
    CUndoSystemImpl(const CUndoSystemImpl&) = delete;
    CUndoSystemImpl& operator=(const CUndoSystemImpl&) = delete;

    // Opens a step; false while one is open (the open one then takes the new caller's records).
    bool BeginStep();
    // Puts the open step on the undo history (the oldest beyond ten goes) and empties the redo
    // history; false without an open step or for an empty one, which stays open.
    bool EndStep();

    // Recording: false, nothing recorded, without an open step or while a step replays.
    // An object the step placed; withChildren also records (with the same flags) the objects of
    // its INVENTORYLIST when it has one, else of its CHILDIDLIST, LIMBIDLIST and LAYERIDLIST.
    bool RecordCreatedObject(const GameObjectPtr& object, bool paid, bool withChildren);
    // A full copy, id included, of an object about to be destroyed.
    bool RecordDestroyedObject(const GameObjectPtr& object, bool paid);
    // The heights of the grid points before the caller changes them; false for an empty set.
    bool RecordHeights(const std::set<std::int32_t>& points);
    // Cells' values before a paint stroke with the price to give back; false for an empty map.
    bool RecordSurfaces(const std::map<std::int32_t, UndoSurfaceEntry>& entries);
    // Money booked as an expense for the step, given back on undo.
    bool RecordBooking(std::int32_t amount, const std::string& account);

    bool Undo();
    bool Redo();
    bool CanUndo() const { return !m_UndoSteps.empty(); }
    bool CanRedo() const { return !m_RedoSteps.empty(); }
    // Drops both histories and the open step (new and loaded locations, shutdown).
    void Clear();
    // A restored object forgets links to objects that are gone and is the parent of its
    // children, limbs and layers again.
    static void RestoreObjectLinks(const GameObjectPtr& object);

    std::uint32_t GetMaxSteps() const { return m_MaxSteps; }
    std::size_t GetUndoCount() const { return m_UndoSteps.size(); }
    std::size_t GetRedoCount() const { return m_RedoSteps.size(); }
    bool HasOpenStep() const { return m_OpenStep != nullptr; }

private:
    // Replays the newest step of `from` (refund: undo) and puts its inverse on `to`.
    bool Replay(std::deque<std::unique_ptr<UndoStep>>& from, std::deque<std::unique_ptr<UndoStep>>& to, bool refund);
    // undo: true for an undo (removals cost the sell value), false for a redo.
    void ReplayObjects(UndoStep& target, const UndoStep& source, bool undo);
    void ReplayHeights(const UndoStep& source, UndoStep& inverse);
    void ReplaySurfaces(const UndoStep& source, UndoStep& inverse);
    void ReplayBookings(const UndoStep& source, UndoStep& inverse, bool refund);
    bool CanRecord() const { return m_OpenStep && !m_Replaying; }
    // The grid point and its neighbours inside the terrain join the change set of a replay.
    static void AddIndexWithNeighbours(std::set<std::int32_t>& changed, std::int32_t index);

    // The most steps the undo history keeps.
    const std::uint32_t m_MaxSteps = 10;
    std::unique_ptr<UndoStep> m_OpenStep;
    std::deque<std::unique_ptr<UndoStep>> m_UndoSteps;
    std::deque<std::unique_ptr<UndoStep>> m_RedoSteps;
    bool m_Replaying = false;
};

CUndoSystemImpl* UNDOSYSTEM();

struct AppGameObjectHooks;
// The game object layer reports the objects it destroys to the undo system.
void AddUndoSystemHooks(AppGameObjectHooks& hooks);
