/*
 * Orders the rows of an object list by a value read from the game object behind each row. Each
 * comparator supplies a small reader; ObjectListCompare resolves both rows, runs the reader on
 * each object and hands the optional keys to ObjectListKeyLess, which alone applies the shared
 * direction. A reader gives either no key or a default such as 0 where a value is missing. Nothing
 * is cached, so each comparison resolves the objects and reads their values again.
 */
#include "game/screens/GuiObjectListSort.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/screens/GuiObjectListEntry.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <optional>
#include <string>

bool ObjectListSortDescending = false;

namespace
{
constexpr NeedCode kObjectListWorkNeed = 53;

// Present keys first, in the shared direction; missing keys after them, equal among themselves.
template <class Key> bool ObjectListKeyLess(const std::optional<Key>& a, const std::optional<Key>& b, bool reversed)
{
    if (!a || !b)
    {
        return a.has_value() && !b.has_value();
    }
    // Descending when exactly one of the flags is set. With the shared flag false and reversed
    // true, 30 comes before 10; with both true, 10 comes before 30.
    const bool descending = ObjectListSortDescending != reversed;
    // Descending swaps the operands instead of negating the result: equal keys must give false
    // both ways, while a negated less-than would put each of two equal rows before the other.
    return descending ? *b < *a : *a < *b;
}

// NaN compares false with every number, so it would count as equal to both 1 and 2 although 1 is
// less than 2, which breaks the ordering the sort needs. It becomes a missing key instead.
std::optional<float> ObjectListNumber(float value)
{
    return std::isnan(value) ? std::nullopt : std::optional<float>(value);
}

// The reader is called only with an object that resolved; a null row pointer counts as a row whose
// object is gone.
template <class Key, class Read>
bool ObjectListCompare(const GuiObjectListEntry* a, const GuiObjectListEntry* b, Read read, bool reversed = false)
{
    const GameObjectPtr first = a ? a->ResolveObject() : GameObjectPtr();
    const GameObjectPtr second = b ? b->ResolveObject() : GameObjectPtr();
    const std::optional<Key> keyA = first ? read(first) : std::nullopt;
    const std::optional<Key> keyB = second ? read(second) : std::nullopt;
    return ObjectListKeyLess(keyA, keyB, reversed);
}

std::int32_t ObjectListMaintenance(const GameObjectPtr& object)
{
    return ScreensHooks::Ask(&ScreensHooks::computeMaintenance, 0, object);
}
} // namespace

std::int64_t ObjectListProfit(const GameObjectPtr& object)
{
    // INCOMETOTAL alone picks the branch: with 5000 there and no MAINTENANCETOTAL the profit is
    // 5000, and INCOME is not looked at.
    if (const std::int64_t* income = object->HasInt64(INCOMETOTAL) ? object->Int64At(INCOMETOTAL) : nullptr)
    {
        const std::int64_t* spent = object->HasInt64(MAINTENANCETOTAL) ? object->Int64At(MAINTENANCETOTAL) : nullptr;
        return *income - (spent ? *spent : 0);
    }
    const std::int64_t income = object->HasLong(INCOME) ? *object->LongAt(INCOME) : 0;
    // MAINTENANCE only decides whether the computed figure counts; its stored value is not read.
    // INCOME 200 with a computed 50 gives 150.
    const std::int64_t maintenance = object->HasLong(MAINTENANCE) ? ObjectListMaintenance(object) : 0;
    return income - maintenance;
}

bool CompareByName(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    // A live object without a name has an empty key, not a missing one, so it comes first in
    // ascending order.
    return ObjectListCompare<std::wstring>(a, b,
                                           [](const GameObjectPtr& object)
                                           {
                                               return std::optional<std::wstring>(object->HasWString(OBJECTNAME)
                                                                                      ? *object->WStringAt(OBJECTNAME)
                                                                                      : std::wstring());
                                           });
}

bool CompareBySatisfaction(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<float>(
        a, b,
        [](const GameObjectPtr& object)
        { return object->HasFloat(SATISFACTION) ? ObjectListNumber(*object->FloatAt(SATISFACTION)) : std::nullopt; });
}

bool CompareBySaleValue(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<std::int32_t>(
        a, b,
        [](const GameObjectPtr& object)
        { return std::optional<std::int32_t>(ScreensHooks::Ask(&ScreensHooks::getSellValue, 0, object)); });
}

bool CompareByAttractiveness(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<float>(
        a, b,
        [](const GameObjectPtr& object)
        { return ObjectListNumber(ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, object)); });
}

bool CompareByAttractivenessLevel(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<std::uint32_t>(
        a, b,
        [](const GameObjectPtr& object)
        {
            return std::optional<std::uint32_t>(
                object->HasULong(ATTRACTIVENESSLEVEL) ? *object->ULongAt(ATTRACTIVENESSLEVEL) : 0u);
        });
}

bool CompareBySalary(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<std::int32_t>(
        a, b,
        [](const GameObjectPtr& object)
        { return std::optional<std::int32_t>(object->HasLong(SALARY) ? *object->LongAt(SALARY) : 0); });
}

bool CompareByProfit(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<std::int64_t>(
        a, b, [](const GameObjectPtr& object) { return std::optional<std::int64_t>(ObjectListProfit(object)); });
}

bool CompareByMaintenance(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<std::int32_t>(
        a, b, [](const GameObjectPtr& object) { return std::optional<std::int32_t>(ObjectListMaintenance(object)); },
        true);
}

bool CompareByWorkNeed(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    return ObjectListCompare<float>(a, b,
                                    [](const GameObjectPtr& object) -> std::optional<float>
                                    {
                                        const KeyId key = NeedCodes::GetKey(NeedKey::Need, kObjectListWorkNeed);
                                        // Key 0 is taken as no key for this need, and the object
                                        // is then not asked.
                                        if (key == 0 || !object->HasFloat(key))
                                        {
                                            return std::nullopt;
                                        }
                                        return ObjectListNumber(*object->FloatAt(key));
                                    });
}
