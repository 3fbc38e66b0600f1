/*
 * Maintains rated candidate lists that live in an actor's own variables: the entries, their
 * ratings and a cursor at the entry to rate next. IdTriple or CellTriple finds the three, Add
 * appends, StoreAtCursor sorts the entry under the cursor into the rated ones before it, and
 * WrapListCursor begins a new round. The rating functions turn a path length or a distance into
 * the number stored. The two scopes change the shared collision system for as long as they live.
 */
#include "game/ai/CandidateLists.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Path lengths from this on rate as far as a candidate can be.
constexpr float kFarPathLength = 3000.0f;
// Above the 0 that Add gives a new entry, so even the farthest candidate ranks before an unrated
// one.
constexpr float kFarthestRating = 0.01f;

// Widens char by char without decoding, so only plain ASCII names come out unchanged.
std::wstring WideKeyName(KeyId key)
{
    const std::string& name = KEYREGISTRY()->GetKeyName(key);
    return std::wstring(name.begin(), name.end());
}
} // namespace

bool ListRangeController::ReadSettings()
{
    float range = 100.0f;
    ReadSetting<VariableMap::Float>("maxrange", range);
    SetMaxRange(range);
    return true;
}

// Sets both fields together because IsWithinMaxRange compares squares; a change to one alone would
// leave the test at the old range.
void ListRangeController::SetMaxRange(float range)
{
    m_maxRange = range;
    m_maxRangeSquared = range * range;
}

void ListRangeController::ReportUnequalLengths(const GameObject& actor, KeyId list, std::size_t entries,
                                               std::size_t ratings)
{
    // One report per controller: after the first, mismatches of other actors and lists stay silent
    // too.
    if (m_reportedUnequal)
    {
        return;
    }
    m_reportedUnequal = true;
    LogErrorFormat(LOGSOURCE(), false, L"Object # list # holds # entries and # ratings; read as far as both go",
                   actor.GetId(), WideKeyName(list), static_cast<std::uint32_t>(entries),
                   static_cast<std::uint32_t>(ratings));
}

bool IsWithinMaxRange(const ListRangeController& controller, const GameObjectPtr& actor, const GameObjectPtr& other)
{
    if (!actor || !other)
    {
        return false;
    }
    const PathPosition* there = FindValue<VariableMap::Position>(*other, POSITION);
    if (!there)
    {
        return false;
    }
    const PathPosition here = GetInfluencePosition(actor);
    const double dx = static_cast<double>(there->x) - here.x;
    const double dy = static_cast<double>(there->y) - here.y;
    // The larger axis distance decides, so the area is a square and its edge counts as inside: a
    // range of 100 accepts an offset of (90, 90), about 127 away in a straight line.
    return std::max(dx * dx, dy * dy) <= static_cast<double>(controller.GetMaxRangeSquared());
}

bool IsStuckWhereItStands(const CollisionSystemImpl& collision, const GameObjectPtr& actor)
{
    const std::string* shape = actor ? FindValue<VariableMap::String>(*actor, COLLISIONTYPE) : nullptr;
    // An actor without a collision type is tested with an empty shape name; a null actor counts as
    // not stuck.
    return actor && collision.TestAgentCollisionHere(shape ? *shape : std::string(), actor, false);
}

// Sends a cursor at or past the end back to the front: with 5 entries 5 becomes 0 and 4 stays. The
// key may name an id list or a cell list; if the actor has neither, the length is 0 and the cursor
// always goes to 0.
void WrapListCursor(const GameObjectPtr& actor, KeyId list, KeyId cursor)
{
    if (!actor)
    {
        return;
    }
    std::uint32_t* position = FindValue<VariableMap::ULong>(*actor, cursor);
    if (!position)
    {
        return;
    }
    std::size_t length = 0;
    if (const auto* ids = FindValue<VariableMap::ULongList>(*actor, list))
    {
        length = ids->size();
    }
    else if (const auto* cells = FindValue<VariableMap::IntList>(*actor, list))
    {
        length = cells->size();
    }
    if (*position >= length)
    {
        *position = 0;
    }
}

