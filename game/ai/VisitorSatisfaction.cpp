// How content a visitor is: its satisfaction as a product of what it lacks, recorded once per
// update, and the ratings that feed it (waiting, the progress of the visit, adrenalin, the variety
// of a building's services, a building's entertainment and the kinds of animals watched).
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/AppAI.h"
#include "game/ai/CandidateLists.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kSatisfactionNeedWatch = 40;
constexpr NeedCode kSatisfactionNeedAdrenalin = 404;
constexpr NeedCode kSatisfactionNeedEntertainment = 405;
// The step by which a diversity rating recovers per update for a visitor without SPEEDDIVERSITY;
// from 0 back to 1 takes about a hundred updates.
constexpr float kDefaultDiversitySpeed = 0.01f;
constexpr float kThreatFactor = 0.5f;
constexpr float kDiseaseFactor = 0.4f;

// Waiting in line, or on a ride that does not move: "standmounted", "sserious", "rideserious".
bool IsWaitingAnimation(AnimCode animation)
{
    return animation == 349 || animation == 532 || animation == 542;
}

// The share of a planned stay of that many game days that the visitor has spent, 0 to 1; 0 for a
// stay of no ticks.
float ShareOfStay(GameObject& visitor, std::int32_t days)
{
    // The day count is widened to 64 bits before the multiplication, so that a long stay cannot
    // overflow a 32-bit product.
    const std::int64_t total = GLOBALDATE()->m_TicksPerDay * static_cast<std::int64_t>(days);
    if (total <= 0)
    {
        return 0.0f;
    }
    // A visitor without VISITTIME counts as having just arrived.
    const std::int64_t spent = visitor.HasInt64(VISITTIME) ? *visitor.Int64At(VISITTIME) : 0;
    // The division runs in double because whole ticks would divide to 0. With 1000 ticks a day and
    // 3 planned days, 1500 spent ticks give 0.5, and 4000 are capped at 1.
    return std::min(static_cast<float>(static_cast<double>(spent) / static_cast<double>(total)), 1.0f);
}

// The key in days names the planned length to measure against. MAXDURATIONVISIT must be present
// even when another key is asked for; without it, or without the asked length, the progress is 0.
float StayProgress(const GameObjectPtr& visitor, KeyId days)
{
    if (!visitor || !visitor->HasLong(MAXDURATIONVISIT))
    {
        return 0.0f;
    }
    const std::int32_t* planned = FindValue<VariableMap::Long>(*visitor, days);
    return planned ? ShareOfStay(*visitor, *planned) : 0.0f;
}

std::uint32_t LevelOfVisitor(GameObject& visitor)
{
    const std::uint32_t* level = FindValue<VariableMap::ULong>(visitor, ATTRACTIVENESSLEVEL);
    return level ? *level : 1u;
}

// s x (x x 0.5 + 0.75) when x is below 0.5: a quality the visitor finds lacking.
void ApplyLackingQuality(float& s, const float* x)
{
    // The factor meets 1 exactly at the 0.5 limit, so the loss sets in without a jump: 0.4 gives
    // 0.95, and 0 gives the strongest loss, 0.75. A missing rating costs nothing.
    if (x && *x < 0.5f)
    {
        s *= *x * 0.5f + 0.75f;
    }
}

// A kind not yet listed is added; true when it was.
bool AddWatchedKind(std::vector<std::string>& watched, const GameObjectPtr& object)
{
    const std::string* kind = object ? FindValue<VariableMap::String>(*object, KIND) : nullptr;
    // A missing object, one without a kind and a kind already listed all give false, which tells
    // the callers to try their next candidate.
    if (!kind || std::find(watched.begin(), watched.end(), *kind) != watched.end())
    {
        return false;
    }
    watched.push_back(*kind);
    return true;
}

