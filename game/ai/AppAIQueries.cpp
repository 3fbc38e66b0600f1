// The AI queries about single objects: running cost, attractiveness in stars and trainable
// tricks. Facility keys in an object's lists name the types of the parameter tables.
#include "game/ai/AppAI.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/StaffSkills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float kMaxStars = 5.0f;
// Above every star count: no offer seen yet.
constexpr float kNoOffer = 6.0f;
// eat, drink, shopping, sweetie: the weakest of these offers rates a stand.
constexpr std::array<std::int32_t, 4> kConsumptionNeeds{36, 37, 42, 68};
// The need code of trick offset 0: GetTrainableNeeds adds offsets up to 24, so its codes end at
// 274.
constexpr std::int32_t kFirstTrick = 250;

// The integer part of v, taken as an unsigned 32-bit number, as a float: a negative value counts
// as very large. Values that are not finite never win.
float UnsignedIntegerPart(float value)
{
    if (!std::isfinite(value))
    {
        // With best at 0 or above, -1 loses the comparison in TakeIfLarger.
        return -1.0f;
    }
    const double whole = std::trunc(static_cast<double>(value));
    // A double outside the 64-bit range must not be cast, so it is clamped first; the cast to 32
    // bits then wraps. -1.5 becomes -1 and ends near 4.29e9, while -0.5 is cut to 0.
    const double clamped = std::clamp(whole, -9.0e18, 9.0e18);
    return static_cast<float>(static_cast<std::uint32_t>(static_cast<std::int64_t>(clamped)));
}

// v replaces best when its integer part is larger.
void TakeIfLarger(float value, float& best)
{
    // Only the new value is cut, best keeps its fraction: 3.9 does not replace 3.0 (3 > 3 fails),
    // but 4.0 replaces 3.9. On a tie the earlier value stays.
    if (UnsignedIntegerPart(value) > best)
    {
        best = value;
    }
}

// Caps first and then drops the fraction: 4.9 gives 4, 7.2 gives 5.
float Stars(float value)
{
    return std::trunc(std::min(value, kMaxStars));
}

// Cuts down to steps of a quarter: 3.9 * 4 is 15.6, cut to 15, which gives 3.75.
float QuarterStars(float value)
{
    return std::trunc(value * 4.0f) / 4.0f;
}

// An object's bool list allows index k: the list is there, long enough and true at k.
bool Allows(const GameObjectPtr& object, KeyId list, std::size_t index)
{
    if (!object->HasBoolList(list))
    {
        return false;
    }
    const std::vector<bool>& flags = *object->BoolListAt(list);
    return index < flags.size() && flags[index];
}

// Only the presence of the offer key as a float counts; its value is not read, so an offer of 0 is
// an offer too.
bool HasOffer(const GameObjectPtr& object, std::int32_t need)
{
    return object->HasFloat(NeedCodes::GetKey(NeedKey::Offer, static_cast<NeedCode>(need)));
}
} // namespace

// Adds the costs of the opened items and upgrades to the object's own. An object whose OPEN is
// false costs nothing at all, while one without OPEN is charged. Own cost 10 with items of 5 and
// 7, of which only the first is open, gives 15.
std::int32_t AppAI::ComputeMaintenance(GameObjectPtr object)
{
    if (!object)
    {
        return 0;
    }
    if (object->HasBool(OPEN) && !object->TestBool(OPEN))
    {
        return 0;
    }
    std::int32_t cost = object->HasLong(MAINTENANCE) ? *object->LongAt(MAINTENANCE) : 0;
    const auto addItems = [&](KeyId items, KeyId open)
    {
        if (!object->HasStringList(items))
        {
            return;
        }
        const std::vector<std::string>& keys = *object->StringListAt(items);
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            std::int32_t maintenance = 0;
            // The flag at index k belongs to the key at index k, so the two lists must stay in the
            // same order. A key the facility table lacks adds nothing.
            if (Allows(object, open, k) && GetMaintenance(keys[k], maintenance))
            {
                cost += maintenance;
            }
        }
    };
    addItems(PROVIDEITEMLIST, PROVIDEITEMOPENLIST);
    addItems(UPGRADELIST, UPGRADEOPENLIST);
    return cost;
}

