// Growing up, ageing and dying: the age clock, puberty (the young replaced by its grown-up form),
// the cause of death named to the player, and the body that decays and may leave a cadaver.
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/data/DataImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/objects/AttachedGameObject.h"
#include "game/objects/Customization.h"
#include "game/services/MessageSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// UpdateGrowth drives a living animal: it adds the update interval to LIFECOUNT, lets the
// pregnancy advance and hands a young past puberty to GrowUp, which builds the successor, copies
// the young's values and looks onto it and only then destroys the young. Die tests the
// satisfaction of need 10, starts the dead animation and asks CauseOfDeath for the message.
// DecayBody then works on the body until it is removed, and may leave a cadaver with the meat that
// is left. The lasting state sits in the objects' own variables, so each step looks up what it
// needs and copes with a missing variable.
constexpr std::int64_t kGrowthDaysPerYear = 360;
constexpr AnimCode kGrowthAnimDead = 200;
constexpr NeedCode kGrowthNeedRest = 10;

// An object without OBJECTNAME yields an empty name, so a message can still be built.
std::wstring GrowthNameOf(GameObject& object)
{
    const std::wstring* name = FindValue<VariableMap::WString>(object, OBJECTNAME);
    return name ? *name : std::wstring();
}

// The part of a type or texture name after its first "_" (the whole name without one): what a
// young's and an adult's variants of one look share.
template <class Text> Text GrowthVariantKey(const Text& name)
{
    // "young_spotted_a" gives "spotted_a": only the first underscore splits, so later ones stay
    // part of the key.
    const auto underscore = name.find('_');
    return underscore == Text::npos ? name : name.substr(underscore + 1);
}

// Copies only when both objects carry the variable. The adult's type therefore decides what it can
// take over, and a value the young lacks leaves the adult's own start value in place.
template <VariableMap M> void GrowthCopy(GameObject& from, GameObject& to, KeyId key)
{
    const auto* source = FindValue<M>(from, key);
    auto* target = FindValue<M>(to, key);
    if (source && target)
    {
        *target = *source;
    }
}

// Each attachment of the young gets its counterpart on the adult: the adult's option whose path
// contains the attachment's variant key (chosen by the adult's id among several), in the same
// morph state.
void CarryAttachmentsOver(const GameObjectPtr& young, const GameObjectPtr& adult)
{
    // The ids are gathered before anything is made, and the set hands them out in ascending order,
    // so the attachments are rebuilt in the order of their ids.
    std::set<std::uint32_t> descendants;
    if (!OBJECTSUBORDINATOR()->CollectDescendants(young->GetId(), descendants))
    {
        return;
    }
    std::vector<std::wstring> options;
    if (!Customization::CollectAttachmentOptions(adult, options))
    {
        return;
    }
    for (std::uint32_t id : descendants)
    {
        const GameObjectPtr attachment = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!attachment)
        {
            continue;
        }
        // An attachment named "young_horn" is looked for as "horn", which also matches an option
        // such as "parts\adult_horn", because the key may stand anywhere in the path.
        const std::wstring key = GrowthVariantKey(attachment->GetName());
        // Pointers into options stay valid here because that list is not changed after it has been
        // collected.
        std::vector<const std::wstring*> candidates;
        for (const std::wstring& option : options)
        {
            if (option.find(key) != std::wstring::npos)
            {
                candidates.push_back(&option);
            }
        }
        if (candidates.empty())
        {
            continue;
        }
        // The id makes the choice repeatable: adult 17 with three candidates takes 17 % 3 = 2, the
        // third. The check for an empty list above must stay, or this would divide by zero.
        const std::wstring& path = *candidates[adult->GetId() % candidates.size()];
        // The path is cut at its last backslash: "a\b\horn" becomes folder "a\b" and name "horn".
        // Without a backslash the folder stays empty.
        const auto slash = path.rfind(L'\\');
        const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
        const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
        GameObjectPtr made;
        CreateAttachedGameObject(adult, name, folder, made);
        if (!made)
        {
            continue;
        }
        // From here only the morph state is carried over. An attachment that lacks the needed
        // lists or has no state keeps the look it was created with.
        const auto* madeStates = FindValue<VariableMap::StringList>(*made, GRAPHICARRAY);
        const std::string* state = FindValue<VariableMap::String>(*attachment, MORPHSTATE);
        if (!madeStates || !FindValue<VariableMap::StringList>(*attachment, GRAPHICARRAY) || !state || state->empty())
        {
            continue;
        }
        // GRAPHICARRAY and GRAPHICCAST run in parallel: the position of the young's state name in
        // the first list selects the cast in the second.
        const auto found = std::find(madeStates->begin(), madeStates->end(), *state);
        const auto* casts = FindValue<VariableMap::StringList>(*made, GRAPHICCAST);
        std::string* cast = FindValue<VariableMap::String>(*made, CAST);
        const auto index = static_cast<std::size_t>(found - madeStates->begin());
        // A state that was not found gives an index equal to the list's size, so the end test is
        // needed as well as the bound on casts, which may be a list of another length.
        if (found == madeStates->end() || !casts || index >= casts->size() || !cast)
        {
            continue;
        }
        *cast = (*casts)[index];
        // The cast takes effect when the attachment is hung anew.
        OBJECTSUBORDINATOR()->Detach(made->GetId());
        OBJECTSUBORDINATOR()->Attach(adult->GetId(), made->GetId());
    }
}

