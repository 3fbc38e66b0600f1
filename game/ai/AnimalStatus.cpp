// What bothers an animal, told to the player: the care indication over its head (the most
// pressing problem) and the local messages of its information panel (its problems, or "happy").
// Both forms walk the same tests in the same order; the count chooses the form.
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/ActorControllerPredicates.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/GuiNumberText.h"
#include "game/services/MessageSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Compared with AISTATE; on a match the status gives only causes of death and skips the living
// animal's tests.
constexpr std::int32_t kStatusDeadState = 18;
constexpr NeedCode kStatusPerform = 9;
constexpr NeedCode kStatusWater = 16;
constexpr NeedCode kStatusCopulate = 34;
constexpr NeedCode kStatusRelax = 38;
constexpr float kStatusVetHealTime = 10.0f;
constexpr AnimCode kStatusHealAnimation = 302;
// Shown as the upper limit in "highherdsize" when the animal has no MAXHERDSIZE of its own.
constexpr std::uint32_t kStatusNoMaxHerd = 1000;

// The animal's entries of one update: each clears the contentment flag (unless it says
// otherwise); in indicator mode the first one is shown and ends the update, in message mode they
// are posted until the count is reached.
class AnimalStatusEntries
{
public:
    // The pointer is dereferenced here and kept by reference, so it has to be non-null and outlive
    // this object; UpdateStatusMessages checks it first and keeps both within one call.
    AnimalStatusEntries(const GameObjectPtr& animal, std::int32_t count)
        : m_animal(animal), m_id(animal->GetId()), m_count(count), m_messages(MESSAGESYSTEM())
    {
    }

    // A count of zero or below selects the indication; a positive count is the number of messages
    // after which the update ends.
    bool IsIndicator() const { return m_count <= 0; }
    bool IsContent() const { return m_content; }
    // Counts posted messages only. In indicator mode Entry returns before counting, so this stays
    // false and never blocks the walk through the need list.
    bool HasEntries() const { return m_added > 0; }
    MessageSystem* Messages() const { return m_messages; }
    std::uint32_t Id() const { return m_id; }

    // Each answers true when the update ends with it.
    bool Plain(const std::wstring& label)
    {
        // The lambda captures by reference, which holds because Entry runs it before returning or
        // not at all.
        return Entry(label, 0.0f, true, [&] { m_messages->AddObjectMessage(label, m_id); });
    }
    bool WithName(const std::wstring& label, const std::wstring& name)
    {
        return Entry(label, 0.0f, true, [&] { m_messages->AddObjectMessageWithParams(label, name, m_id); });
    }
    bool WithValue(const std::wstring& label, float value, bool clearsContent = true)
    {
        // The same value feeds both forms: it accompanies the indication, or becomes the number in
        // the message text.
        return Entry(label, value, clearsContent,
                     [&] { AnimalAIController::AddLocalMessageWithValue(m_messages, label, m_id, value); });
    }
    bool WithText(const std::wstring& label, const std::wstring& text, float value)
    {
        return Entry(label, value, true,
                     [&] { AnimalAIController::AddLocalMessageWithText(m_messages, label, m_id, text, value); });
    }
    bool WithCounts(const std::wstring& label, std::uint32_t a, std::uint32_t b)
    {
        return Entry(label, 0.0f, true,
                     [&] { AnimalAIController::AddLocalMessageWithCounts(m_messages, label, m_id, a, b); });
    }
    // The indication alone (the need an animal is busy with, or a need shown without value).
    void Indicate(const std::wstring& label, float value) const
    {
        // Goes around Entry, so neither the contentment flag nor the count changes; a caller that
        // wants the update to end has to return true itself.
        AppGameObject::UpdateIndication(label, m_animal, value, NiPoint3(0.0f, 0.0f, 0.0f));
    }

private:
    // The single place where both forms part. With a count of 2 the first post gives 1 >= 2,
    // false, and the tests go on; the second gives 2 >= 2, true, and every caller up the chain
    // returns.
    template <class Post> bool Entry(const std::wstring& label, float value, bool clearsContent, Post post)
    {
        if (clearsContent)
        {
            m_content = false;
        }
        if (IsIndicator())
        {
            Indicate(label, value);
            return true;
        }
        post();
        ++m_added;
        return m_added >= m_count;
    }