ListSearchScope::ListSearchScope(CollisionSystemImpl& collision, float radius, const GameObjectPtr& actor)
    : m_collision(collision)
{
    // The radius loses its fraction, and one that is not finite becomes 0, the same radius the
    // destructor sets.
    m_collision.SetQueryBounds(std::isfinite(radius) ? std::trunc(radius) : 0.0f, GetInfluencePosition(actor));
}

ListSearchScope::~ListSearchScope()
{
    // Clears the area instead of restoring an earlier one, so a scope nested in another would end
    // the outer limit as well.
    m_collision.SetQueryBounds(0.0f, PathPosition{});
}

// The old budget is read before the body overwrites it, so nested scopes each put back what they
// found.
ListBudgetScope::ListBudgetScope(CollisionSystemImpl& collision, int budget)
    : m_collision(collision), m_saved(collision.QueryCallBack().budget)
{
    m_collision.QueryCallBack().budget = budget;
}

ListBudgetScope::~ListBudgetScope()
{
    m_collision.QueryCallBack().budget = m_saved;
}

namespace candidate_lists
{
// Short lists go into the member array and need no allocation, longer ones into the vector. m_data
// points into this very object, so a memberwise copy would still point at the storage of its
// source.
NeedListCopy::NeedListCopy(const std::vector<NeedCode>& needs) : m_size(needs.size())
{
    if (m_size <= kInPlace)
    {
        std::copy(needs.begin(), needs.end(), m_inPlace);
        m_data = m_inPlace;
        return;
    }
    m_more = needs;
    m_data = m_more.data();
}

// A triple is usable only whole, and each lookup walks the actor's table of that type to its end
// when the key is missing (most kinds lack most lists): the lookups stop at the first one missing.
template <VariableMap EntryMap, class Entry>
Triple<Entry> FindTriple(GameObject& actor, KeyId list, KeyId ratings, KeyId cursor)
{
    Triple<Entry> triple;
    triple.entries = FindValue<EntryMap>(actor, list);
    triple.ratings = triple.entries ? FindValue<VariableMap::FloatList>(actor, ratings) : nullptr;
    // Set only when the other two were found, so testing the cursor alone tells whether the triple
    // is whole. Add, Remove and StoreAtCursor dereference all three untested and need a whole one.
    triple.cursor = triple.ratings ? FindValue<VariableMap::ULong>(actor, cursor) : nullptr;
    return triple;
}

Triple<std::uint32_t> IdTriple(GameObject& actor, KeyId list, KeyId ratings, KeyId cursor)
{
    return FindTriple<VariableMap::ULongList, std::uint32_t>(actor, list, ratings, cursor);
}

Triple<std::int32_t> CellTriple(GameObject& actor, KeyId list, KeyId ratings, KeyId cursor)
{
    return FindTriple<VariableMap::IntList, std::int32_t>(actor, list, ratings, cursor);
}

template <class Entry> void Add(const Triple<Entry>& triple, Entry entry, bool rateNext)
{
    std::vector<Entry>& entries = *triple.entries;
    // An entry already in the list keeps its place and rating, and the cursor does not move.
    if (std::find(entries.begin(), entries.end(), entry) != entries.end())
    {
        return;
    }
    entries.push_back(entry);
    triple.ratings->push_back(0.0f);
    const auto length = static_cast<std::uint32_t>(entries.size());
    std::uint32_t& cursor = *triple.cursor;
    // With rateNext a cursor beyond the list is pulled back to the new entry: with now 4 entries,
    // 4 or more becomes 3. A smaller one stays and gets there in its round.
    if (rateNext)
    {
        if (cursor >= length)
        {
            cursor = length - 1;
        }
    }
    else if (cursor >= length - 1)
    {
        // A cursor at the old end (3, with now 4 entries) would point at the new entry; moving it
        // to 4 keeps a finished round finished until the cursor wraps.
        cursor = length;
    }
}

// Erases at the same index in both lists to keep them parallel. The cursor is not moved: after the
// removal of an entry before it, the same number names the entry one place further on.
template <class Entry> bool Remove(const Triple<Entry>& triple, std::size_t index)
{
    if (index >= triple.entries->size() || index >= triple.ratings->size())
    {
        return false;
    }
    triple.entries->erase(triple.entries->begin() + static_cast<std::ptrdiff_t>(index));
    triple.ratings->erase(triple.ratings->begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// One step of an insertion sort that keeps the entries before the cursor in falling order. With
// ratings 0.9, 0.5, 0.3, the cursor at 3 and a new rating of 0.6, two entries move down, the new
// one lands at 1 and the cursor goes to 4.
template <class Entry> void StoreAtCursor(const Triple<Entry>& triple, float rating)
{
    std::vector<Entry>& entries = *triple.entries;
    std::vector<float>& ratings = *triple.ratings;
    std::size_t at = *triple.cursor;
    if (at >= entries.size() || at >= ratings.size())
    {
        return;
    }
    const Entry entry = entries[at];
    // Because of the <= an entry is placed ahead of earlier ones with the same rating.
    while (at > 0 && ratings[at - 1] <= rating)
    {
        entries[at] = entries[at - 1];
        ratings[at] = ratings[at - 1];
        --at;
    }
    entries[at] = entry;
    ratings[at] = rating;
    ++*triple.cursor;
}

// The template bodies are only in this source, so the id and cell versions are instantiated here;
// a further entry type needs its own three lines.
template void Add(const Triple<std::uint32_t>&, std::uint32_t, bool);
template void Add(const Triple<std::int32_t>&, std::int32_t, bool);
template bool Remove(const Triple<std::uint32_t>&, std::size_t);
template bool Remove(const Triple<std::int32_t>&, std::size_t);
template void StoreAtCursor(const Triple<std::uint32_t>&, float);
template void StoreAtCursor(const Triple<std::int32_t>&, float);

float RateByPathLength(float amount, float length)
{
    // Falls in a straight line from amount to 0 at 3000: amount 0.8 and length 750 give 0.6. The
    // next line lifts 0, negative results and NaN to 0.01.
    const float rating = amount * (1.0f - std::min(length, kFarPathLength) / kFarPathLength);
    return rating <= 0.0f || std::isnan(rating) ? kFarthestRating : rating;
}

float RateByDistance(std::int64_t squaredDistance, float radius)
{
    const double limit = static_cast<double>(radius) * radius;
    // Rejects the -1 of a missing position. The negated comparison also catches a NaN radius, and
    // a radius of 0, which would divide by zero below.
    if (squaredDistance < 0 || !(static_cast<double>(squaredDistance) < limit))
    {
        return 0.0f;
    }
    // Falls with the square of the distance: 5 away in a radius of 10 gives 1 - 25 / 100 = 0.75.
    return static_cast<float>(1.0 - static_cast<double>(squaredDistance) / limit);
}

std::int64_t SquaredPositionDistance(GameObject& a, GameObject& b)
{
    const PathPosition* p = FindValue<VariableMap::Position>(a, POSITION);
    const PathPosition* q = FindValue<VariableMap::Position>(b, POSITION);
    if (!p || !q)
    {
        // A real squared distance is never negative, so -1 can stand for a missing position.
        return -1;
    }
    // Widened before the subtraction, so the difference and its square are computed in 64 bits.
    const std::int64_t dx = static_cast<std::int64_t>(p->x) - q->x;
    const std::int64_t dy = static_cast<std::int64_t>(p->y) - q->y;
    return dx * dx + dy * dy;
}
} // namespace candidate_lists