// The adult's texture: among its entries that contain the young's texture variant key, the one
// its id picks.
void CarryTextureOver(GameObject& young, GameObject& adult)
{
    const auto* youngTextures = FindValue<VariableMap::StringList>(young, TEXTURELIST);
    const auto* adultTextures = FindValue<VariableMap::StringList>(adult, TEXTURELIST);
    const std::int32_t* youngIndex = FindValue<VariableMap::Long>(young, TEXTUREINDEX);
    std::int32_t* adultIndex = FindValue<VariableMap::Long>(adult, TEXTUREINDEX);
    // The young's index is checked against both ends of its list before it is cast to an unsigned
    // type, where a negative value would turn into a huge one.
    if (!youngTextures || !adultTextures || !youngIndex || !adultIndex || *youngIndex < 0 ||
        *youngIndex >= static_cast<std::int32_t>(youngTextures->size()))
    {
        return;
    }
    const std::string key = GrowthVariantKey((*youngTextures)[static_cast<std::size_t>(*youngIndex)]);
    std::vector<std::int32_t> candidates;
    for (std::size_t i = 0; i < adultTextures->size(); ++i)
    {
        if ((*adultTextures)[i].find(key) != std::string::npos)
        {
            candidates.push_back(static_cast<std::int32_t>(i));
        }
    }
    // With matches at 1 and 4, adult 7 takes 7 % 2 = 1 and so texture 4. Without a match the adult
    // keeps the texture index it was created with.
    if (!candidates.empty())
    {
        *adultIndex = candidates[adult.GetId() % candidates.size()];
    }
}
} // namespace

// AGEDEAD counts years of 360 days while LIFECOUNT counts ticks, so 20 years become 7200 days
// times the ticks of a day, computed in 64 bits to avoid overflow. A missing or non-positive
// AGEDEAD means that the animal never dies of age.
bool AnimalAIController::IsTooOld(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    const std::int32_t* ageDead = FindValue<VariableMap::Long>(*object, AGEDEAD);
    const std::int64_t* age = FindValue<VariableMap::Int64>(*object, LIFECOUNT);
    return ageDead && age && *ageDead > 0 &&
           *age >= static_cast<std::int64_t>(*ageDead) * kGrowthDaysPerYear * GLOBALDATE()->TicksPerDay();
}

