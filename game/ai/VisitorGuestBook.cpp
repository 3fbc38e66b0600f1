// When a visitor leaves the park, and what it writes in the park's guest book on its way out.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/MTRand.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/AppAI.h"
#include "game/ai/VisitorActionLog.h"
#include "game/ai/VisitorSeats.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kGuestBookRecentUpdates = 20;
// A fixed count, not a share of the entries looked at: a history shorter than 16 entries cannot
// make a visitor leave, however unhappy it is.
constexpr std::size_t kGuestBookUnhappyToLeave = 16;
constexpr NeedCode kGuestBookAdrenalin = 404;

// Dereferences the visitor unchecked, so callers test it for null first. The result is null when
// the visitor has no INTERACTORID.
GameObjectPtr GuestBookInteractorOf(const GameObjectPtr& visitor)
{
    const std::uint32_t* id = FindValue<VariableMap::ULong>(*visitor, INTERACTORID);
    return id ? GAMEOBJECTMANAGER()->ObjectOrNull(*id) : GameObjectPtr();
}

// Keeps a missing rating apart from a rating of 0: callers treat the first as nothing to say and
// the second as a complaint.
std::optional<float> GuestBookRating(const GameObjectPtr& visitor, KeyId key)
{
    const float* value = FindValue<VariableMap::Float>(*visitor, key);
    return value ? std::optional<float>(*value) : std::nullopt;
}

// The first need of NEEDLIST that the visitor's verdicts look at.
NeedCode FirstVerdictNeed(const GameObjectPtr& visitor)
{
    const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(*visitor, NEEDLIST);
    if (!needs)
    {
        return 0;
    }
    for (const NeedCode need : *needs)
    {
        // The order of NEEDLIST decides which need wins. Code 0 is skipped because 0 is this
        // function's answer for no need found.
        if (need != 0 && IsFirstPassNeed(need))
        {
            return need;
        }
    }
    return 0;
}

bool IsVerdictNeedLacking(const GameObjectPtr& visitor, NeedCode need)
{
    // A need without a satisfaction value is not lacking, and neither is one at exactly 0.5.
    const std::optional<float> value = GuestBookRating(visitor, NeedCodes::GetKey(NeedKey::Sat, need));
    return value && *value < 0.5f;
}

// "label" when the rating is below the bound, "label_ok" otherwise; nothing without the rating.
std::string RatedVerdict(const GameObjectPtr& visitor, KeyId key, const char* label, float below)
{
    const std::optional<float> value = GuestBookRating(visitor, key);
    if (!value)
    {
        return std::string();
    }
    // With a bound of 0.5, a "plants" rating of 0.4 gives "plants" and 0.5 gives "plants_ok".
    return *value < below ? std::string(label) : std::string(label) + "_ok";
}

// The topic a content visitor writes about, drawn from 0 to 15; topics past 10 say nothing.
std::string RandomTopicVerdict(const GameObjectPtr& visitor, std::uint32_t topic)
{
    switch (topic)
    {
    case 0:
    {
        // Waiting times are judged only by a visitor whose ride rating is at least 0.5; the same
        // condition guards the "waittime" complaint in ChooseGuestBookVerdict.
        const std::optional<float> rides = GuestBookRating(visitor, SATDIVERSITYRIDE);
        if (!rides || *rides < 0.5f)
        {
            return std::string();
        }
        return VisitorAIController::WaitSatisfaction(visitor) < 0.5f ? "waittime" : "waittime_ok";
    }
    case 1:
        if (visitor->HasFloat(SATDECORATION))
        {
            return RatedVerdict(visitor, SATDECORATION, "decoration", 0.5f);
        }
        // A visitor without this rating moves on to the next topic instead of staying silent.
        // Topic 1 can thus end at cleanness, or at comfort when all three ratings are missing.
        [[fallthrough]];
    case 2:
        if (visitor->HasFloat(SATPLANTS))
        {
            return RatedVerdict(visitor, SATPLANTS, "plants", 0.5f);
        }
        [[fallthrough]];
    case 3:
        if (visitor->HasFloat(SATCLEANNESS))
        {
            return RatedVerdict(visitor, SATCLEANNESS, "cleanness", 0.5f);
        }
        [[fallthrough]];
    case 4:
    {
        const std::optional<float> comfort = GuestBookRating(visitor, SATDIVERSITYCOMFORT);
        // This topic has no "_ok" form: a satisfied visitor returns an empty string, and the
        // caller then falls back on the visitor's need.
        return comfort && *comfort < 1.0f ? "diversitycomfort" : "";
    }
    case 5:
    case 6:
    case 7:
    case 8:
    {
        // The two arrays run in parallel and are indexed by topic - 5, so topic 7 picks
        // SATDIVERSITYSWEETIE and "diversitysweetie". A new entry needs its place in both arrays
        // and its own case label.
        static constexpr std::array<KeyId, 4> keys = {SATDIVERSITYDRINK, SATDIVERSITYEAT, SATDIVERSITYSWEETIE,
                                                      SATDIVERSITYSHOPPING};
        static constexpr std::array<const char*, 4> labels = {"diversitydrink", "diversityeat", "diversitysweetie",
                                                              "diversityshopping"};
        const std::optional<float> value = GuestBookRating(visitor, keys[topic - 5]);
        return value && *value < 1.0f ? labels[topic - 5] : "";
    }
    case 9:
        return RatedVerdict(visitor, SATDIVERSITYRIDE, "diversityride", 1.0f);
    case 10:
        return RatedVerdict(visitor, NeedCodes::GetKey(NeedKey::Sat, kGuestBookAdrenalin),
                            NeedCodes::GetName(kGuestBookAdrenalin).c_str(), 0.5f);
    default:
        return std::string();
    }
}
} // namespace