    const GameObjectPtr& m_animal;
    std::uint32_t m_id;
    std::int32_t m_count;
    std::int32_t m_added = 0;
    bool m_content = true;
    MessageSystem* m_messages;
};

std::wstring StatusWide(const std::string& text)
{
    // Widens character by character without decoding, which suits plain ASCII names such as need
    // names and relax types.
    return std::wstring(text.begin(), text.end());
}

float StatusFloatOr(GameObject& object, KeyId key, float fallback)
{
    // The fallback stands in only for an absent variable; a stored 0 is returned as 0.
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value ? *value : fallback;
}

// A long count read from the data as the unsigned count the message shows: a negative one as 0.
std::uint32_t StatusCount(GameObject& object, KeyId key, std::uint32_t fallback)
{
    const std::int32_t* value = FindValue<VariableMap::Long>(object, key);
    // The clamp has to come before the cast: -1 cast directly would show as 4294967295.
    return value ? static_cast<std::uint32_t>(std::max<std::int32_t>(*value, 0)) : fallback;
}

// The needs an animal's status lists: those of the first pass of a need search, and mating,
// which is listed without spoiling the animal's contentment.
bool IsStatusNeed(NeedCode need)
{
    return need == kStatusCopulate || IsFirstPassNeed(need);
}

// The first value of the list is 0, or the list is empty or missing: nothing near serves it.
bool StatusListUnserved(GameObject& object, KeyId key)
{
    // Key 0 counts as a missing list. Only the front value is looked at, so a list of 0 and 5 is
    // unserved while 5 and 0 is served.
    const std::vector<float>* values = key != 0 ? FindValue<VariableMap::FloatList>(object, key) : nullptr;
    return !values || values->empty() || values->front() == 0.0f;
}

// The causes of a dead animal's death, each once; debility only when no other applies.
void PostCausesOfDeath(AnimalStatusEntries& entries, const GameObjectPtr& object)
{
    GameObject& animal = *object;
    const float* rest = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, 10));
    // Written as a negated comparison so that a value that is not a number also leaves here, along
    // with a missing or positive one; no cause is then given, not even debility.
    if (!rest || !(*rest <= 0.0f))
    {
        return;
    }
    bool any = false;
    // Marks that a cause was found before posting it, and passes on whether the update has ended.
    // The tests below call it behind &&, so a cause is posted only when its condition holds, and a
    // true result leaves at once.
    const auto add = [&](const wchar_t* label)
    {
        any = true;
        return entries.Plain(label);
    };
    // A missing HEAT reads as 0 and so gives neither heat nor cold as a cause. The limits of 1 and
    // -1 are stricter than the 0.5 and -0.5 used for the living animal.
    const float heat = StatusFloatOr(animal, HEAT, 0.0f);
    if (heat >= 1.0f && add(L"deadofsunstroke"))
    {
        return;
    }
    if (heat <= -1.0f && add(L"deadoffreeze"))
    {
        return;
    }
    if (AnimalAIController::IsTooOld(object) && add(L"deadofsenility"))
    {
        return;
    }
    // Unlike HEAT, a missing water satisfaction must not default to 0, since 0 would itself report
    // thirst.
    const float* water = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, kStatusWater));
    if (water && *water <= 0.0f && add(L"deadofthirst"))
    {
        return;
    }
    // Filled by the call because its signature asks for it; only the true or false answer matters
    // here.
    NeedCode lastFood = 0;
    if (AreFoodNeedsBelow(object, lastFood, 0.0f) && add(L"deadofstarvation"))
    {
        return;
    }
    if (HasSevereDisease(object))
    {
        const std::string* disease = FindValue<VariableMap::String>(animal, DISEASE);
        // "injury" and "cut" are told as an injury, any other severe disease as an illness.
        const bool injured = disease && (*disease == "injury" || *disease == "cut");
        if (add(injured ? L"deadofinjury" : L"deadofillness"))
        {
            return;
        }
    }
    // Reached only when no cause ended the update. With a count of 3 and one cause posted, the
    // flag keeps debility from being added to it.
    if (!any)
    {
        entries.Plain(L"deadofdebility");
    }
}

