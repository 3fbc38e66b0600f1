/*
 * Makes animals and plants fall ill and lets contagious diseases pass through a herd. ReadSettings
 * loads chances, thresholds and one disease list per cause; each update then checks the object's
 * own causes and afterwards spreads what it carries. The string DISEASE is the shared state: empty
 * means healthy. A cause yields a disease only if its list and the object's DISEASELIST have one
 * in common, and a new disease is announced by a message.
 */
#include "game/ai/DiseaseController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/MTRand.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/AppAI.h"
#include "game/ai/NeedController.h"
#include "game/objects/AppGameObject.h"
#include "game/services/MessageSystem.h"

#include <array>
#include <utility>

namespace
{
// The sympathy the check reads: the satisfaction of the need the settings are named after.
constexpr NeedCode kSympathyNeed = 400;

using FloatSetting = std::pair<const char*, float DiseaseController::FloatSettings::*>;
// Pairs each setting name with the struct member it fills, so ReadSettings needs a single loop. A
// new float setting needs a row here and the array size raised; a row left out with the size
// raised would have a null name and member.
constexpr std::array<FloatSetting, 18> kFloatSettings{{
    {"chanceinfection", &DiseaseController::FloatSettings::chanceInfection},
    {"chanceinfectioncorpse", &DiseaseController::FloatSettings::chanceInfectionCorpse},
    {"infectiondistance", &DiseaseController::FloatSettings::infectionDistance},
    {"hungerthreshold", &DiseaseController::FloatSettings::hungerThreshold},
    {"chancehunger", &DiseaseController::FloatSettings::chanceHunger},
    {"coldthreshold", &DiseaseController::FloatSettings::coldThreshold},
    {"chancecold", &DiseaseController::FloatSettings::chanceCold},
    {"heatthreshold", &DiseaseController::FloatSettings::heatThreshold},
    {"chanceheat", &DiseaseController::FloatSettings::chanceHeat},
    {"parchingthreshold", &DiseaseController::FloatSettings::parchingThreshold},
    {"cleannessthreshold", &DiseaseController::FloatSettings::cleannessThreshold},
    {"chancecleanness", &DiseaseController::FloatSettings::chanceCleanness},
    {"sympathythreshold", &DiseaseController::FloatSettings::sympathyThreshold},
    {"chancesympathy", &DiseaseController::FloatSettings::chanceSympathy},
    {"randomthreshold", &DiseaseController::FloatSettings::randomThreshold},
    {"randomthresholdplants", &DiseaseController::FloatSettings::randomThresholdPlants},
    {"chancegangrene", &DiseaseController::FloatSettings::chanceGangrene},
    {"chanceparching", &DiseaseController::FloatSettings::chanceParching},
}};

const std::wstring& NameOf(GameObject& object)
{
    // The function returns a reference, so the fallback for an object without OBJECTNAME has to
    // outlive the call.
    static const std::wstring kNone;
    const std::wstring* name = FindValue<VariableMap::WString>(object, OBJECTNAME);
    return name ? *name : kNone;
}

// A float variable the object has, or null.
const float* FloatOf(GameObject& object, KeyId key)
{
    // Key 0 stands for no key and is answered with null, without a lookup.
    return key != 0 ? FindValue<VariableMap::Float>(object, key) : nullptr;
}

void PostDiseaseMessage(GameObject& object, const std::string& disease)
{
    if (disease.empty())
    {
        return;
    }
    MESSAGESYSTEM()->AddMessageWithParams(L"disease", object.GetId(), true,
                                          std::vector<std::wstring>{NameOf(object), DiseaseDisplayText(disease)});
}
} // namespace

// Fills the float settings first, then the lists by cause. The name maps must be set before
// readLists runs, because it walks them to find the lists.
bool DiseaseController::ReadSettings()
{
    for (const auto& [name, member] : kFloatSettings)
    {
        // Starts at 0 for each name, so a setting that ReadSetting does not write becomes 0 rather
        // than the value of the row before.
        float value = 0.0f;
        ReadSetting<VariableMap::Float>(name, value);
        m_settings.*member = value;
    }
    m_animalListNames = {{"coldanimals", kDiseaseCauseCold},         {"heatanimals", kDiseaseCauseHeat},
                         {"hungeranimals", kDiseaseCauseHunger},     {"wateranimals", kDiseaseCauseWater},
                         {"sympathyanimals", kDiseaseCauseSympathy}, {"cleananimals", kDiseaseCauseCleanness},
                         {"randomanimals", kDiseaseCauseRandom}};
    m_plantListNames = {{"randomplants", kDiseaseCauseRandom}};
    const GameObjectPtr& settings = Settings().GetObject();
    const auto readLists = [&settings](const std::unordered_map<std::string, std::int32_t>& names,
                                       std::unordered_map<std::int32_t, std::vector<std::string>>& lists)
    {
        for (const auto& [name, cause] : names)
        {
            KeyId key = 0;
            // A cause whose list is missing gets no map entry, and GetCauseList then answers null
            // for it.
            if (settings && KEYREGISTRY()->FindKeyId(name, key) && settings->HasStringList(key))
            {
                lists[cause] = *settings->StringListAt(key);
            }
        }
    };
    readLists(m_animalListNames, m_animalDiseases);
    readLists(m_plantListNames, m_plantDiseases);
    return true;
}