bool VisitorAIController::WantsToLeavePark(const GameObjectPtr& visitor) const
{
    if (!visitor)
    {
        return false;
    }
    // Nobody gets off a moving ride to go home.
    const GameObjectPtr interactor = GuestBookInteractorOf(visitor);
    if (interactor && interactor->TestBool(VEHICLE))
    {
        return false;
    }
    // Only a progress of exactly 1.0 ends the visit here, whatever the satisfaction; other values
    // leave the decision to the history.
    if (VisitProgress(visitor) == 1.0f)
    {
        return true;
    }
    const std::vector<float>* history = FindValue<VariableMap::FloatList>(*visitor, LISTSATISFACTION);
    if (!history || history->empty())
    {
        return false;
    }
    // Limits the window to what exists, so the iterator below cannot step before the start of the
    // list. With 50 entries the last 20 are counted, indices 30 to 49; with 12, all 12.
    const std::size_t recent = std::min(history->size(), kGuestBookRecentUpdates);
    const auto unhappy = static_cast<std::size_t>(
        std::count_if(history->end() - static_cast<std::ptrdiff_t>(recent), history->end(),
                      [this](float satisfaction) { return satisfaction < m_acceptedSatisfaction; }));
    return unhappy >= kGuestBookUnhappyToLeave;
}

// Works down a fixed ranking and returns the first complaint that applies: disease, the first
// verdict need, waiting time, the rating table, then the two animal ratings. Only a visitor with
// none of these draws a random topic. An empty result means there is nothing to write.
std::string VisitorAIController::ChooseGuestBookVerdict(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return std::string();
    }
    if (HasDisease(visitor))
    {
        return *visitor->StringAt(DISEASE);
    }
    const NeedCode need = FirstVerdictNeed(visitor);
    if (need != 0 && IsVerdictNeedLacking(visitor, need))
    {
        return NeedCodes::GetName(need);
    }
    // The ride rating must be good for waiting to be blamed; a poor or missing one skips this
    // step, and a poor one is picked up by the last row of the table below.
    const std::optional<float> rides = GuestBookRating(visitor, SATDIVERSITYRIDE);
    if (rides && *rides >= 0.5f && WaitSatisfaction(visitor) < 0.5f)
    {
        return "waittime";
    }
    struct Lacking
    {
        KeyId key;
        const char* label;
        float below;
    };
    // The order of the rows is their priority, and the first rating under its bound is returned.
    // Diversity ratings complain below 1.0, the other three below 0.5. A rating the visitor lacks
    // is passed over.
    static constexpr std::array<Lacking, 9> lacking = {{
        {SATDECORATION, "decoration", 0.5f},
        {SATPLANTS, "plants", 0.5f},
        {SATCLEANNESS, "cleanness", 0.5f},
        {SATDIVERSITYCOMFORT, "diversitycomfort", 1.0f},
        {SATDIVERSITYDRINK, "diversitydrink", 1.0f},
        {SATDIVERSITYEAT, "diversityeat", 1.0f},
        {SATDIVERSITYSWEETIE, "diversitysweetie", 1.0f},
        {SATDIVERSITYSHOPPING, "diversityshopping", 1.0f},
        {SATDIVERSITYRIDE, "diversityride", 1.0f},
    }};
    for (const Lacking& rating : lacking)
    {
        const std::optional<float> value = GuestBookRating(visitor, rating.key);
        if (value && *value < rating.below)
        {
            return rating.label;
        }
    }
    // Every visitor type carries these two; a missing one is reported by the access.
    if (*visitor->FloatAt(ANIMALWORLD) < 0.5f)
    {
        return "animalworld";
    }
    if (*visitor->FloatAt(SATANIMALDIVERSITY) < 1.0f)
    {
        return "animaldiversity";
    }
    // The ratings in the table have passed by now, so a topic mostly yields praise. Topics 4 to 8
    // have no praise form and come back empty, as do 11 to 15.
    std::string verdict = RandomTopicVerdict(visitor, MTRAND()->RandomInt(15));
    // An empty topic is replaced by a word on the need found at the start, so a visitor with such
    // a need still gets an entry.
    if (verdict.empty() && need != 0)
    {
        verdict = IsVerdictNeedLacking(visitor, need) ? NeedCodes::GetName(need) : NeedCodes::GetName(need) + "_ok";
    }
    return verdict;
}