// Keeps the best table attractiveness among the items that serve the need, then cuts it to whole
// stars. Items at 2.5 and 3.2 give 3: 2 > 0 takes the first, 3 > 2.5 takes the second. Without a
// matching item the result is 0.
float AppAI::BestOffer(const GameObjectPtr& object, std::int32_t need, bool availableOnly)
{
    if (!object || !object->HasStringList(PROVIDEITEMLIST))
    {
        return 0.0f;
    }
    // Every item counts for the best possible offer, but only while the object keeps the list
    // of available items at all.
    if (!availableOnly && !object->HasBoolList(PROVIDEITEMOPENLIST))
    {
        return 0.0f;
    }
    const std::vector<std::string>& items = *object->StringListAt(PROVIDEITEMLIST);
    float best = 0.0f;
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        if (availableOnly && !Allows(object, PROVIDEITEMOPENLIST, k))
        {
            continue;
        }
        std::int32_t offered = 0;
        float value = 0.0f;
        // The order matters: offered and value are used only after their lookups have found the
        // key.
        if (GetFacilityNeed(items[k], offered) && offered == need && GetAttractiveness(items[k], value))
        {
            TakeIfLarger(value, best);
        }
    }
    return Stars(best);
}

float AppAI::GetOfferAttractiveness(GameObjectPtr object, std::int32_t need)
{
    return BestOffer(object, need, true);
}

float AppAI::GetMaxOfferAttractiveness(GameObjectPtr object, std::int32_t need)
{
    return BestOffer(object, need, false);
}

// Lifts the caller's rating to the best opened upgrade and never looks at closed ones. An object
// without an upgrade list keeps the rating it came with, even 0.
void AppAI::ApplyBoughtUpgrades(const GameObjectPtr& object, float& attractiveness)
{
    if (!object->HasStringList(UPGRADELIST))
    {
        return;
    }
    if (object->HasBoolList(UPGRADEOPENLIST))
    {
        const std::vector<std::string>& upgrades = *object->StringListAt(UPGRADELIST);
        for (std::size_t k = 0; k < upgrades.size(); ++k)
        {
            float value = 0.0f;
            if (Allows(object, UPGRADEOPENLIST, k) && GetAttractiveness(upgrades[k], value))
            {
                TakeIfLarger(value, attractiveness);
            }
        }
    }
    // Also reached when the list of opened upgrades is missing. The object's own value is
    // dereferenced untested, so a caller must have checked HasFloat(ATTRACTIVENESS) first, as both
    // callers here do.
    if (attractiveness == 0.0f)
    {
        attractiveness = *object->FloatAt(ATTRACTIVENESS);
    }
}

// Takes every upgrade as if it were bought, for the highest rating within reach. The open list
// only has to exist, its flags are not read, and a rating of 0 gets no fallback as it does in
// ApplyBoughtUpgrades.
void AppAI::ApplyAllUpgrades(const GameObjectPtr& object, float& attractiveness)
{
    if (!object->HasStringList(UPGRADELIST) || !object->HasBoolList(UPGRADEOPENLIST))
    {
        return;
    }
    for (const std::string& upgrade : *object->StringListAt(UPGRADELIST))
    {
        float value = 0.0f;
        if (GetAttractiveness(upgrade, value))
        {
            TakeIfLarger(value, attractiveness);
        }
    }
}

// Staff rate by their skills. Other objects start from their own value, which the weakest
// consumption offer replaces and opened upgrades can raise; the cap and the cut to quarters come
// last.
float AppAI::ComputeAttractiveness(GameObjectPtr object)
{
    if (!object)
    {
        return 0.0f;
    }
    if (object->TestBool(STAFF))
    {
        // Someone with one skill or none rates 0. The count of completed skills is returned as it
        // is, without the star cap.
        return CountSkills(object) > 1 ? static_cast<float>(CountCompletedSkills(object)) : 0.0f;
    }
    if (!object->HasFloat(ATTRACTIVENESS))
    {
        return 0.0f;
    }
    float attractiveness = *object->FloatAt(ATTRACTIVENESS);
    if (object->HasStringList(PROVIDEITEMLIST))
    {
        float weakest = kNoOffer;
        for (const std::int32_t need : kConsumptionNeeds)
        {
            if (HasOffer(object, need))
            {
                weakest = std::min(weakest, GetOfferAttractiveness(object, need));
            }
        }
        // With no offer weakest is still 6 and fails the upper test; an offer without an open item
        // rates 0 and fails the lower one. Both leave the object's own value. Offers at 4 and 2
        // stars give 2.
        if (weakest > 0.0f && weakest <= kMaxStars)
        {
            attractiveness = weakest;
        }
    }
    ApplyBoughtUpgrades(object, attractiveness);
    return QuarterStars(std::min(attractiveness, kMaxStars));
}