// The vet treating the animal now, with the heal time it takes (its TIMEHEAL, 10 without it).
struct TreatingVet
{
    bool present = false;
    float healTime = 0.0f;
};

TreatingVet FindTreatingVet(GameObject& animal)
{
    const std::string* disease = FindValue<VariableMap::String>(animal, DISEASE);
    const std::uint32_t* interactorId = FindValue<VariableMap::ULong>(animal, INTERACTORID);
    // All three have to be there: a non-empty disease, a MOVETIME and an interactor. The
    // interactor may be something other than a vet, so its KIND is checked below.
    if (!disease || disease->empty() || !animal.HasFloat(MOVETIME) || !interactorId)
    {
        return {};
    }
    // The stored id can outlive its object, so a null result is treated like an interactor without
    // a KIND.
    const GameObjectPtr vet = GAMEOBJECTMANAGER()->ObjectOrNull(*interactorId);
    const std::string* kind = vet ? FindValue<VariableMap::String>(*vet, KIND) : nullptr;
    if (!kind || *kind != "veterinary")
    {
        return {};
    }
    return {true, StatusFloatOr(*vet, AnimCodes::GetParameterKey(AnimParameterKey::Time, kStatusHealAnimation),
                                kStatusVetHealTime)};
}

// The treatment's progress: the time treated over the heal time (0 without a treating vet or
// with a heal time that is not above 0).
float TreatmentProgress(GameObject& animal, const TreatingVet& vet)
{
    // The heal time is tested first to avoid dividing by zero. A MOVETIME of 4 with a heal time of
    // 10 gives 0.4; the result is not capped, so 12 over 10 gives 1.2.
    return vet.present && vet.healTime > 0.0f ? StatusFloatOr(animal, MOVETIME, 0.0f) / vet.healTime : 0.0f;
}

// A poor surrounding, each when its satisfaction is present: true when the update ended.
bool PostSurroundings(AnimalStatusEntries& entries, GameObject& animal)
{
    // Each call overwrites the shared value, and && evaluates left to right, so the entry after it
    // shows the satisfaction just tested. A missing one is never low.
    const auto low = [&](KeyId key, float limit, float& value)
    {
        const float* found = FindValue<VariableMap::Float>(animal, key);
        value = found ? *found : 0.0f;
        return found && *found < limit;
    };
    float value = 0.0f;
    if (low(SATHERDSIZE, 0.5f, value))
    {
        const std::vector<std::uint32_t>* herd = FindValue<VariableMap::ULongList>(animal, LISTHERD);
        // One is added to the length of the list: four listed ids show as 5 and an empty list as
        // 1, while a missing list shows as 0.
        const std::uint32_t size = herd ? static_cast<std::uint32_t>(herd->size()) + 1 : 0;
        // The satisfaction says only that the herd size is poor; LOWHERDSIZE tells in which
        // direction, and so which label and which limit are shown. Ground, temperature and
        // hillyness below pick their label by a flag in the same way.
        const bool ended =
            animal.TestBool(LOWHERDSIZE)
                ? entries.WithCounts(L"lowherdsize", size, StatusCount(animal, MINHERDSIZE, 0))
                : entries.WithCounts(L"highherdsize", size, StatusCount(animal, MAXHERDSIZE, kStatusNoMaxHerd));
        if (ended)
        {
            return true;
        }
    }
    if (low(SATCLEANNESS, 0.5f, value) && entries.WithValue(L"cleanness", value))
    {
        return true;
    }
    if (low(SATPLANTS, 0.5f, value) && entries.WithValue(L"satplants", value))
    {
        return true;
    }
    if (low(SATGROUND, 0.5f, value) &&
        entries.WithValue(animal.TestBool(SOFTGROUND) ? L"softground" : L"hardground", value))
    {
        return true;
    }
    if (low(SATTEMPERATURE, 0.5f, value) &&
        entries.WithValue(animal.TestBool(LOWTEMPERATURE) ? L"lowtemperature" : L"hightemperature", value))
    {
        return true;
    }
    if (low(SATHILLYNESS, 0.5f, value) &&
        entries.WithValue(animal.TestBool(LOWHILLYNESS) ? L"lowhillyness" : L"highhillyness", value))
    {
        return true;
    }
    // The limit is 1 here, not 0.5, matching UpdateSatisfaction, which lowers contentment for any
    // free space below 1. A value of 0.8 is therefore reported.
    if (low(SATFREESPACE, 1.0f, value) && entries.WithValue(L"lowfreespace", value))
    {
        return true;
    }
    const std::string* relaxType = FindValue<VariableMap::String>(animal, RELAXTYPE);
    const float* relax = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, kStatusRelax));
    // A low satisfaction alone is not enough: the entry says that nothing near serves the need, so
    // the list has to be unserved too. For "cellwater" the swim water list must be unserved as
    // well, since either one would do.
    if (relaxType && relax && *relax < 0.5f &&
        StatusListUnserved(animal, NeedCodes::GetKey(NeedKey::ListValue, kStatusRelax)) &&
        (*relaxType != "cellwater" || StatusListUnserved(animal, LISTSWIMWATERVALUE)))
    {
        // The label is built from the data, so "cellwater" gives "missrelaxcellwater"; a new relax
        // type needs a text under such a label.
        return entries.WithValue(L"missrelax" + StatusWide(*relaxType), *relax);
    }
    return false;
}