// The pointer leads into the controller's own map and must not be kept across a change of the
// lists.
const std::vector<std::string>* DiseaseController::GetCauseList(DiseaseCause cause, bool plants) const
{
    const auto& lists = plants ? m_plantDiseases : m_animalDiseases;
    const auto found = lists.find(cause);
    return found != lists.end() ? &found->second : nullptr;
}

// The causes come first, so a contagious disease caught in this update can already spread in the
// same one.
void DiseaseController::UpdateObject(const GameObjectPtr& object)
{
    CheckDiseaseCauses(object);
    SpreadInfection(object);
}

// Callers compare with a strict "chance > draw", so a chance of 0 does not win even against a draw
// of 0.
float DiseaseController::DrawChance()
{
    return static_cast<float>(MTRAND()->RandomRealUpTo(1.0));
}

std::uint32_t DiseaseController::DrawIndex(std::uint32_t last)
{
    return MTRAND()->RandomInt(last);
}

void DiseaseController::CheckDiseaseCauses(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    if (!object->HasString(DISEASE))
    {
        // Adds the empty string first, so that the reference passed to CheckAnimal has a variable
        // to refer to.
        object->AddString("disease", std::string());
    }
    std::string* disease = object->StringAt(DISEASE);
    if (object->TestBool(ANIMAL))
    {
        CheckAnimal(object, *disease);
    }
    else if (object->TestBool(PLANT) && disease->empty())
    {
        // For plants the random threshold is itself the chance, and no other cause is tested. A
        // plant that is already ill is left alone.
        if (m_settings.randomThresholdPlants > DrawChance())
        {
            CatchDisease(object, kDiseaseCauseRandom);
        }
    }
}

// The causes are tried in order and the first that really gives a disease ends the search. A cause
// whose conditions hold but whose list has no match makes CatchDisease return false, and the next
// cause gets its turn.
void DiseaseController::CheckAnimal(const GameObjectPtr& object, std::string& disease)
{
    GameObject& animal = *object;
    if (!disease.empty())
    {
        // An ill animal catches nothing new here; only "cut" can turn into "gangrene". The draw is
        // made for "cut" alone, since the comparison comes first.
        if (disease == "cut" && m_settings.chanceGangrene > DrawChance())
        {
            disease = "gangrene";
        }
        return;
    }
    // One draw serves all causes up to sympathy. With r = 0.3, a heat chance of 0.2 fails while a
    // hunger chance of 0.4 passes, so the causes are not independent trials.
    const float r = DrawChance();
    const FloatSettings& s = m_settings;
    const float* cleanness = FloatOf(animal, SATCLEANNESS);
    const float* heat = FloatOf(animal, HEAT);
    // A missing cleanness or heat variable rules its cause out, because the null test comes before
    // the read.
    bool caught = cleanness && *cleanness <= s.cleannessThreshold && s.chanceCleanness > r &&
                  CatchDisease(object, kDiseaseCauseCleanness);
    caught =
        caught || (heat && *heat >= s.heatThreshold && s.chanceHeat > r && CatchDisease(object, kDiseaseCauseHeat));
    caught =
        caught || (heat && *heat <= s.coldThreshold && s.chanceCold > r && CatchDisease(object, kDiseaseCauseCold));
    caught = caught || (NeedController::IsHungry(object, nullptr, s.hungerThreshold) && s.chanceHunger > r &&
                        CatchDisease(object, kDiseaseCauseHunger));
    caught = caught || (NeedController::IsThirsty(object, s.parchingThreshold) && s.chanceParching > r &&
                        CatchDisease(object, kDiseaseCauseWater));
    if (!caught)
    {
        const float* sympathy = FloatOf(animal, NeedCodes::GetKey(NeedKey::Sat, kSympathyNeed));
        // A missing value counts as full sympathy, 1.0, so a threshold below 1 does not trigger
        // for such an animal.
        const float value = sympathy ? *sympathy : 1.0f;
        caught = value <= s.sympathyThreshold && s.chanceSympathy > r && CatchDisease(object, kDiseaseCauseSympathy);
    }
    // The random cause gets a draw of its own, independent of r.
    if (!caught && s.randomThreshold > DrawChance())
    {
        CatchDisease(object, kDiseaseCauseRandom);
    }
}

