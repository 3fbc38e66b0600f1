#pragma once
// What the candidate-list controllers share: the range setting "maxrange" (mesh units around the
// actor's influence position, 100 by default) and the rules of a list triple. A triple is three
// variables of an actor: the entries (object ids or cells), their ratings and a cursor. The
// entries before the cursor are rated and sorted by rating, highest first; those from the cursor
// on wait for their rating.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <vector>

class CollisionSystemImpl;

// The settings step of the list controllers ("interactorlist", "celllist", "needposition").
class ListRangeController : public AIController
{
public:
    // maxrange (float, default 100) and its square; true.
    bool ReadSettings() override;

    float GetMaxRange() const { return m_maxRange; }
    float GetMaxRangeSquared() const { return m_maxRangeSquared; }
    // For the tests and the benchmarks, as ReadSettings would set it.
    void SetMaxRange(float range);

    // A damaged saved game can hold the entries and the ratings of a list at different lengths:
    // the list is then read only as far as both go, and this says so once per controller.
    void ReportUnequalLengths(const GameObject& actor, KeyId list, std::size_t entries, std::size_t ratings);

private:
    float m_maxRange = 100.0f;
    float m_maxRangeSquared = 10000.0f;
    bool m_reportedUnequal = false;
};

// max(dx^2, dy^2) <= maxrange^2 between the actor's influence position and the other's POSITION;
// false for a missing object or position.
bool IsWithinMaxRange(const ListRangeController& controller, const GameObjectPtr& actor, const GameObjectPtr& other);

// Whether the actor's agent shape (COLLISIONTYPE) collides where it stands: the list updates then
// leave the actor alone.
bool IsStuckWhereItStands(const CollisionSystemImpl& collision, const GameObjectPtr& actor);

// cursor := 0 when it is not below the length of the list (an id list, or else a cell list).
void WrapListCursor(const GameObjectPtr& actor, KeyId list, KeyId cursor);

// The collision system's search area, path-search budget and path-query flag are process-wide:
// the list updates set them for one actor and give them back on every way out.
class ListSearchScope
{
public:
    // The area around the actor's influence position (half side trunc(radius)).
    ListSearchScope(CollisionSystemImpl& collision, float radius, const GameObjectPtr& actor);
    // Clears the area.
    ~ListSearchScope();
    ListSearchScope(const ListSearchScope&) = delete;
    ListSearchScope& operator=(const ListSearchScope&) = delete;

private:
    CollisionSystemImpl& m_collision;
};

class ListBudgetScope
{
public:
    ListBudgetScope(CollisionSystemImpl& collision, int budget);
    // Puts the budget it found back.
    ~ListBudgetScope();
    ListBudgetScope(const ListBudgetScope&) = delete;
    ListBudgetScope& operator=(const ListBudgetScope&) = delete;

private:
    CollisionSystemImpl& m_collision;
    int m_saved;
};

namespace candidate_lists
{
// A copy of an actor's need list, taken before its needs are worked through (the actor
// controller's answers may change the actor's variables): the usual few needs without allocating.
class NeedListCopy
{
public:
    explicit NeedListCopy(const std::vector<NeedCode>& needs);
    NeedListCopy(const NeedListCopy&) = delete;
    NeedListCopy& operator=(const NeedListCopy&) = delete;

    std::size_t size() const { return m_size; }
    NeedCode operator[](std::size_t index) const { return m_data[index]; }
    const NeedCode* begin() const { return m_data; }
    const NeedCode* end() const { return m_data + m_size; }

private:
    static constexpr std::size_t kInPlace = 16;
    NeedCode m_inPlace[kInPlace];
    std::vector<NeedCode> m_more;
    const NeedCode* m_data = nullptr;
    std::size_t m_size = 0;
};

// The three variables of one list of an actor; usable only when all three exist.
template <class Entry> struct Triple
{
    std::vector<Entry>* entries = nullptr;
    std::vector<float>* ratings = nullptr;
    std::uint32_t* cursor = nullptr;

    explicit operator bool() const { return entries && ratings && cursor; }
    // How far entries and ratings may be read in step.
    std::size_t Length() const { return entries->size() < ratings->size() ? entries->size() : ratings->size(); }
};

Triple<std::uint32_t> IdTriple(GameObject& actor, KeyId list, KeyId ratings, KeyId cursor);
Triple<std::int32_t> CellTriple(GameObject& actor, KeyId list, KeyId ratings, KeyId cursor);

// The triple as given; the controller is told when its entries and ratings differ in length.
template <class Entry>
Triple<Entry> Checked(ListRangeController& controller, const GameObject& actor, KeyId list, Triple<Entry> triple)
{
    if (triple && triple.entries->size() != triple.ratings->size())
    {
        controller.ReportUnequalLengths(actor, list, triple.entries->size(), triple.ratings->size());
    }
    return triple;
}

// Appends the entry with rating 0 (nothing when it is listed already). With `rateNext` a cursor
// past the end moves onto the new entry; otherwise a cursor at the old end moves past it (the
// entry counts as rated 0).
template <class Entry> void Add(const Triple<Entry>& triple, Entry entry, bool rateNext);
// Removes the entry from both vectors when the index is valid for both; the cursor is the
// caller's.
template <class Entry> bool Remove(const Triple<Entry>& triple, std::size_t index);
// Stores the rating of the entry at the cursor, moves it forward past every rated entry whose
// rating is not above it (a newly rated entry goes before equal ones) and advances the cursor.
template <class Entry> void StoreAtCursor(const Triple<Entry>& triple, float rating);

// The rating of a reachable candidate: the amount scaled down by the path length (3000 and more:
// the floor 0.01).
float RateByPathLength(float amount, float length);
// 1 - d^2 / radius^2 inside the radius, else 0.
float RateByDistance(std::int64_t squaredDistance, float radius);
// The squared distance of the two objects' POSITION x, y; -1 when either has none.
std::int64_t SquaredPositionDistance(GameObject& a, GameObject& b);
} // namespace candidate_lists