// Every test in its order: true when the update ended before the contentment check.
bool PostAnimalStatus(AnimalAIController& controller, const GameObjectPtr& object, AnimalStatusEntries& entries)
{
    GameObject& animal = *object;
    const TreatingVet vet = FindTreatingVet(animal);
    // Skipped while a vet treats the animal, so that the indication can reach the disease entry
    // below and show the treatment's progress.
    if (entries.IsIndicator() && !vet.present)
    {
        // The animal shows what it is busy with.
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(animal, ANIMATION);
        // Need 0 stands for no need, either without an animation or when the animation belongs to
        // none; it is ruled out before the satisfaction is looked up.
        const NeedCode need = animation ? NeedCodes::GetNeedOfAnimation(*animation) : 0;
        const float* satisfaction = need != 0 && IsFirstPassNeed(need)
                                        ? FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, need))
                                        : nullptr;
        if (satisfaction && *satisfaction < 0.5f)
        {
            entries.Indicate(StatusWide(NeedCodes::GetName(need)), *satisfaction);
            return true;
        }
    }
    const std::int32_t* state = FindValue<VariableMap::Long>(animal, AISTATE);
    if (state && *state == kStatusDeadState)
    {
        PostCausesOfDeath(entries, object);
        return false;
    }
    // The id may no longer lead to an object; the threat is then passed over without an entry and
    // without spoiling contentment. A threat without OBJECTNAME is still reported, with an empty
    // name.
    if (const std::uint32_t threatId = controller.FindEscapeTarget(object); threatId != 0)
    {
        if (const GameObjectPtr threat = GAMEOBJECTMANAGER()->ObjectOrNull(threatId))
        {
            const std::wstring* name = FindValue<VariableMap::WString>(*threat, OBJECTNAME);
            if (entries.WithName(L"threat", name ? *name : std::wstring()))
            {
                return true;
            }
        }
    }
    if (HasDisease(object))
    {
        const float progress = TreatmentProgress(animal, vet);
        const bool ended =
            entries.IsIndicator()
                ? entries.WithValue(L"disease", progress)
                : entries.WithText(L"disease", DiseaseDisplayText(*FindValue<VariableMap::String>(animal, DISEASE)),
                                   progress);
        if (ended)
        {
            return true;
        }
    }
    // Gates the stranding, heat and weather tests and, at the end, the surroundings. An inactive
    // animal still gets its threat, disease and needs.
    const bool active = animal.TestBool(ACTIVE);
    if (active)
    {
        const float heat = StatusFloatOr(animal, HEAT, 0.0f);
        if (AnimalAIController::IsStrandedOnLand(object) && entries.Plain(L"trapped"))
        {
            return true;
        }
        // The conditional keeps the two apart: once heat is above 0.5 only "highheat" is tried,
        // whether or not it ends the update. Exactly 0.5 or -0.5 gives neither.
        if (heat > 0.5f ? entries.Plain(L"highheat") : heat < -0.5f && entries.Plain(L"lowheat"))
        {
            return true;
        }
        if (!animal.TestBool(INDOOR) && IsWeatherTooBad(object) && !HasRoofedBuildingDoor(object) &&
            entries.Plain(L"badweather"))
        {
            return true;
        }
    }
    // Needs are listed only when none of the tests above has posted a message. This is asked once
    // before the loop, so several needs can still follow each other up to the count.
    if (!entries.HasEntries())
    {
        if (const std::vector<NeedCode>* listed = FindValue<VariableMap::NeedCodeList>(animal, NEEDLIST))
        {
            // A copy, so the loop does not depend on the animal's stored list staying unchanged
            // while lookups and posts run.
            const std::vector<NeedCode> needs = *listed;
            for (const NeedCode need : needs)
            {
                const float* satisfaction =
                    IsStatusNeed(need) ? FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, need))
                                       : nullptr;
                if (!satisfaction || !(*satisfaction < 0.5f))
                {
                    continue;
                }
                // The same three needs that UpdateSatisfaction ignores (9, 34 and 38). They are
                // listed when low but leave the contentment flag alone, so the panel can show one
                // of them and still say "happy".
                const bool bearable = need == kStatusCopulate || need == kStatusPerform || need == kStatusRelax;
                if (entries.IsIndicator())
                {
                    // The first low need ends the indication even when it is bearable; nothing is
                    // shown for it, and needs later in the list are not tried.
                    if (!bearable)
                    {
                        entries.Indicate(StatusWide(NeedCodes::GetName(need)), 0.0f);
                    }
                    return true;
                }
                if (entries.WithValue(StatusWide(NeedCodes::GetName(need)), *satisfaction, !bearable))
                {
                    return true;
                }
            }
        }
    }
    // Surroundings are added after needs, not instead of them, as long as the count has room.
    // False here lets the caller decide about "happy".
    return active && PostSurroundings(entries, animal);
}
} // namespace