// Returns true only when a disease was written to the object, which is what lets CheckAnimal move
// on to the next cause. An object that is neither animal nor plant has no candidates and gets
// false.
bool DiseaseController::CatchDisease(const GameObjectPtr& object, DiseaseCause cause)
{
    if (!object)
    {
        return false;
    }
    const std::vector<std::string>* candidates = nullptr;
    if (object->TestBool(ANIMAL))
    {
        candidates = GetCauseList(cause, false);
    }
    else if (object->TestBool(PLANT))
    {
        candidates = GetCauseList(cause, true);
    }
    const std::vector<std::string>* possible = FindValue<VariableMap::StringList>(*object, DISEASELIST);
    if (!candidates || !possible)
    {
        return false;
    }
    // Holds pointers into the cause list, which stays unchanged during the call. Repeated names
    // add weight: candidates a and b against a DISEASELIST of b, c, b give two matches, both b.
    std::vector<const std::string*> matches;
    for (const std::string& candidate : *candidates)
    {
        for (const std::string& entry : *possible)
        {
            if (entry == candidate)
            {
                matches.push_back(&candidate);
            }
        }
    }
    if (matches.empty())
    {
        return false;
    }
    // The subtraction needs the empty check above; with no matches it would wrap to the largest
    // index.
    const std::uint32_t last = static_cast<std::uint32_t>(matches.size() - 1);
    // A draw beyond the matches (a generator that answers outside its range) takes the last one.
    const std::uint32_t drawn = DrawIndex(last);
    const std::string& chosen = *matches[drawn <= last ? drawn : last];
    // An empty name would read as healthy, so it counts as no disease caught.
    if (chosen.empty())
    {
        return false;
    }
    if (!object->HasString(DISEASE))
    {
        object->AddString("disease", std::string());
    }
    *object->StringAt(DISEASE) = chosen;
    PostDiseaseMessage(*object, chosen);
    return true;
}

// Gives the object's disease to members of its LISTHERD. Nothing happens unless the disease is set
// and contagious, and each member gets its own draw.
void DiseaseController::SpreadInfection(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& sick = *object;
    const std::string* disease = FindValue<VariableMap::String>(sick, DISEASE);
    const std::vector<std::uint32_t>* herd = FindValue<VariableMap::ULongList>(sick, LISTHERD);
    if (!disease || disease->empty() || !herd || !APPAI()->IsDiseaseContagious(*disease))
    {
        return;
    }
    const Vec3f* place = FindValue<VariableMap::Vec3>(sick, TRANSLATION);
    const Vec3f* dimension = FindValue<VariableMap::Vec3>(sick, DIMENSION);
    // A nonzero AI state selects the corpse chance.
    const float chance =
        AppGameObject::GetAIState(object) ? m_settings.chanceInfectionCorpse : m_settings.chanceInfection;
    // Squared once, so that the loop can compare squared distances without a square root: an
    // infection distance of 5 gives 25.
    const float reach = m_settings.infectionDistance * m_settings.infectionDistance;
    // The herd is copied: a message or a member's change must not move the list under the walk.
    const std::vector<std::uint32_t> members = *herd;
    // Copied as well, since the loop writes DISEASE strings while it still needs this one.
    const std::string caught = *disease;
    for (const std::uint32_t id : members)
    {
        GameObjectPtr member;
        // Skips ids that no longer resolve to an object and members without a DISEASE variable,
        // which is not added here.
        if (!GAMEOBJECTMANAGER()->GetObject(id, member) || !member || !member->HasString(DISEASE))
        {
            continue;
        }
        // Drawn before the distance is known, so members out of reach use up random numbers too.
        // Moving the test would change the sequence of later draws. A chance that is not a number
        // infects nobody.
        if (!(chance > DrawChance()))
        {
            continue;
        }
        const Vec3f* at = FindValue<VariableMap::Vec3>(*member, TRANSLATION);
        if (!place || !at)
        {
            continue;
        }
        const float dx = at->x - place->x;
        const float dy = at->y - place->y;
        // Measured in x and y only; a difference in height does not count.
        const float d2 = dx * dx + dy * dy;
        const float size = dimension ? dimension->x + dimension->y : 0.0f;
        if (reach >= d2 - size)
        {
            *member->StringAt(DISEASE) = caught;
            MESSAGESYSTEM()->AddMessageWithParams(L"infection", id, true, NameOf(*member));
        }
    }
}

// Overload for callers that have only the object: it announces the current DISEASE and posts
// nothing when the variable is missing or empty.
void PostDiseaseMessage(GameObject& object)
{
    if (const std::string* disease = FindValue<VariableMap::String>(object, DISEASE))
    {
        PostDiseaseMessage(object, *disease);
    }
}