// The kinds of the watch list's objects in order, up to the first entry not rated above 0.
bool AddWatchedKindFromList(const GameObjectPtr& visitor, std::vector<std::string>& watched)
{
    const std::vector<std::uint32_t>* list = FindValue<VariableMap::ULongList>(*visitor, LISTWATCHACTOR);
    const std::vector<float>* values = FindValue<VariableMap::FloatList>(*visitor, LISTWATCHACTORVALUE);
    if (!list)
    {
        return false;
    }
    bool added = false;
    // Without ratings no entry counts as rated, so nothing is added, but the list cursor below is
    // still wrapped.
    const std::size_t rated = values ? std::min(list->size(), values->size()) : 0;
    // The loop ends with the first new kind, so a call adds at most one. With ratings 0.8, 0.6, 0,
    // 0.9 and the first kind already known, the second is added; were that known too, the zero
    // would end the search before the fourth.
    for (std::size_t i = 0; i < rated && !added; ++i)
    {
        if (!((*values)[i] > 0.0f))
        {
            break;
        }
        added = AddWatchedKind(watched, GAMEOBJECTMANAGER()->ObjectOrNull((*list)[i]));
    }
    WrapListCursor(visitor, LISTWATCHACTOR, LISTWATCHACTORPOS);
    return added;
}

bool OffersWatching(GameObject& object)
{
    return object.HasFloat(NeedCodes::GetKey(NeedKey::Offer, kSatisfactionNeedWatch));
}

// The waiting rating from the wait limit, the animation and the time waited (null: absent).
float WaitRating(const float* limit, const AnimCode* animation, const float* waited)
{
    // A missing, zero or negative limit rates as full content, which also keeps the division below
    // from dividing by zero. Time counts as waiting only while a waiting animation plays.
    if (!limit || !(*limit > 0.0f) || !animation || !IsWaitingAnimation(*animation))
    {
        return 1.0f;
    }
    const float t = waited ? *waited : 0.0f;
    if (!(t > 0.0f))
    {
        return 1.0f;
    }
    // With a limit of 60, a wait of 15 rates 0.75 and one of 60 or more rates 0.
    return t >= *limit ? 0.0f : 1.0f - t / *limit;
}

// The float ratings the satisfaction reads, found in one walk over the visitor's float table: a
// visitor holds dozens of floats, and a search per rating walked most of them each time. Null
// where the visitor lacks the rating.
struct SatisfactionFloats
{
    // The members point into the visitor's own float table, so they are good only while those
    // entries stay in place. Satisfaction and the diversity ratings are not const because
    // UpdateSatisfaction writes through them.
    float* satisfaction = nullptr;
    const float* maxWaitTime = nullptr;
    const float* moveTime = nullptr;
    const float* adrenalin = nullptr;
    // Whether the visitor seeks adrenalin: it has the rating (a need table without the need's key
    // asks for key 0, which the plain test answers for itself).
    bool seeksAdrenalin = false;
    const float* speedDiversity = nullptr;
    float* diversity[5] = {};
    const float* animalDiversity = nullptr;
    const float* qualities[4] = {};
};

SatisfactionFloats GatherSatisfactionFloats(GameObject& guest)
{
    SatisfactionFloats f;
    // This key is looked up at run time and cannot be a case label, so the walk compares it in the
    // default branch.
    const KeyId adrenalinKey = NeedCodes::GetKey(NeedKey::Sat, kSatisfactionNeedAdrenalin);
    // A return inside the lambda ends only the visit of one entry; the walk goes on to the next.
    guest.Maps().FloatMap.ForEach(
        [&f, adrenalinKey](KeyId key, Variable<float>& variable)
        {
            float* value = &variable.value;
            switch (key)
            {
            case SATISFACTION:
                f.satisfaction = value;
                return;
            case MAXWAITTIME:
                f.maxWaitTime = value;
                return;
            case MOVETIME:
                f.moveTime = value;
                return;
            case SPEEDDIVERSITY:
                f.speedDiversity = value;
                return;
            // The diversity ratings in the order they are applied.
            case SATDIVERSITYDRINK:
                f.diversity[0] = value;
                return;
            case SATDIVERSITYCOMFORT:
                f.diversity[1] = value;
                return;
            case SATDIVERSITYEAT:
                f.diversity[2] = value;
                return;
            case SATDIVERSITYSWEETIE:
                f.diversity[3] = value;
                return;
            case SATDIVERSITYSHOPPING:
                f.diversity[4] = value;
                return;
            case SATANIMALDIVERSITY:
                f.animalDiversity = value;
                return;
            // The park's qualities in the order they are applied.
            case ANIMALWORLD:
                f.qualities[0] = value;
                return;
            case SATDECORATION:
                f.qualities[1] = value;
                return;
            case SATPLANTS:
                f.qualities[2] = value;
                return;
            case SATCLEANNESS:
                f.qualities[3] = value;
                return;
            default:
                if (adrenalinKey != 0 && key == adrenalinKey)
                {
                    f.adrenalin = value;
                }
                return;
            }
        });
    // With key 0 the walk leaves the adrenalin pointer null, and AdrenalinRating then counts the
    // missing value as 1.
    f.seeksAdrenalin = adrenalinKey != 0 ? f.adrenalin != nullptr : guest.HasFloat(adrenalinKey);
    return f;
}

