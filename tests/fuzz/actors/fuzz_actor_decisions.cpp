// Any bytes as one actor's need, candidate-list, animation, decay and state variables beside a
// few satisfiers, the actor sometimes a keeper with a work area of any size and skill lists of any
// length: the actor (or keeper) controller's, the need controller's and the navigation's steps
// must end (no hang), never crash, and never turn a finite satisfaction into NaN or infinity.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "MinimalApplication.h"
#include "tests/fuzz/files/FuzzBytes.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/GameActorController.h"
#include "game/ai/KeeperAIController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NeedController.h"
#include "game/objects/AppGameObject.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

void QuietFuzzLogs();

namespace
{
constexpr std::uint32_t kFuzzActorId = 10;
constexpr std::uint32_t kFuzzWorkAreaId = 11;
constexpr std::uint32_t kFuzzFirstSatisfierId = 20;
constexpr int kFuzzSteps = 32;
// Needs with candidate lists, satisfiers and rules of their own (water, rest, eating, drinking,
// relaxing, running and its training, flesh, milk, ride, adrenalin, entertainment).
constexpr std::array<NeedCode, 12> kFuzzNeeds = {16, 10, 36, 37, 38, 1, 271, 21, 54, 39, 404, 405};

class FuzzActorBytes : public FuzzBytes
{
public:
    using FuzzBytes::FuzzBytes;
    // A known need most of the time, any code (outside the tables too) otherwise.
    NeedCode Need()
    {
        const std::uint8_t pick = Take<std::uint8_t>();
        return pick < 0xe0 ? kFuzzNeeds[pick % kFuzzNeeds.size()] : static_cast<NeedCode>(Take<std::int16_t>());
    }
    // An animation code the tables know most of the time, any value otherwise.
    AnimCode Animation() { return KnownOrAny(kAnimCodeCount); }
    // An object id: a satisfier, the actor itself, or one that does not exist.
    std::uint32_t Candidate(std::size_t satisfiers)
    {
        const std::uint8_t pick = Take<std::uint8_t>();
        if (pick % 5 == 3)
        {
            return kFuzzActorId;
        }
        if (pick % 5 == 4)
        {
            return 900u + pick;
        }
        return kFuzzFirstSatisfierId + static_cast<std::uint32_t>(pick % satisfiers);
    }
};

void FuzzCheck(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// Sets the variable whether or not the schema made it already (adding never overwrites).
template <VariableMap M>
void PutFuzzValue(const GameObjectPtr& object, const std::string& name, const VariableValue<M>& value)
{
    object->EmplaceVariable<M>(KEYREGISTRY()->GetKeyId(name.c_str())).first->value = value;
}

GameObjectPtr MakeFuzzThing(std::uint32_t id, float x, float y)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"fuzz" + std::to_wstring(id), L"test", id);
    object->AddVec3("translation", Vec3f(x, y, 0.0f));
    object->AddVec3("rotation", Vec3f());
    object->AddVec3("dimension", Vec3f(20.0f, 20.0f, 20.0f));
    object->AddPosition("position", COLLISIONSYSTEM()->MeshPositionAtFloat(x, y));
    object->AddFloat("fineposx", 0.0f);
    object->AddFloat("fineposy", 0.0f);
    object->AddInt("cell", -1);
    return object;
}

void MakeFuzzSatisfier(FuzzActorBytes& bytes, std::uint32_t id, float x, float y)
{
    GameObjectPtr object = MakeFuzzThing(id, x, y);
    object->AddBool("interactorfront", true);
    object->AddBool("active", bytes.Flag());
    for (std::size_t offers = 1 + bytes.Count(2); offers > 0; --offers)
    {
        const NeedCode need = bytes.Need();
        if (need >= 0 && need < kNeedCodeCount)
        {
            object->AddFloat(NeedCodes::MakeKeyName("offer", need).c_str(), bytes.Float());
        }
    }
    if (bytes.Flag())
    {
        object->AddLong("fee", bytes.Take<std::int32_t>());
    }
}