// Does nothing for an animal whose target state is Dead. The clock and the pregnancy advance on
// every other call, while growing up is tried only after both.
void AnimalAIController::UpdateGrowth(const GameObjectPtr& object)
{
    if (!object || StateMachine::GetAIStateTarget(object) == static_cast<std::int32_t>(ActorState::Dead))
    {
        return;
    }
    GameObject& animal = *object;
    const std::int64_t interval = GetUpdateInterval();
    std::int64_t* age = FindValue<VariableMap::Int64>(animal, LIFECOUNT);
    if (age)
    {
        // The repair comes before the addition, so a damaged animal restarts at 0 plus this
        // interval.
        if (*age < 0)
        {
            LogDebug(LOGSOURCE(), false, L"Negative LIFECOUNT of " + animal.GetName() + L" set to 0");
            *age = 0;
        }
        // A damaged count at the end of the range stays there instead of wrapping to the past.
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
        *age = interval > 0 && *age > most - interval ? most : *age + interval;
    }
    // The value -1 stands for "not pregnant", so only counts below it are repaired. This has to
    // precede AdvanceGestation, which works on the same count.
    if (std::int64_t* gestation = FindValue<VariableMap::Int64>(animal, GESTATIONCOUNT); gestation && *gestation < -1)
    {
        // Any other negative count would be a pregnancy that never advances.
        LogDebug(LOGSOURCE(), false, L"Damaged GESTATIONCOUNT of " + animal.GetName() + L": not pregnant");
        *gestation = -1;
    }
    AdvanceGestation(object, interval);

    const std::int32_t* puberty = FindValue<VariableMap::Long>(animal, AGEPUBESCENCE);
    const auto* successors = FindValue<VariableMap::StringList>(animal, SUCCESSORLIST);
    // Growing up waits until the animal is in the Decide state. The age limit is converted as in
    // IsTooOld: an AGEPUBESCENCE of 2 means 720 days. An animal that can already breed, or has no
    // successor listed, stays as it is.
    if (!puberty || !age || !successors || successors->empty() ||
        StateMachine::GetAIStateTarget(object) != static_cast<std::int32_t>(ActorState::Decide) || CanBreed(object) ||
        *age < static_cast<std::int64_t>(*puberty) * kGrowthDaysPerYear * GLOBALDATE()->TicksPerDay())
    {
        return;
    }
    // This must stay the last step, since a successful call destroys the animal. After a failed
    // one the young is still past its limit, so a later update tries again.
    GrowUp(object);
}

// Expects a non-null object. Every null return happens before the young is changed or destroyed,
// so a missing type, a blocked spot or a failed creation leaves it alive as it was.
GameObjectPtr AnimalAIController::GrowUp(const GameObjectPtr& object)
{
    GameObject& young = *object;
    const auto* successors = FindValue<VariableMap::StringList>(young, SUCCESSORLIST);
    if (!successors || successors->empty())
    {
        return nullptr;
    }
    // The upper bound is inclusive, hence the size minus one; the empty list was refused above, so
    // this cannot wrap. A name listed twice is twice as likely.
    const std::string& chosen = (*successors)[MTRAND()->RandomInt(static_cast<std::uint32_t>(successors->size() - 1))];
    const std::wstring name(chosen.begin(), chosen.end());
    GameObjectPtr type;
    if (!DATA()->GetObject(type, name, young.GetFolder()) || !type)
    {
        LogDebug(LOGSOURCE(), false, L"Grown-up type " + name + L" of " + young.GetName() + L" does not exist");
        return nullptr;
    }
    // The size is read from the grown-up type and not from the young, because the adult is what
    // has to fit on the spot.
    const Vec3f* dimension = FindValue<VariableMap::Vec3>(*type, DIMENSION);
    float radius = dimension ? dimension->y : 0.0f;
    const Vec3f* translation = FindValue<VariableMap::Vec3>(young, TRANSLATION);
    const Vec3f place = translation ? *translation : Vec3f();
    if (iAgentShape* shape = COLLISIONSYSTEM()->FindShapeForRadius(radius))
    {
        // Obstacles only: the young itself stands on the spot.
        const float position[2] = {place.x, place.y};
        CollisionSystemImpl::IdSet ids;
        if (COLLISIONSYSTEM()->FindObjectsInRadius(radius, shape, position, ids, false, true) && !ids.empty())
        {
            return nullptr;
        }
    }
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(young, ROTATION);
    const std::int64_t* age = FindValue<VariableMap::Int64>(young, LIFECOUNT);
    GameObjectPtr adult;
    // The young's LIFECOUNT is handed on, so the adult continues the same clock instead of
    // starting again at 0.
    AppGameObject::CreateObject(adult, name, young.GetFolder(), NiPoint3(place.x, place.y, place.z),
                                rotation ? rotation->z : 0.0f, true, age ? *age : 0, 0, 0);
    if (!adult)
    {
        return nullptr;
    }
    GameObject& grown = *adult;
    GrowthCopy<VariableMap::WString>(young, grown, OBJECTNAME);
    NavigationController::SetGravityMode(adult, true);
    GrowthCopy<VariableMap::WString>(young, grown, OBJECTMARKER);
    GrowthCopy<VariableMap::String>(young, grown, DISEASE);
    GrowthCopy<VariableMap::Float>(young, grown, HEAT);
    GrowthCopy<VariableMap::Bool>(young, grown, STERILE);
    GrowthCopy<VariableMap::Float>(young, grown, TRAINLEVEL);
    // The young's need list decides which satisfactions are copied; a need the adult does not have
    // is passed over by GrowthCopy.
    if (const auto* needs = FindValue<VariableMap::NeedCodeList>(young, NEEDLIST))
    {
        for (NeedCode need : *needs)
        {
            GrowthCopy<VariableMap::Float>(young, grown, NeedCodes::GetKey(NeedKey::Sat, need));
        }
    }
    CarryAttachmentsOver(object, adult);
    CarryTextureOver(young, grown);
    // The young may go only now, since all the copying above reads its variables, its attachments
    // and its textures.
    AppGameObject::DestroyObject(young.GetId(), false, false, true);
    // The message is tied to the adult's id and takes the name copied onto it, so it does not
    // depend on the destroyed young.
    MESSAGESYSTEM()->AddMessageWithParams(L"pubescent", grown.GetId(), true, GrowthNameOf(grown));
    return adult;
}