float AdrenalinRating(const GameObjectPtr& visitor, const float* adrenalin)
{
    const float level = static_cast<float>(LevelOfVisitor(*visitor)) * 0.1f;
    // Up to the middle of the visit the first term alone reaches 1, so a lack of adrenalin shows
    // only in the second half. At progress 0.9 with adrenalin 0.1, x is 0.2 + 0.1 = 0.3.
    const float x =
        std::min((1.0f - VisitorAIController::VisitProgress(visitor)) * 2.0f + (adrenalin ? *adrenalin : 1.0f), 1.0f);
    // A level above x lifts the rating by what the level lacks to 1: at level 5, 0.5 exceeds an x
    // of 0.3 and the result is 0.8. At level 2, x stays 0.3.
    return level > x ? x + (1.0f - level) : x;
}
} // namespace

float VisitorAIController::VisitProgress(const GameObjectPtr& visitor)
{
    return StayProgress(visitor, DURATIONVISIT);
}

float VisitorAIController::VisitProgressMax(const GameObjectPtr& visitor)
{
    return StayProgress(visitor, MAXDURATIONVISIT);
}

// Looks up its inputs itself and shares WaitRating with UpdateSatisfaction, so both give the same
// rating. MOVETIME serves as the time waited, and no visitor rates 1.
float VisitorAIController::WaitSatisfaction(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return 1.0f;
    }
    return WaitRating(FindValue<VariableMap::Float>(*visitor, MAXWAITTIME),
                      FindValue<VariableMap::AnimCode>(*visitor, ANIMATION),
                      FindValue<VariableMap::Float>(*visitor, MOVETIME));
}

float VisitorAIController::AdrenalinSatisfaction(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return 1.0f;
    }
    return AdrenalinRating(
        visitor, FindValue<VariableMap::Float>(*visitor, NeedCodes::GetKey(NeedKey::Sat, kSatisfactionNeedAdrenalin)));
}

// Logs stay data that switches a rating off. Each message has its own flag, set only once a case
// is found, so later calls skip that check. The visitor must not be null.
void VisitorAIController::ReportUnusableStayData(const GameObjectPtr& visitor)
{
    if (!m_reportedNoWaitLimit)
    {
        if (const float* limit = FindValue<VariableMap::Float>(*visitor, MAXWAITTIME); limit && !(*limit > 0.0f))
        {
            m_reportedNoWaitLimit = true;
            LogErrorFormat(LOGSOURCE(), false, L"Visitor # waits at most #: waiting never lowers its satisfaction",
                           visitor->GetName(), *limit);
        }
    }
    if (!m_reportedNoVisitLength && visitor->HasLong(MAXDURATIONVISIT))
    {
        const std::int32_t* planned = FindValue<VariableMap::Long>(*visitor, DURATIONVISIT);
        // The shorter of the planned and the longest stay decides: 3 planned days with a maximum
        // of 0 are reported as 0. Without a plan the maximum stands alone.
        const std::int32_t days =
            planned ? std::min(*planned, *visitor->LongAt(MAXDURATIONVISIT)) : *visitor->LongAt(MAXDURATIONVISIT);
        if (days <= 0)
        {
            m_reportedNoVisitLength = true;
            LogErrorFormat(LOGSOURCE(), false, L"Visitor # plans a visit of # days: it never leaves for its time",
                           visitor->GetName(), days);
        }
    }
}

