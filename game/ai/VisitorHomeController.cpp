/*
 * Decides how many visitors the park should have and lets them in one at a time through its
 * entrances. Each update of an entrance checks the capacity, takes one campaign in turn, computes
 * a target from it and moves the entrance's stored NUMVISITORTARGET at most one step towards that.
 * When the stored number exceeds the visitors present, one visitor is created, given its texture
 * and stay, charged, equipped and started. LowerVisitorTarget changes the same stored number from
 * outside the update, so later updates go on from the lowered value.
 */
#include "game/ai/VisitorHomeController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/AttachmentItem.h"
#include "base/data/DataObjectRef.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/VisitorAIController.h"
#include "game/ai/VisitorActionLog.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr const char* kParkFullLabel = "parkfull";
constexpr std::int64_t kDaysPerCampaignMonth = 30;
// The park counts at most ten levels towards its draw, each a tenth of the capacity.
constexpr std::int32_t kDrawLevelCap = 10;
constexpr float kDrawPerLevel = 0.1f;
// Capacity below which the park's draw adds nothing to a campaign's visitors.
constexpr std::int32_t kDrawBaseCapacity = 10;
// A target above the wanted number falls once in this many updates (one draw in [0, 20]).
constexpr std::uint32_t kTargetFallDraw = 20;

// A stored type key "folder\name" split at its last backslash; no backslash: no folder.
void SplitVisitorHomeKey(const std::string& key, std::wstring& folder, std::wstring& name)
{
    AppGameObjectCreation::SplitDefinitionPath(ToWide(key), folder, name);
}

// A uniform pick of one entry of a list that is not empty.
const std::string& PickVisitorHomeEntry(const std::vector<std::string>& list)
{
    // RandomInt includes its upper bound, hence size - 1. On an empty list that would wrap to a
    // huge index, so callers test for emptiness first.
    const std::uint32_t last = static_cast<std::uint32_t>(list.size() - 1);
    return list[MTRAND()->RandomInt(last)];
}

// The campaign's progress through its duration, 0 to 1; 0 without a duration.
float CampaignProgress(GameObject& campaign)
{
    if (!campaign.HasULong(MARKETINGDURATION) || *campaign.ULongAt(MARKETINGDURATION) == 0)
    {
        return 0.0f;
    }
    // Computed in double, so a long duration cannot overflow an integer. With 1000 ticks a day, a
    // duration of 2 gives 2 * 30 * 1000 = 60000 ticks, and a LIFECOUNT of 15000 is a progress of
    // 0.25.
    const double ticks = static_cast<double>(*campaign.ULongAt(MARKETINGDURATION)) * kDaysPerCampaignMonth *
                         static_cast<double>(GLOBALDATE()->TicksPerDay());
    const double lived = campaign.HasInt64(LIFECOUNT) ? static_cast<double>(*campaign.Int64At(LIFECOUNT)) : 0.0;
    return static_cast<float>(std::clamp(lived / ticks, 0.0, 1.0));
}

// How much of the capacity the park's visitors, animals and kinds of animals fill, capped by the
// park level.
float ParkDraw(std::int32_t capacity)
{
    const Statistic* park = STATISTIC();
    // Widened to 64 bits so that the multiplication by 90 cannot overflow before the division.
    const std::uint32_t visitors = static_cast<std::uint32_t>(static_cast<std::uint64_t>(park->m_visitors) * 90 / 100);
    const std::uint32_t animals = park->m_animals * 2;
    // A negative species count is raised to 0 before the cast, which would otherwise turn it into
    // a huge number.
    const std::uint32_t kinds = static_cast<std::uint32_t>(std::max(park->CountSpecies(), 0)) * 25;
    // The largest of the three counts, not their sum: 100 visitors give 90, 30 animals 60 and 4
    // kinds 100, so the draw is 100.
    const std::uint32_t draw = std::max({visitors, animals, kinds});
    // The capacity must not be 0. Update ensures this by returning while the visitors present are
    // at least the capacity.
    float ratio = static_cast<float>(draw) / static_cast<float>(capacity);
    const std::int32_t level = std::clamp(park->m_parkLevel, 0, kDrawLevelCap);
    // A draw of 100 on a capacity of 200 is 0.5, but a park at level 3 is held to about 0.3. At
    // level 0 the park draws nobody.
    ratio = std::min(ratio, static_cast<float>(level) * kDrawPerLevel);
    return std::min(ratio, 1.0f);
}
} // namespace

bool VisitorHomeController::ReadSettings()
{
    ReadSetting<VariableMap::Float>("rioterspawnanimalsatisfaction", m_rioterSpawnAnimalSatisfaction);
    return true;
}

void VisitorHomeController::UpdateObject(const GameObjectPtr& object)
{
    Update(object);
}