// The first matching cause wins, so a sick animal that is also starving is reported as dying of
// its disease. Expects a non-null object and returns string literals, which the caller need not
// keep or free.
const wchar_t* AnimalAIController::CauseOfDeath(const GameObjectPtr& object)
{
    GameObject& animal = *object;
    if (HasSevereDisease(object))
    {
        const std::string* disease = FindValue<VariableMap::String>(animal, DISEASE);
        const bool wound = disease && (*disease == "injury" || *disease == "cut");
        return wound ? L"dieofinjury" : L"dieofillness";
    }
    const float* heat = FindValue<VariableMap::Float>(animal, HEAT);
    // HEAT is read as a scale on which 1 means sunstroke and -1 means freezing; values between
    // them are no cause of death.
    if (heat && *heat >= 1.0f)
    {
        return L"dieofsunstroke";
    }
    if (heat && *heat <= -1.0f)
    {
        return L"dieoffreeze";
    }
    if (IsTooOld(object))
    {
        return L"dieofsenility";
    }
    const float* water = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, kNeedWater));
    if (water && *water <= 0.0f)
    {
        return L"dieofthirst";
    }
    NeedCode need = 0;
    if (AreFoodNeedsBelow(object, need, 0.0f))
    {
        return L"dieofstarvation";
    }
    // The fallback when health ran out but none of the causes above still holds at this moment.
    return L"dieofdebility";
}

// Returns true when the animal dies in this call. The test for the Dead target state keeps an
// animal already marked dead from being announced again.
bool AnimalAIController::Die(const GameObjectPtr& object)
{
    if (!object || StateMachine::GetAIStateTarget(object) == static_cast<std::int32_t>(ActorState::Dead))
    {
        return false;
    }
    GameObject& animal = *object;
    const float* health = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, kGrowthNeedRest));
    // A value that is not a number passes this comparison, which is why it gets its own test
    // below.
    if (!health || *health > 0.0f)
    {
        return false;
    }
    if (std::isnan(*health))
    {
        // A damaged value from a save must not kill; the need controller refills it.
        LogDebug(LOGSOURCE(), false, L"SATREST of " + animal.GetName() + L" is not a number");
        return false;
    }
    NavigationController::PlayAnimation(object, nullptr, 0, std::string(), kGrowthAnimDead);
    // Environment animals die like the others but without a message to the player.
    if (animal.TestBool(ENVIRONMENTANIMAL))
    {
        return true;
    }
    MESSAGESYSTEM()->AddMessageWithParams(CauseOfDeath(object), animal.GetId(), true, GrowthNameOf(animal));
    return true;
}