// The actor's variables from the bytes; the need keys whose satisfaction starts finite are noted.
GameObjectPtr MakeFuzzActor(FuzzActorBytes& bytes, std::size_t satisfiers, std::map<KeyId, bool>& finite)
{
    GameObjectPtr actor = MakeFuzzThing(kFuzzActorId, 100.0f, 100.0f);
    actor->AddBool("actor", true);
    actor->AddBool("obstacle", false);
    actor->AddString("collisiontype", "visitor");
    actor->AddFloat("collisionradius", 10.0f);
    actor->AddStringList("collisioncontextadd", {"standard", "animal", "visitor", "staff"});
    actor->AddULongList("colliderlist", {});
    actor->AddAnimCode("animation", bytes.Animation());
    AppGameObject::RegisterVariables(actor.Get());
    COLLISIONSYSTEM()->AddGameObject(actor);
    actor->controllerName = "actor";
    *actor->AnimCodeAt(TARGETANIM) = bytes.Animation();
    *actor->LongAt(AISTATE) = bytes.Take<std::int8_t>();
    *actor->LongAt(AISTATETARGET) = bytes.Take<std::int8_t>();
    *actor->BoolAt(AISTATECHANGE) = bytes.Flag();
    *actor->BoolAt(GRAVITYMODE) = bytes.Flag();
    PutFuzzValue<VariableMap::Float>(actor, "influenceradius", bytes.Float());
    PutFuzzValue<VariableMap::Float>(actor, "decay", bytes.Float());
    PutFuzzValue<VariableMap::Float>(actor, "decayspeed", bytes.Float());
    if (bytes.Flag())
    {
        PutFuzzValue<VariableMap::Float>(actor, "maxdecay", bytes.Float());
    }
    PutFuzzValue<VariableMap::ULong>(actor, "interactorid", bytes.Candidate(satisfiers));

    std::vector<NeedCode> list;
    for (std::size_t needs = bytes.Count(8); needs > 0; --needs)
    {
        const NeedCode need = bytes.Need();
        list.push_back(need);
        if (need < 0 || need >= kNeedCodeCount)
        {
            continue;
        }
        PutFuzzValue<VariableMap::Float>(actor, NeedCodes::MakeKeyName("need", need), bytes.Float());
        const float satisfaction = bytes.Float();
        PutFuzzValue<VariableMap::Float>(actor, NeedCodes::MakeKeyName("sat", need), satisfaction);
        finite[NeedCodes::GetKey(NeedKey::Sat, need)] = std::isfinite(satisfaction);
        if (bytes.Flag())
        {
            PutFuzzValue<VariableMap::Float>(actor, NeedCodes::MakeKeyName("speed", need), bytes.Float());
        }
        // The candidate list, its ratings and its cursor, each of a length of its own.
        const std::string name = NeedCodes::MakeKeyName("list", need);
        std::vector<std::uint32_t> ids(bytes.Count(6));
        for (std::uint32_t& id : ids)
        {
            id = bytes.Candidate(satisfiers);
        }
        std::vector<float> values(bytes.Count(6));
        for (float& value : values)
        {
            value = bytes.Float();
        }
        PutFuzzValue<VariableMap::ULongList>(actor, name, ids);
        PutFuzzValue<VariableMap::FloatList>(actor, name + "value", values);
        PutFuzzValue<VariableMap::ULong>(actor, name + "pos", bytes.Take<std::uint32_t>());
    }
    if (bytes.Flag())
    {
        PutFuzzValue<VariableMap::NeedCodeList>(actor, "needlist", list);
    }
    // Skill progress of a staff member: three lists that may disagree in length.
    std::vector<std::int32_t> skillAnimations(bytes.Count(3));
    for (std::int32_t& animation : skillAnimations)
    {
        animation = bytes.Animation();
    }
    std::vector<float> skillSpeeds(bytes.Count(3));
    for (float& speed : skillSpeeds)
    {
        speed = bytes.Float();
    }
    std::vector<float> skillProgress(bytes.Count(3));
    for (float& progress : skillProgress)
    {
        progress = bytes.Float();
    }
    PutFuzzValue<VariableMap::LongList>(actor, "skillprogressanimlist", skillAnimations);
    PutFuzzValue<VariableMap::FloatList>(actor, "skillprogressspeedlist", skillSpeeds);
    PutFuzzValue<VariableMap::FloatList>(actor, "skillprogresslist", skillProgress);
    return actor;
}