// The campaign's own part shrinks as it runs, while the park's part does not depend on progress.
// Progress 0.25 with range 40 gives 30, capacity 200 with draw 0.5 gives 190 * 0.5 = 95, together
// 125. Both parts are cut to whole numbers before they are added.
std::int32_t VisitorHomeController::CampaignTarget(float progress, std::uint32_t range, std::int32_t capacity,
                                                   float draw)
{
    const std::int32_t fromRange = static_cast<std::int32_t>((1.0f - progress) * static_cast<float>(range));
    const std::int32_t fromDraw = static_cast<std::int32_t>(static_cast<float>(capacity - kDrawBaseCapacity) * draw);
    const std::int32_t target = fromRange + fromDraw;
    // A sum of exactly 0 becomes 1, so a campaign that has run out in a park without draw still
    // asks for one visitor.
    return target == 0 ? 1 : target;
}

std::int32_t VisitorHomeController::RaiseTargetForFee(std::int32_t target, std::int32_t fee, std::int32_t acceptedFee)
{
    // The first test also keeps the division below from dividing by zero. A fee at or above the
    // accepted one leaves the target as it is; it is not lowered.
    if (acceptedFee <= 0 || fee >= acceptedFee)
    {
        return target;
    }
    // Half of the relative discount is added to the target: fee 5 against an accepted 10 gives
    // 0.25, raising a target of 40 to 50. Free entrance adds half the target.
    const double share = static_cast<double>(acceptedFee - fee) * 0.5 / static_cast<double>(acceptedFee);
    return target + static_cast<std::int32_t>(static_cast<double>(target) * share);
}

std::int32_t VisitorHomeController::TextureIndexFor(std::uint32_t id, std::size_t textureCount)
{
    // Results run from -1 to textureCount - 1. With 3 textures, id 7 gives 7 % 4 - 1 = 2 and id 8
    // gives -1, which names no entry of the list. The added 1 also keeps the modulus from being 0
    // for an empty list.
    return static_cast<std::int32_t>(id % (static_cast<std::uint64_t>(textureCount) + 1)) - 1;
}

std::int32_t VisitorHomeController::StayFor(std::uint32_t id, std::int32_t minDays, std::int32_t maxDays)
{
    std::int32_t stay = maxDays;
    if (minDays < maxDays)
    {
        const std::int64_t span = static_cast<std::int64_t>(maxDays) - minDays + 1;
        // Spreads stays over the range, both ends included, without a random draw, so the same id
        // gets the same stay. For 2 to 4 days and id 5: 35 % 3 = 2, so 4 days. The 64-bit product
        // keeps large ids from overflowing.
        stay = static_cast<std::int32_t>(minDays + static_cast<std::int64_t>(id) * 7 % span);
    }
    // When the minimum exceeds the maximum, the minimum wins.
    return std::max(stay, minDays);
}

// Expects a campaign that is not null and a capacity above 0, both checked by Update. A campaign
// without MARKETINGRANGE contributes only through the park's draw.
std::int32_t VisitorHomeController::ComputeTarget(const GameObjectPtr& campaign, std::int32_t capacity) const
{
    const std::uint32_t range = campaign->HasULong(MARKETINGRANGE) ? *campaign->ULongAt(MARKETINGRANGE) : 0;
    return CampaignTarget(CampaignProgress(*campaign), range, capacity, ParkDraw(capacity));
}