// Averages the newer half of the history, with the middle entry included when the count is odd:
// five entries average indices 2 to 4, and 0.2, 0.4, 0.6, 0.8 give 0.7. Histories of zero or one
// entry return 0.
float VisitorAIController::RecentSatisfaction(const std::vector<float>& history)
{
    const std::size_t count = history.size();
    if (count <= 1)
    {
        return 0.0f;
    }
    double sum = 0.0;
    for (std::size_t i = count / 2; i < count; ++i)
    {
        sum += history[i];
    }
    return static_cast<float>(sum / static_cast<double>(count - count / 2));
}

// The result says whether the visitor wants to leave, not whether an entry was written: a missing
// book, a book without BLOG or an empty verdict still returns true. The visitor is not destroyed
// here; LeavePark does that.
bool VisitorAIController::WriteGuestBookAndLeave(const GameObjectPtr& visitor)
{
    if (!WantsToLeavePark(visitor))
    {
        return false;
    }
    GameObjectPtr book;
    if (!GAMEOBJECTMANAGER()->FindObject(book, kGuestBookName, kGuestBookFolder) || !book->TestBool(BLOG))
    {
        return true;
    }
    // The visitor is known not to be null here, because WantsToLeavePark answers false for null.
    // The lookups below rely on that.
    const std::string verdict = ChooseGuestBookVerdict(visitor);
    if (verdict.empty())
    {
        return true;
    }
    const std::vector<float>* history = FindValue<VariableMap::FloatList>(*visitor, LISTSATISFACTION);
    const std::wstring* author = FindValue<VariableMap::WString>(*visitor, OBJECTNAME);
    const std::uint32_t* level = FindValue<VariableMap::ULong>(*visitor, ATTRACTIVENESSLEVEL);
    // Absent data falls back to an empty author name, satisfaction 0 and level 1, so an incomplete
    // visitor can still write.
    APPAI()->AddBlogEntry(book, verdict, std::wstring(), author ? *author : std::wstring(),
                          history ? RecentSatisfaction(*history) : 0.0f, level ? static_cast<std::int32_t>(*level) : 1);
    return true;
}

void VisitorAIController::LeavePark(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    // Seated visitors give their seat back on destruction, but only while they play a mounted
    // animation: a visitor drinking at its waiting place holds its node and its place in the queue
    // all the same. Both go here, and the node name is cleared so that the destruction does not
    // give the node back a second time.
    if (const GameObjectPtr interactor = GuestBookInteractorOf(visitor))
    {
        // The place in the queue is given up by visitor id, whether or not the visitor also holds
        // a node.
        visitor_seats::LeaveWaitList(*interactor, visitor->GetId());
        std::string* node = FindValue<VariableMap::String>(*visitor, INTERACTORNODENAME);
        if (node && !node->empty() && visitor_seats::HasMountNodes(*interactor))
        {
            visitor_seats::LowerNode(*interactor, visitor_seats::NodeIndex(*interactor, *node));
            node->clear();
        }
    }
    // Logged before the destruction, while the visitor is still there to be named.
    visitor_log::Line(visitor, "leaves the park");
    AppGameObject::DestroyObject(visitor->GetId(), false, false, true);
}
