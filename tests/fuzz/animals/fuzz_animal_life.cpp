// Any bytes as the variables of two or three of the bundled short-lived lions (age, pregnancy,
// birth counts, durations, textures, heat, health, decay, needs and states) beside a cadaver: the
// animal controller's, the need controller's and the navigation's steps must end (no hang), never
// crash, and one birth never yields more young than the controller's cap.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "MinimalApplication.h"
#include "tests/fuzz/files/FuzzBytes.h"
#include "tests/support/BundledDataFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NeedController.h"
#include "game/objects/AppGameObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Turns the fuzzer's bytes into a small group of animals and drives them through a fixed number of
// controller steps. Start-up prepares the shared tables, data store, terrain, collision world and
// controllers once for the process. Each input then seeds the random generator, creates and alters
// its animals, and chooses attachments and a possible conception, drawing from one byte stream, so
// an extra draw anywhere shifts the meaning of what follows. In every step an animal passes
// through the animal controller, the need controller and navigation, and the growth in objects is
// checked afterwards. Collision entries and objects are removed at the end because the managers
// outlive the input.
void QuietFuzzLogs();

namespace
{
// The step count is fixed, so the loop itself is bounded and a hang can only come from inside a
// call it makes.
constexpr int kAnimalFuzzSteps = 24;
constexpr std::size_t kAnimalFuzzMostAnimals = 3;

// The life-cycle level's types (short lives, births at once) and the special cadaver.
constexpr std::array<const wchar_t*, 3> kAnimalFuzzTypes = {L"lion", L"lioness", L"lion_cub"};
constexpr const wchar_t* kAnimalFuzzFolder = L"animal\\lifecycle";

// The variables the life cycle reads; each is filled in whichever map the schema gave it.
constexpr std::array<const char*, 28> kAnimalFuzzKeys = {"lifecount",
                                                         "gestationcount",
                                                         "agedead",
                                                         "agepubescence",
                                                         "minbirth",
                                                         "maxbirth",
                                                         "durationgestation",
                                                         "durationhatch",
                                                         "durationlactation",
                                                         "chancegestation",
                                                         "chancemutation",
                                                         "chancetexturechange",
                                                         "textureindex",
                                                         "heat",
                                                         "decay",
                                                         "maxdecay",
                                                         "decayspeed",
                                                         "offerflesh",
                                                         "male",
                                                         "sex",
                                                         "mutated",
                                                         "mutatedfertilization",
                                                         "aistate",
                                                         "aistatetarget",
                                                         "aistatechange",
                                                         "environmentanimal",
                                                         "sterile",
                                                         "interactorid"};

// Needs of an animal: rest (its health), water, flesh, mating, playing, and any code.
constexpr std::array<NeedCode, 5> kAnimalFuzzNeeds = {10, 16, 21, 34, 39};

void AnimalFuzzCheck(bool condition)
{
    if (!condition)
    {
        // Aborting, unlike assert, still works when NDEBUG is defined, and libFuzzer reports it as
        // a crash with the input that caused it.
        std::abort();
    }
}

class AnimalFuzzBytes : public FuzzBytes
{
public:
    using FuzzBytes::FuzzBytes;
    // Picks below 0xf0 are folded onto the table by remainder: 7 gives index 2, need 21. As 240
    // divides evenly by five, each listed need has 48 picks. The other 16 picks read a signed
    // 16-bit code that may be negative or too large, so callers must check the range before using
    // it.
    NeedCode Need()
    {
        const std::uint8_t pick = Take<std::uint8_t>();
        return pick < 0xf0 ? kAnimalFuzzNeeds[pick % kAnimalFuzzNeeds.size()]
                           : static_cast<NeedCode>(Take<std::int16_t>());
    }
};

// One variable from the bytes in the map the object holds it in; a key it lacks is skipped.
void FillAnimalFuzzKey(AnimalFuzzBytes& bytes, GameObject& object, KeyId key)
{
    // The first map that holds the key wins, and the value is drawn at that map's own type. A key
    // found in none of them draws nothing, so the next read starts at the same byte.
    if (object.HasFloat(key))
    {
        *object.FloatAt(key) = bytes.Float();
    }
    else if (object.HasInt64(key))
    {
        *object.Int64At(key) = bytes.Take<std::int64_t>();
    }
    else if (object.HasLong(key))
    {
        *object.LongAt(key) = bytes.Take<std::int32_t>();
    }
    else if (object.HasULong(key))
    {
        *object.ULongAt(key) = bytes.Take<std::uint32_t>();
    }
    else if (object.HasBool(key))
    {
        *object.BoolAt(key) = bytes.Flag();
    }
    else if (object.HasInt(key))
    {
        *object.IntAt(key) = bytes.Take<std::int32_t>();
    }
    else if (object.HasShort(key))
    {
        *object.ShortAt(key) = bytes.Take<std::int16_t>();
    }
}

GameObjectPtr MakeFuzzAnimal(AnimalFuzzBytes& bytes, std::size_t index)
{
    GameObjectPtr animal;
    const wchar_t* type = kAnimalFuzzTypes[bytes.Count(kAnimalFuzzTypes.size() - 1)];
    const NiPoint3 at(200.0f + 120.0f * static_cast<float>(index), 300.0f, 0.0f);
    // A refused creation and an empty pointer are treated alike; the caller leaves the null result
    // out of its list.
    if (!AppGameObject::CreateObject(animal, type, kAnimalFuzzFolder, at, 0.0f, true, 0, 0, 0) || !animal)
    {
        return nullptr;
    }
    for (const char* name : kAnimalFuzzKeys)
    {
        // Each key has its own flag, so values from the data stay beside arbitrary ones instead of
        // all being replaced together.
        if (bytes.Flag())
        {
            FillAnimalFuzzKey(bytes, *animal, KEYREGISTRY()->GetKeyId(name));
        }
    }
    for (std::size_t needs = bytes.Count(4); needs > 0; --needs)
    {
        const NeedCode need = bytes.Need();
        // Only codes from 0 to kNeedCodeCount - 1 may become keys. A need drawn twice is simply
        // filled again, and the later value stays.
        if (need < 0 || need >= kNeedCodeCount)
        {
            continue;
        }
        FillAnimalFuzzKey(bytes, *animal, NeedCodes::GetKey(NeedKey::Sat, need));
        FillAnimalFuzzKey(bytes, *animal, NeedCodes::GetKey(NeedKey::Need, need));
    }
    // The flag is read before the key is looked up, so it uses its byte whether or not the animal
    // has the list.
    if (bytes.Flag() && animal->HasStringList(TEXTURELIST))
    {
        // A list that may be empty, or name textures the data does not have.
        std::vector<std::string> textures(bytes.Count(3));
        for (std::string& texture : textures)
        {
            texture = "fuzz" + std::to_string(bytes.Take<std::uint8_t>());
        }
        *animal->StringListAt(TEXTURELIST) = textures;
    }
    if (bytes.Flag() && animal->HasStringList(SUCCESSORLIST))
    {
        // The grown-up or young types, some of which do not exist.
        std::vector<std::string> successors(bytes.Count(3));
        for (std::string& successor : successors)
        {
            const std::uint8_t pick = bytes.Take<std::uint8_t>();
            // Picks 0 to 191, three quarters of them, name the cub; the rest name a missing type,
            // so a list can mix both.
            successor = pick < 0xc0 ? "lion_cub" : "nosuchanimal";
        }
        *animal->StringListAt(SUCCESSORLIST) = successors;
    }
    return animal;
}

MinimalApplication* AnimalFuzzApplication()
{
    // The static object is built on the first call and lasts until the process exits, so the
    // pointer handed out stays valid for every input.
    static MinimalApplication application;
    return &application;
}

std::int32_t CountAnimalFuzzObjects()
{
    return static_cast<std::int32_t>(GAMEOBJECTMANAGER()->GetObjects().size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    // The final 0 keeps a value that is already in the environment, so the built-in path is only a
    // default.
    setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_FUZZ_TEST_SOURCE, 0);
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectHooks hooks;
    AddDataStoreHooks(hooks);
    AddAppGameObjectHooks(hooks);
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
    // The hooks are filled in first and installed before the store's Init and the first object
    // creation.
    GameObjectHooks::Install(hooks);
    DataImpl* store = DATA();
    store->SetProgramFolder(BundledDataFolder());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    AnimalFuzzCheck(store->Init());
    AnimalFuzzCheck(testsupport::MakeFixtureTerrain(1, 9, 100.0f) != nullptr);
    AnimalFuzzCheck(testsupport::StartCollisionWorld());
    COLLISIONSYSTEM()->QueryCallBack().frequency = 5;
    // This is less than the 24 steps of an input, so the step counter runs past one day's worth of
    // ticks.
    GLOBALDATE()->m_TicksPerDay = 20;
    GLOBALDATE()->SetStartDate(2012, 1, 1);
    AISYSTEM()->RegisterController("animalai", new AnimalAIController, 0);
    AISYSTEM()->RegisterController("need", new NeedController, 1);
    AISYSTEM()->GetController("animalai")->SetUpdateInterval(2);
    SetBaseApplication(AnimalFuzzApplication());
    AnimalFuzzApplication()->SetAppModeFlags(kAppModeLocal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AnimalFuzzBytes bytes(data, size);
    // Seeding comes first, before any animal is created, so the same input replays with the same
    // random sequence whatever ran before it.
    MTRAND()->Seed(bytes.Take<std::uint32_t>());
    std::vector<GameObjectPtr> animals;
    const std::size_t count = 1 + bytes.Count(kAnimalFuzzMostAnimals - 1);
    for (std::size_t index = 0; index < count; ++index)
    {
        // The index advances even when creation fails, so the places stay at x 200, 320 and 440,
        // and the list may end up shorter than count or empty.
        if (GameObjectPtr animal = MakeFuzzAnimal(bytes, index))
        {
            animals.push_back(animal);
        }
    }
    if (bytes.Flag())
    {
        GameObjectPtr cadaver;
        AppGameObject::CreateObject(cadaver, L"cadaver", L"special", NiPoint3(260.0f, 360.0f, 0.0f), 0.0f, true, 0, 0,
                                    0);
    }
    // The unchecked cast relies on start-up having registered an AnimalAIController under this
    // name; the derived type is needed for TryConception.
    auto* controller = static_cast<AnimalAIController*>(AISYSTEM()->GetController("animalai"));
    AIController* needs = AISYSTEM()->GetController("need");
    for (const GameObjectPtr& animal : animals)
    {
        // The two attachments are chosen separately, yet the loop updates every living animal, so
        // the controllers also meet objects that were never attached to them.
        if (bytes.Flag())
        {
            controller->AttachObject(animal);
        }
        if (bytes.Flag())
        {
            needs->AttachObject(animal);
        }
    }
    // The size test comes first: it keeps index 1 in range, and with fewer than two animals no
    // flag is drawn.
    if (animals.size() >= 2 && bytes.Flag())
    {
        controller->TryConception(animals[0], animals[1]);
    }
    NavigationController navigation;
    for (int step = 0; step < kAnimalFuzzSteps; ++step)
    {
        AITIME()->m_Count = step;
        // One update of an animal makes at most one birth's young, or a grown-up, or a cadaver.
        const std::int32_t mostObjects = CountAnimalFuzzObjects() + static_cast<std::int32_t>(animals.size()) *
                                                                        (AnimalAIController::kMaxYoungPerBirth + 1);
        for (const GameObjectPtr& animal : animals)
        {
            // A grown-up replaced its young, a body rotted away: gone objects are not touched.
            if (GAMEOBJECTMANAGER()->ObjectOrNull(animal->GetId()) != animal)
            {
                continue;
            }
            controller->UpdateObject(animal);
            // The check is repeated because the update just made can itself remove the animal, and
            // the next two calls must not run on it then.
            if (GAMEOBJECTMANAGER()->ObjectOrNull(animal->GetId()) != animal)
            {
                continue;
            }
            needs->UpdateObject(animal);
            navigation.UpdateObject(animal);
        }
        // The total is compared once after all animals have run, so the limit holds for the step
        // as a whole, not for one animal.
        AnimalFuzzCheck(CountAnimalFuzzObjects() <= mostObjects);
    }
    // The ids come from the manager's own list, which also covers young and cadavers made during
    // the run, so this must happen before Clear empties it.
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        COLLISIONSYSTEM()->RemoveGameObject(id);
    }
    GAMEOBJECTMANAGER()->Clear();
    return 0;
}