// Starts from 1 and multiplies in a factor for each lack, so several small lacks add up to a large
// one. The result replaces SATISFACTION and is appended to the history. A visitor without
// SATISFACTION is left untouched, and its diversity ratings do not recover either.
void VisitorAIController::UpdateSatisfaction(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    GameObject& guest = *visitor;
    const SatisfactionFloats f = GatherSatisfactionFloats(guest);
    if (!f.satisfaction)
    {
        return;
    }
    float s = 1.0f;
    if (const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(guest, NEEDLIST))
    {
        for (const NeedCode need : *needs)
        {
            if (need == 0 || !IsFirstPassNeed(need))
            {
                continue;
            }
            const float* v = FindValue<VariableMap::Float>(guest, NeedCodes::GetKey(NeedKey::Sat, need));
            // An unmet need weighs more than a lacking quality, down to a half instead of three
            // quarters. Needs at 0.1 and 0.3 give 0.6 x 0.8 = 0.48.
            if (v && *v < 0.5f)
            {
                s *= *v + 0.5f;
            }
        }
    }
    const float wait = WaitRating(f.maxWaitTime, FindValue<VariableMap::AnimCode>(guest, ANIMATION), f.moveTime);
    // Waiting costs nothing up to half the limit. At 60 percent of it the rating is 0.4 and the
    // factor 0.95; from the full limit on the factor is 0.75.
    ApplyLackingQuality(s, &wait);
    if (f.seeksAdrenalin)
    {
        const float a = AdrenalinRating(visitor, f.adrenalin);
        if (a < 0.5f)
        {
            s *= a + 0.5f;
        }
    }
    // A rioter ignores variety, the park's qualities and threats. Its diversity ratings are not
    // raised either while it riots.
    if (!guest.TestBool(RIOTER))
    {
        const float speed = f.speedDiversity ? *f.speedDiversity : kDefaultDiversitySpeed;
        for (float* d : f.diversity)
        {
            if (d)
            {
                // The rating counts as it stands and is raised only afterwards, so a drop set
                // elsewhere is felt in full once: 0.6 gives a factor of 0.9 and then becomes 0.61
                // at the default speed.
                if (*d < 1.0f)
                {
                    s *= *d * 0.25f + 0.75f;
                }
                *d = std::min(*d + speed, 1.0f);
            }
        }
        // Unlike the ratings above, this one is only read here and does not recover with time.
        if (f.animalDiversity && *f.animalDiversity < 1.0f)
        {
            s *= *f.animalDiversity * 0.25f + 0.75f;
        }
        for (const float* quality : f.qualities)
        {
            ApplyLackingQuality(s, quality);
        }
        if (FindEscapeTarget(visitor) != 0)
        {
            s *= kThreatFactor;
        }
    }
    // A severe disease overrides all factors gathered so far, so it has to come after them; a
    // milder one only scales the result.
    if (HasSevereDisease(visitor))
    {
        s = 0.0f;
    }
    else if (HasDisease(visitor))
    {
        s *= kDiseaseFactor;
    }
    *f.satisfaction = s;
    if (std::vector<float>* history = FindValue<VariableMap::FloatList>(guest, LISTSATISFACTION))
    {
        // Each completed update adds one entry, zeros included, and nothing is trimmed here.
        history->push_back(s);
    }
}

// Compares the share of open services in the building with the variety the visitor wants. A share
// that falls short becomes its comfort diversity, which UpdateSatisfaction then applies and lets
// recover step by step.
void VisitorAIController::UpdateComfortDiversity(const GameObjectPtr& visitor, const GameObjectPtr& building)
{
    if (!visitor || !building)
    {
        return;
    }
    GameObject& guest = *visitor;
    const float level = static_cast<float>(LevelOfVisitor(guest));
    const KeyId entertainment = NeedCodes::GetKey(NeedKey::Offer, kSatisfactionNeedEntertainment);
    std::uint32_t total = 0;
    std::uint32_t open = 0;
    for (const std::uint32_t id : Inventory::GetItems(building->GetId()))
    {
        const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // Only services within the visitor's attractiveness level count; entertainment, vehicles
        // and anything with MAXACCELERATION are left out. The level is compared whole here, not in
        // tenths as for adrenalin.
        if (!item || !item->TestBool(SERVICE) || item->HasFloat(entertainment) || item->TestBool(VEHICLE) ||
            item->HasFloat(MAXACCELERATION) || !(APPAI()->ComputeAttractiveness(item) <= level))
        {
            continue;
        }
        // Closed services stay in the total, since they are what lowers the share.
        ++total;
        open += item->TestBool(OPEN) ? 1 : 0;
    }
    const float* wanted = FindValue<VariableMap::Float>(guest, MINDIVERSITY);
    // A building without a matching service is not judged, which also avoids a division by zero.
    if (!wanted || total == 0 || !(*wanted > 0.0f))
    {
        return;
    }
    const float share = static_cast<float>(open) / static_cast<float>(total);
    // A share equal to the wanted one is enough. With one of four services open and 0.5 wanted,
    // comfort becomes 0.25, a factor of 0.8125 at the next update.
    if (!(*wanted > share))
    {
        return;
    }
    if (float* comfort = FindValue<VariableMap::Float>(guest, SATDIVERSITYCOMFORT))
    {
        *comfort = share;
    }
    if (building->TestBool(BLOG))
    {
        const std::wstring* author = FindValue<VariableMap::WString>(guest, OBJECTNAME);
        APPAI()->AddBlogEntryOnce(building, "diversitycomfort", std::wstring(), author ? *author : std::wstring());
    }
}