// The counterpart of ComputeAttractiveness with closed items and unbought upgrades counted in. It
// has no branch for staff and returns whole stars, not quarters.
float AppAI::ComputeMaxAttractiveness(GameObjectPtr object)
{
    if (!object || !object->HasFloat(ATTRACTIVENESS))
    {
        return 0.0f;
    }
    float attractiveness = *object->FloatAt(ATTRACTIVENESS);
    if (object->HasStringList(PROVIDEITEMLIST))
    {
        // Here an item list drops the object's own value for good: without a usable offer the
        // rating starts at 0 and only upgrades can lift it.
        attractiveness = 0.0f;
        float weakest = kNoOffer;
        for (const std::int32_t need : kConsumptionNeeds)
        {
            if (HasOffer(object, need))
            {
                weakest = std::min(weakest, GetMaxOfferAttractiveness(object, need));
            }
        }
        if (weakest > 0.0f && weakest <= kMaxStars)
        {
            attractiveness = weakest;
        }
    }
    ApplyAllUpgrades(object, attractiveness);
    return Stars(attractiveness);
}

// Rates the object for one need: the offer for that need takes the place of the weakest of the
// four, and the state of the object scales the result before it is cut to quarters.
float AppAI::ComputeNeedAttractiveness(GameObjectPtr object, std::int32_t need)
{
    if (!object || !object->HasFloat(ATTRACTIVENESS))
    {
        return 0.0f;
    }
    float attractiveness = *object->FloatAt(ATTRACTIVENESS);
    if (object->HasStringList(PROVIDEITEMLIST))
    {
        const float offer = GetOfferAttractiveness(object, need);
        // An offer that rates 0 leaves the object's own value in place.
        if (offer > 0.0f)
        {
            attractiveness = offer;
        }
    }
    ApplyBoughtUpgrades(object, attractiveness);
    attractiveness = std::min(attractiveness, kMaxStars);
    // A plant loses its charm as it decays; anything else with a mood shows at least half.
    if (object->TestBool(PLANT))
    {
        if (object->HasFloat(DECAY))
        {
            // Full value up to a decay of 0.5, then a straight fall to 0 at 1: decay 0.75 gives 2
            // * 0.25, so half the stars.
            attractiveness *= std::min(2.0f * (1.0f - *object->FloatAt(DECAY)), 1.0f);
        }
    }
    else if (object->HasFloat(SATISFACTION))
    {
        // 4 stars at a satisfaction of 0.8 make 3.2, shown as 3.0; a satisfaction of 0.2 counts as
        // 0.5 and leaves 2.
        attractiveness *= std::max(*object->FloatAt(SATISFACTION), 0.5f);
    }
    return QuarterStars(attractiveness);
}

float AppAI::ComputeMaxNeedAttractiveness(GameObjectPtr object, std::int32_t need)
{
    if (!object || !object->HasFloat(ATTRACTIVENESS))
    {
        return 0.0f;
    }
    float attractiveness = *object->FloatAt(ATTRACTIVENESS);
    if (object->HasStringList(PROVIDEITEMLIST))
    {
        attractiveness = 0.0f;
        // GetMaxOfferAttractiveness goes by the item list alone, so this test keeps a need the
        // object has no offer key for at 0.
        if (HasOffer(object, need))
        {
            const float offer = GetMaxOfferAttractiveness(object, need);
            if (offer > 0.0f)
            {
                attractiveness = offer;
            }
        }
    }
    ApplyAllUpgrades(object, attractiveness);
    return Stars(attractiveness);
}

// Appends the codes in rising order (250 to 260, 265 to 267, 271 to 274) and does not clear out
// first, so a list that is passed in twice holds them twice.
bool AppAI::GetTrainableNeeds(std::vector<std::int32_t>& out) const
{
    for (std::int32_t offset = 0; offset <= 24; ++offset)
    {
        if (IsTrainableNeed(offset))
        {
            out.push_back(kFirstTrick + offset);
        }
    }
    return true;
}

// Takes the offset from the first trick and not the need code: code 260 is asked as 10 and is
// trainable, 261 as 11 and is not.
bool AppAI::IsTrainableNeed(std::int32_t offset) const
{
    // Not the four pirouettes (11-14), nor sneaking, fighting and courtesy (18-20).
    return (offset >= 0 && offset <= 10) || (offset >= 15 && offset <= 17) || (offset >= 21 && offset <= 24);
}