// Raises DECAY by DECAYSPEED per day up to MAXDECAY, then removes the body. An object without
// DECAY is left alone.
void AnimalAIController::DecayBody(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& body = *object;
    float* decay = FindValue<VariableMap::Float>(body, DECAY);
    if (!decay)
    {
        return;
    }
    const float* maxDecay = FindValue<VariableMap::Float>(body, MAXDECAY);
    const float maximum = maxDecay ? *maxDecay : 1.0f;
    if (maximum > *decay)
    {
        // The speed is per day: 0.1 with an update of half a day adds 0.05. Without a speed the
        // body does not decay further.
        const float* speed = FindValue<VariableMap::Float>(body, DECAYSPEED);
        const double days = static_cast<double>(GetUpdateInterval()) / static_cast<double>(GLOBALDATE()->TicksPerDay());
        *decay += static_cast<float>((speed ? static_cast<double>(*speed) : 0.0) * days);
        if (*decay > maximum)
        {
            *decay = maximum;
        }
    }
    // The negated form also returns for a DECAY that is not a number, so such a body is not
    // removed.
    if (!(*decay >= maximum))
    {
        return;
    }
    const float* flesh = FindValue<VariableMap::Float>(body, NeedCodes::GetKey(NeedKey::Offer, kNeedFlesh));
    const float* fish = FindValue<VariableMap::Float>(body, NeedCodes::GetKey(NeedKey::Offer, kNeedFish));
    const float meat = flesh ? *flesh : (fish ? *fish : 0.0f);
    // The share not yet decayed is what remains: with MAXDECAY 0.75 and 40 units of meat, 10 are
    // left. With a maximum of 1 nothing is left and no cadaver follows.
    const float rest = (1.0f - *decay) * meat;
    const Vec3f* translation = FindValue<VariableMap::Vec3>(body, TRANSLATION);
    const Vec3f place = translation ? *translation : Vec3f();
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(body, ROTATION);
    const float heading = rotation ? rotation->z : 0.0f;
    const std::string* cadaverName = FindValue<VariableMap::String>(body, CADAVERNAME);
    const std::string cadaverType = cadaverName && !cadaverName->empty() ? *cadaverName : std::string("cadaver");
    // Place, heading, cadaver name and remaining meat were taken as copies above, because pointers
    // into the body's variables must not be used after this call.
    AppGameObject::DestroyObject(body.GetId(), false, false, true);
    if (!(rest > 0.0f))
    {
        return;
    }
    GameObjectPtr cadaver;
    AppGameObject::CreateObject(cadaver, std::wstring(cadaverType.begin(), cadaverType.end()), L"special",
                                NiPoint3(place.x, place.y, place.z), heading, true, 0, 0, 0);
    if (!cadaver)
    {
        return;
    }
    NavigationController::SetGravityMode(cadaver, true);
    const float* cadaverFlesh = FindValue<VariableMap::Float>(*cadaver, NeedCodes::GetKey(NeedKey::Offer, kNeedFlesh));
    const float* cadaverFish = FindValue<VariableMap::Float>(*cadaver, NeedCodes::GetKey(NeedKey::Offer, kNeedFish));
    const float* offer = cadaverFlesh ? cadaverFlesh : cadaverFish;
    float* cadaverDecay = FindValue<VariableMap::Float>(*cadaver, DECAY);
    // The decay is set so that the cadaver holds the same meat: 10 left of an offer of 50 gives
    // 0.8, and (1 - 0.8) * 50 is 10 again. If more is left than the cadaver can offer, the clamp
    // makes it fresh.
    if (offer && *offer > 0.0f && cadaverDecay)
    {
        *cadaverDecay = std::clamp(1.0f - rest / *offer, 0.0f, 1.0f);
    }
}