// Adds the entertainment offered by the open services in the building to the visitor's rating.
// Each call adds it again, so how often it is called sets how fast the rating fills.
void VisitorAIController::AddBuildingEntertainment(const GameObjectPtr& actor, const GameObjectPtr& building)
{
    if (!actor || !building)
    {
        return;
    }
    float* entertained =
        FindValue<VariableMap::Float>(*actor, NeedCodes::GetKey(NeedKey::Sat, kSatisfactionNeedEntertainment));
    if (!entertained)
    {
        return;
    }
    const KeyId offerKey = NeedCodes::GetKey(NeedKey::Offer, kSatisfactionNeedEntertainment);
    for (const std::uint32_t id : Inventory::GetItems(building->GetId()))
    {
        const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        const float* offer = item ? FindValue<VariableMap::Float>(*item, offerKey) : nullptr;
        // A found offer implies that the item exists, so it needs no test of its own. The sum is
        // capped at each step: 0.5 with offers of 0.3 and 0.4 goes to 0.8 and then to 1.
        if (offer && item->TestBool(SERVICE) && item->TestBool(OPEN))
        {
            *entertained = std::min(*entertained + *offer, 1.0f);
        }
    }
}

// Tries the sources of a watched kind in a fixed order and stops at the first that yields a new
// one, so a call records at most one kind.
void VisitorAIController::RecordWatchedSpecies(const GameObjectPtr& visitor)
{
    if (!visitor || !visitor->HasFloat(NeedCodes::GetKey(NeedKey::Need, kSatisfactionNeedWatch)))
    {
        return;
    }
    const std::uint32_t* interactorId = FindValue<VariableMap::ULong>(*visitor, INTERACTORID);
    std::vector<std::string>* watched = FindValue<VariableMap::StringList>(*visitor, WATCHEDSPECIESLIST);
    const GameObjectPtr interactor = interactorId ? GAMEOBJECTMANAGER()->ObjectOrNull(*interactorId) : GameObjectPtr();
    if (!interactor || !watched)
    {
        return;
    }
    // An animal whose kind is already listed does not end the search; the sources below are tried
    // next.
    if (interactor->TestBool(ANIMAL) && AddWatchedKind(*watched, interactor))
    {
        return;
    }
    if (OffersWatching(*interactor) && AddWatchedKindFromList(visitor, *watched))
    {
        return;
    }
    const std::uint32_t* parentId = FindValue<VariableMap::ULong>(*interactor, PARENTID);
    const GameObjectPtr parent = parentId ? GAMEOBJECTMANAGER()->ObjectOrNull(*parentId) : GameObjectPtr();
    // For a place belonging to a building that offers watching, the building's open items are
    // searched for a kind not yet listed.
    if (parent && parent->TestBool(BUILDING) && OffersWatching(*parent))
    {
        for (const std::uint32_t id : Inventory::GetItems(parent->GetId()))
        {
            const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (item && item->TestBool(OPEN) && AddWatchedKind(*watched, item))
            {
                return;
            }
        }
    }
    // The last source is for an interactor held by a vehicle: the visitor's own watch list is used
    // even though the interactor itself need not offer watching.
    const GameObjectPtr holder =
        GAMEOBJECTMANAGER()->ObjectOrNull(OBJECTSUBORDINATOR()->GetParentId(interactor->GetId()));
    if (holder && holder->TestBool(VEHICLE))
    {
        AddWatchedKindFromList(visitor, *watched);
    }
}
