#pragma once
// What the fee verdicts and payments read of visitors, facilities and shops, with the defaults
// that stand for a missing variable (no variable is read without its test, so none is reported).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/economy/EconomyHooks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace verdict
{
// The item type registered under "folder\name"; false without the hook or for an unknown key.
inline bool FindItemType(const std::string& key, EconomyItemType& out)
{
    return FindEconomyItemType(key, out);
}

inline std::int32_t LongOr(GameObject& object, KeyId key, std::int32_t fallback)
{
    return object.HasLong(key) ? *object.LongAt(key) : fallback;
}

inline float FloatOr(GameObject& object, KeyId key, float fallback)
{
    return object.HasFloat(key) ? *object.FloatAt(key) : fallback;
}

// The visitor's attractiveness level: the stars a facility needs to please it (1 when missing).
inline std::uint32_t Level(GameObject& visitor)
{
    return visitor.HasULong(ATTRACTIVENESSLEVEL) ? *visitor.ULongAt(ATTRACTIVENESSLEVEL) : 1u;
}

inline const std::wstring& Name(GameObject& visitor)
{
    static const std::wstring kNone;
    return visitor.HasWString(OBJECTNAME) ? *visitor.WStringAt(OBJECTNAME) : kNone;
}

// Entry i of a list variable, or null when the object has no such list or it is too short.
template <class T>
const T* EntryAt(GameObject& object, KeyId key, std::size_t index, bool (GameObject::*has)(KeyId) const,
                 std::vector<T>* (GameObject::*at)(KeyId))
{
    if (!(object.*has)(key))
    {
        return nullptr;
    }
    const std::vector<T>& list = *(object.*at)(key);
    return index < list.size() ? &list[index] : nullptr;
}

inline const std::vector<std::string>* Items(GameObject& shop)
{
    return shop.HasStringList(PROVIDEITEMLIST) ? shop.StringListAt(PROVIDEITEMLIST) : nullptr;
}

inline bool IsOnSale(GameObject& shop, std::size_t index)
{
    if (!shop.HasBoolList(PROVIDEITEMOPENLIST))
    {
        return false;
    }
    const std::vector<bool>& open = *shop.BoolListAt(PROVIDEITEMOPENLIST);
    return index < open.size() && open[index];
}

inline const std::string& AccountType(GameObject& object)
{
    static const std::string kNone;
    return object.HasString(ACCOUNTTYPE) ? *object.StringAt(ACCOUNTTYPE) : kNone;
}

// value += amount, saturating at the 32-bit limits.
inline void AddSaturated(std::int32_t& value, std::int64_t amount)
{
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The same for a long variable of the object; nothing when the object lacks it.
inline void AddToLong(GameObject& object, KeyId key, std::int64_t amount)
{
    if (object.HasLong(key))
    {
        AddSaturated(*object.LongAt(key), amount);
    }
}
} // namespace verdict