// The actor as a keeper: its skill names and switches (of lengths of their own) and, most of the
// time, a work area of any size, offset and place as its linked object 0.
void MakeFuzzKeeper(FuzzActorBytes& bytes, const GameObjectPtr& keeper)
{
    keeper->controllerName = "keeperai";
    PutFuzzValue<VariableMap::Bool>(keeper, "staff", true);
    PutFuzzValue<VariableMap::String>(keeper, "kind", "keeper");
    PutFuzzValue<VariableMap::Bool>(keeper, "active", bytes.Flag());
    static const std::array<const char*, 4> kSkills = {"fodder", "cleanshit", "feedmilk", "sympathy"};
    std::vector<std::string> skills(bytes.Count(4));
    for (std::string& skill : skills)
    {
        skill = kSkills[bytes.Take<std::uint8_t>() % kSkills.size()];
    }
    std::vector<bool> active(bytes.Count(4));
    for (std::size_t i = 0; i < active.size(); ++i)
    {
        active[i] = bytes.Flag();
    }
    PutFuzzValue<VariableMap::StringList>(keeper, "skilllist", skills);
    PutFuzzValue<VariableMap::BoolList>(keeper, "skillactivelist", active);
    if (!bytes.Flag())
    {
        return;
    }
    GameObjectPtr area = MakeFuzzThing(kFuzzWorkAreaId, bytes.Float(), bytes.Float());
    PutFuzzValue<VariableMap::Float>(area, "influenceradius", bytes.Float());
    PutFuzzValue<VariableMap::Float>(area, "maxinfluenceradius", bytes.Float());
    if (bytes.Flag())
    {
        PutFuzzValue<VariableMap::Float>(area, "influencerectwidth", bytes.Float());
    }
    if (bytes.Flag())
    {
        PutFuzzValue<VariableMap::Float>(area, "influencerectheight", bytes.Float());
    }
    if (bytes.Flag())
    {
        PutFuzzValue<VariableMap::Vec3>(area, "influenceoffset", Vec3f(bytes.Float(), bytes.Float(), 0.0f));
    }
    for (const GameObjectPtr& object : {keeper, area})
    {
        PutFuzzValue<VariableMap::ULongList>(object, "linkedobjects", {});
        PutFuzzValue<VariableMap::BoolList>(object, "linkeddirections", {});
    }
    LinkObjectPtrs(keeper, area);
}

MinimalApplication* FuzzApplication()
{
    static MinimalApplication application;
    return &application;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    FuzzCheck(testsupport::MakeFixtureTerrain(1, 9, 100.0f) != nullptr);
    FuzzCheck(testsupport::StartCollisionWorld());
    COLLISIONSYSTEM()->QueryCallBack().frequency = 5;
    GLOBALDATE()->m_TicksPerDay = 500;
    GLOBALDATE()->SetStartDate(2012, 1, 1);
    AISYSTEM()->RegisterController("actor", new GameActorController, 0);
    AISYSTEM()->RegisterController("need", new NeedController, 1);
    AISYSTEM()->RegisterController("keeperai", new KeeperAIController, 0);
    AISYSTEM()->GetController("actor")->SetUpdateInterval(8);
    AISYSTEM()->GetController("keeperai")->SetUpdateInterval(8);
    SetBaseApplication(FuzzApplication());
    FuzzApplication()->SetAppModeFlags(kAppModeLocal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzActorBytes bytes(data, size);
    const std::size_t satisfiers = 2 + bytes.Count(1);
    for (std::size_t index = 0; index < satisfiers; ++index)
    {
        MakeFuzzSatisfier(bytes, kFuzzFirstSatisfierId + static_cast<std::uint32_t>(index),
                          200.0f + 150.0f * static_cast<float>(index), 150.0f + 100.0f * static_cast<float>(index));
    }
    std::map<KeyId, bool> finite;
    GameObjectPtr actor = MakeFuzzActor(bytes, satisfiers, finite);
    const bool keeper = bytes.Flag();
    if (keeper)
    {
        MakeFuzzKeeper(bytes, actor);
    }
    AIController* actorController = AISYSTEM()->GetController(keeper ? "keeperai" : "actor");
    AIController* needController = AISYSTEM()->GetController("need");
    if (bytes.Flag())
    {
        needController->AttachObject(actor);
    }
    if (bytes.Flag())
    {
        actorController->AttachObject(actor);
    }
    NavigationController navigation;
    for (int step = 0; step < kFuzzSteps; ++step)
    {
        AITIME()->m_Count = step;
        actorController->UpdateObject(actor);
        // A rotten body or a removed keeper is gone: nothing of it may be touched any more.
        if (!GAMEOBJECTMANAGER()->ObjectOrNull(kFuzzActorId))
        {
            break;
        }
        needController->UpdateObject(actor);
        // The walk that the decisions asked for: arrivals start the actions at the satisfiers.
        navigation.UpdateObject(actor);
        if (!GAMEOBJECTMANAGER()->ObjectOrNull(kFuzzActorId))
        {
            break;
        }
        for (const auto& [key, wasFinite] : finite)
        {
            if (wasFinite && actor->HasFloat(key))
            {
                FuzzCheck(std::isfinite(*actor->FloatAt(key)));
            }
        }
    }
    COLLISIONSYSTEM()->RemoveGameObject(kFuzzActorId);
    GAMEOBJECTMANAGER()->Clear();
    return 0;
}