void AnimalAIController::AddLocalMessageWithText(MessageSystem* messages, const std::wstring& label, std::uint32_t id,
                                                 const std::wstring& text, float value)
{
    // Without a message system or with id 0 the message is dropped silently; the two functions
    // below keep the same rule.
    if (messages && id != 0)
    {
        // The order of the parameters is part of the contract with the label's text: first the
        // text, then the number.
        messages->AddObjectMessageWithParams(label, std::vector<std::wstring>{text, WStringFromFloat(value)}, id);
    }
}

void AnimalAIController::AddLocalMessageWithValue(MessageSystem* messages, const std::wstring& label, std::uint32_t id,
                                                  float value)
{
    if (messages && id != 0)
    {
        messages->AddObjectMessageWithParams(label, std::vector<std::wstring>{WStringFromFloat(value)}, id);
    }
}

void AnimalAIController::AddLocalMessageWithCounts(MessageSystem* messages, const std::wstring& label, std::uint32_t id,
                                                   std::uint32_t a, std::uint32_t b)
{
    if (messages && id != 0)
    {
        messages->AddObjectMessageWithParams(label, std::vector<std::wstring>{WStringFromUInt(a), WStringFromUInt(b)},
                                             id);
    }
}

void AnimalAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t count)
{
    if (!object)
    {
        return;
    }
    AnimalStatusEntries entries(object, count);
    // The reset comes before the ENVIRONMENTANIMAL test, so such an animal also loses messages
    // from an earlier update, and then gets no new ones.
    if (entries.IsIndicator())
    {
        entries.Indicate(std::wstring(), 0.0f);
    }
    else
    {
        entries.Messages()->ClearObjectMessages(entries.Id());
    }
    GameObject& animal = *object;
    if (animal.TestBool(ENVIRONMENTANIMAL))
    {
        return;
    }
    // PostAnimalStatus has to run first, as it settles the contentment flag. With only mating low,
    // a count of 3 posts that need and then "happy"; a count of 1 is used up by the need, so
    // "happy" is left out.
    if (!PostAnimalStatus(*this, object, entries) && !entries.IsIndicator() && entries.IsContent())
    {
        entries.Messages()->AddObjectMessage(L"happy", entries.Id());
    }
}