void VisitorHomeController::Update(const GameObjectPtr& entrance)
{
    if (!entrance)
    {
        return;
    }
    // Counts the visitors of the whole park, not those who came through this entrance, so several
    // entrances share the same count against their own capacities.
    const std::size_t visitors = GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR).size();
    // An entrance without a capacity is bad data: the read reports it, and the park counts as full.
    const std::int32_t capacity = entrance->HasLong(MAXVISITOR) ? *entrance->LongAt(MAXVISITOR)
                                                                : (static_cast<void>(entrance->LongAt(MAXVISITOR)), 0);
    AppAI* hub = APPAI();
    // This test comes before the one for OPEN, so a closed entrance also shows the label when the
    // park is full. Passing it also guarantees a capacity above 0 for the divisions later on.
    if (static_cast<std::int64_t>(visitors) >= capacity)
    {
        // Clearing first keeps repeated updates of a full park from piling up the same entry.
        hub->ClearBlog(entrance);
        hub->AddBlogEntry(entrance, kParkFullLabel, std::wstring(), std::wstring(), 0.0f, STATISTIC()->m_parkLevel);
        return;
    }
    const MarketingSystem::CampaignList& campaigns = MARKETINGSYSTEM()->GetCampaigns();
    if (!entrance->TestBool(OPEN) || campaigns.empty())
    {
        return;
    }
    // Successive updates take the campaigns in turn.
    const std::uint64_t turn = static_cast<std::uint64_t>(std::max<std::int64_t>(AITIME()->m_Count, 0)) /
                               static_cast<std::uint64_t>(std::max(GetUpdateInterval(), 1));
    // Count 1000 at an interval of 10 is turn 100, which picks index 1 of 3 campaigns. The lower
    // bounds above keep a negative count or an interval of 0 out of the division, and the list is
    // known not to be empty.
    const GameObjectPtr campaign = campaigns[turn % campaigns.size()];
    if (!campaign)
    {
        return;
    }
    std::int32_t target = ComputeTarget(campaign, capacity);

    std::int32_t acceptedFee = 0;
    // Has to come before the fee adjustment, which uses the acceptedFee handed over here. A
    // campaign whose visitors cannot pay ends the update, and the stored target stays untouched.
    if (!ECOSIM()->CanPayEntrance(campaign, entrance, true, acceptedFee))
    {
        return;
    }
    if (entrance->HasLong(FEE))
    {
        target = RaiseTargetForFee(target, *entrance->LongAt(FEE), acceptedFee);
    }

    if (!entrance->HasLong(NUMVISITORTARGET))
    {
        LogConsoleFormat(LOGSOURCE(), L"VisitorHomeController: entrance # has no numvisitortarget", entrance->GetId());
        return;
    }
    // A reference into the entrance's own variable, so the step below is kept for the next update.
    std::int32_t& current = *entrance->LongAt(NUMVISITORTARGET);
    // The stored number climbs by one on each update but falls only on one draw in 21, so it
    // follows a rising target quickly and a falling one slowly.
    if (target > current)
    {
        ++current;
    }
    else if (target < current && MTRAND()->RandomInt(kTargetFallDraw) == 0)
    {
        --current;
    }

    // Compares with the stepped number, not the computed target: with 12 visitors present, a
    // stored 12 admits nobody and 13 admits one.
    if (static_cast<std::int64_t>(current) <= static_cast<std::int64_t>(visitors))
    {
        return;
    }
    if (!campaign->HasStringList(MARKETINGTARGET))
    {
        // The insertion succeeds only the first time for a name, so the message is logged once per
        // campaign name rather than on each of its turns.
        if (m_campaignsWithoutTarget.insert(campaign->GetName()).second)
        {
            LogConsoleFormat(LOGSOURCE(), L"VisitorHomeController: campaign # has no marketingtarget",
                             campaign->GetName());
        }
        return;
    }
    // PickVisitorHomeEntry needs a list with at least one entry; an empty one lets nobody in and
    // logs nothing.
    if (!campaign->StringListAt(MARKETINGTARGET)->empty())
    {
        LetVisitorIn(campaign, entrance);
    }
}

// Relies on Update having checked that MARKETINGTARGET exists and is not empty. Returns null when
// the object could not be created, in which case no fee is booked and no items are given.
GameObjectPtr VisitorHomeController::LetVisitorIn(const GameObjectPtr& campaign, const GameObjectPtr& entrance) const
{
    std::wstring folder;
    std::wstring name;
    SplitVisitorHomeKey(PickVisitorHomeEntry(*campaign->StringListAt(MARKETINGTARGET)), folder, name);
    if (folder.empty())
    {
        folder = L"visitor";
    }
    const Vec3f at = entrance->HasVec3(TRANSLATION) ? *entrance->Vec3At(TRANSLATION) : Vec3f();
    const Vec3f turned = entrance->HasVec3(ROTATION) ? *entrance->Vec3At(ROTATION) : Vec3f();
    GameObjectPtr visitor;
    AppGameObject::CreateObject(visitor, name, folder, NiPoint3(at.x, at.y, at.z), turned.z, true, 0, 0, 0);
    if (!visitor)
    {
        return visitor;
    }
    visitor_log::Line(visitor, "arrives through " + visitor_log::Named(entrance));
    // Both texture and stay are derived from this id, so they differ between visitors without
    // drawing random numbers.
    const std::uint32_t id = visitor->GetId();

    // The index is set only for a visitor that has a filled texture list and a TEXTUREINDEX to
    // store it in; a DEFAULTTEXTURE or GRAPHICTEXPAGECOUNT leaves the index untouched.
    if (!visitor->HasString(DEFAULTTEXTURE) && visitor->HasStringList(TEXTURELIST) &&
        !visitor->StringListAt(TEXTURELIST)->empty() && !visitor->HasLongList(GRAPHICTEXPAGECOUNT) &&
        visitor->HasLong(TEXTUREINDEX))
    {
        *visitor->LongAt(TEXTUREINDEX) = TextureIndexFor(id, visitor->StringListAt(TEXTURELIST)->size());
    }
    if (visitor->HasLong(MAXDURATIONVISIT) && visitor->HasLong(DURATIONVISIT))
    {
        const std::int32_t maxDays = *visitor->LongAt(MAXDURATIONVISIT);
        // Without a minimum the maximum stands in for it, so the stay is exactly the maximum.
        const std::int32_t minDays = visitor->HasLong(MINDURATIONVISIT) ? *visitor->LongAt(MINDURATIONVISIT) : maxDays;
        *visitor->LongAt(DURATIONVISIT) = StayFor(id, minDays, maxDays);
    }
    ECOSIM()->BookEntranceFee(visitor, entrance);
    GiveItems(entrance, visitor);
    VisitorAIController::StartVisitor(visitor);
    return visitor;
}

// Reads PROVIDEITEMLIST unchecked; GiveItems makes sure it exists before calling.
VisitorHomeController::ProvidedItems VisitorHomeController::SortProvidedItems(const GameObjectPtr& entrance,
                                                                              const GameObjectPtr& visitor)
{
    ProvidedItems items;
    const AppAI* hub = APPAI();
    for (const std::string& key : *entrance->StringListAt(PROVIDEITEMLIST))
    {
        // Only keys with the facility flag have to resolve for this visitor; the others go
        // straight to the sorting below.
        if (hub->GetFacilityFlag(key))
        {
            // A visitor's own attachment must fit this visitor (its cast and folders).
            std::wstring folder;
            std::wstring name;
            SplitVisitorHomeKey(key, folder, name);
            DataObjectRef item;
            if (!ResolveAttachmentItem(folder, visitor.Get(), item, name))
            {
                continue;
            }
        }
        // Each key lands in at most one list, and the first match wins: an item that is both
        // roofing and warming is handed out only as roofing. A key that matches none is dropped.
        if (hub->IsRoofing(key))
        {
            items.roofing.push_back(key);
        }
        else if (hub->IsWarming(key))
        {
            items.warming.push_back(key);
        }
        else if (hub->IsCooling(key))
        {
            items.cooling.push_back(key);
        }
    }
    return items;
}

void VisitorHomeController::GiveItems(const GameObjectPtr& entrance, const GameObjectPtr& visitor)
{
    if (!entrance->HasStringList(PROVIDEITEMLIST) || entrance->StringListAt(PROVIDEITEMLIST)->empty())
    {
        return;
    }
    const ProvidedItems items = SortProvidedItems(entrance, visitor);
    const CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    // The rain item is decided separately from the temperature item, so a visitor can receive
    // both, one of them or neither.
    if (weather->m_Rain > 0.0f && !items.roofing.empty())
    {
        AppGameObject::CreateItems(visitor, PickVisitorHomeEntry(items.roofing), false, true);
    }
    // Warm or cool by how the day's temperature sits in the visitor's comfort range; a visitor
    // that names no range, or only half of one, wants cooling. A temperature that is no number
    // lies in no direction: a coin decides.
    bool warm = false;
    if (visitor->HasFloat(MINTEMPERATURE) && visitor->HasFloat(MAXTEMPERATURE))
    {
        const float temperature = weather->m_Temperature;
        if (temperature > *visitor->FloatAt(MAXTEMPERATURE))
        {
            warm = false;
        }
        else if (temperature < *visitor->FloatAt(MINTEMPERATURE))
        {
            warm = true;
        }
        else
        {
            // A temperature inside the comfort range, its ends included, also lands here, so such
            // visitors get a warming or a cooling item with equal chance.
            warm = MTRAND()->RandomInt(1) != 1;
        }
    }
    const std::vector<std::string>& chosen = warm ? items.warming : items.cooling;
    // An empty list gives nothing; there is no switch to the other kind.
    if (!chosen.empty())
    {
        AppGameObject::CreateItems(visitor, PickVisitorHomeEntry(chosen), false, true);
    }
}

void VisitorHomeController::LowerVisitorTarget(std::int32_t amount)
{
    for (const std::uint32_t id : GetObjectIds())
    {
        GameObjectPtr entrance;
        // Ids that no longer resolve and entrances without a stored target are skipped, so one of
        // them does not stop the rest from being lowered.
        if (!GAMEOBJECTMANAGER()->GetObject(id, entrance) || !entrance->HasLong(NUMVISITORTARGET))
        {
            continue;
        }
        // Written straight into the entrance's variable. The subtraction runs in 64 bits and is
        // then clamped: a target of 5 lowered by 8 ends at 0, not at -3.
        std::int32_t& target = *entrance->LongAt(NUMVISITORTARGET);
        // A negative amount raises the target; it stops at the largest target rather than wrapping.
        target = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(target) - amount, 0,
                                                                    std::numeric_limits<std::int32_t>::max()));
    }
}
