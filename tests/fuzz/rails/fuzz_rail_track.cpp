// Any bytes as a rail track: pieces of any length (none at all included), links in any direction to
// any piece or to no object, a train on it with cars whose tractors may run in a circle. The track
// measurements, the free-track test, the vehicle's and the cars' updates must end (no hang), never
// crash, and never put the train off the numbers.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "tests/fuzz/files/FuzzBytes.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrack.h"
#include "game/ai/TrailerAiController.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

void QuietFuzzLogs();

namespace
{
constexpr std::uint32_t kFirstPiece = 100;
constexpr std::uint32_t kTrainId = 10;
constexpr std::size_t kMostPieces = 40;
constexpr int kSteps = 30;

void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

bool Finite(const Vec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

GameObjectPtr MakeObject(std::uint32_t id)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"fuzz" + std::to_wstring(id), L"test", id);
    object->AddULongList("linkedobjects", {});
    object->AddBoolList("linkeddirections", {});
    return object;
}

// A point of small whole coordinates: finite whatever the bytes.
Vec3f Point(FuzzBytes& bytes)
{
    return Vec3f(static_cast<float>(bytes.Take<std::int16_t>()), static_cast<float>(bytes.Take<std::int16_t>()),
                 static_cast<float>(bytes.Take<std::int8_t>()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    Check(testsupport::MakeFixtureTerrain(1, 9, 100.0f) != nullptr);
    Check(testsupport::StartCollisionWorld());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzBytes bytes(data, size);
    const std::size_t count = 1 + bytes.Count(kMostPieces - 1);
    std::vector<GameObjectPtr> pieces;
    for (std::size_t i = 0; i < count; ++i)
    {
        GameObjectPtr piece = MakeObject(kFirstPiece + static_cast<std::uint32_t>(i));
        const Vec3f back = Point(bytes);
        // Mostly a short step on from the back; sometimes exactly the back (no length).
        const Vec3f front = bytes.Flag() ? back : back + Point(bytes) * 0.01f;
        piece->AddBool("jamblessrail", true);
        piece->AddVec3("backtranslation", back);
        piece->AddVec3("fronttranslation", front);
        piece->AddVec3("translation", (front + back) * 0.5f);
        piece->AddVec3("rotation", Vec3f(0.0f, 0.0f, static_cast<float>(bytes.Take<std::uint8_t>()) * 0.025f));
        piece->AddVec3("dimension", Vec3f((front - back).Length() * 0.5f, 10.0f, 10.0f));
        piece->AddULong("railvehicleid", 0);
        pieces.push_back(piece);
    }
    // Links: any piece (or an id of no object) on either side, as many as the bytes say.
    for (const GameObjectPtr& piece : pieces)
    {
        const std::size_t links = bytes.Count(3);
        for (std::size_t n = 0; n < links; ++n)
        {
            const std::uint32_t target = kFirstPiece + static_cast<std::uint32_t>(bytes.Count(kMostPieces));
            piece->ULongListAt(LINKEDOBJECTS)->push_back(target);
            piece->BoolListAt(LINKEDDIRECTIONS)->push_back(bytes.Flag());
        }
    }

    const GameObjectPtr& start = pieces[bytes.Count(count - 1)];
    std::set<std::uint32_t> walked;
    std::set<std::uint32_t> stations;
    float length = 0.0f;
    RailHomeController::WalkTrack(start, walked, stations, length);
    Check(walked.size() <= count);
    RailHomeController::FindOpenTrackEnd(start, bytes.Flag());
    std::vector<std::uint32_t> vehicles;
    RailHomeController::CollectVehiclesOnTrack(start->GetId(), vehicles);

    GameObjectPtr train = MakeObject(kTrainId);
    const Vec3f middle = *start->Vec3At(TRANSLATION);
    train->AddBool("vehicle", true);
    train->AddBool("railvehicle", true);
    train->AddBool("active", true);
    train->AddVec3("translation", middle);
    train->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
    train->AddVec3("dimension", Vec3f(static_cast<float>(bytes.Take<std::uint8_t>()), 10.0f, 10.0f));
    train->AddVec3("standspace", Vec3f(static_cast<float>(bytes.Take<std::uint8_t>()), 0.0f, 0.0f));
    train->AddVec3("fronttranslation", middle);
    train->AddVec3("backtranslation", middle);
    train->AddULong("frontinteractor", start->GetId());
    train->AddULong("backinteractor", pieces[bytes.Count(count - 1)]->GetId());
    train->AddULong("railvehicleid", 0);
    train->AddLong("movestate", static_cast<std::int32_t>(bytes.Count(5)));
    train->AddVec3("movetranslation", Vec3f(static_cast<float>(bytes.Take<std::int16_t>()), 0.0f, 0.0f));
    train->AddFloat("movetime", 0.0f);
    train->AddFloat("mindistance", static_cast<float>(bytes.Take<std::int16_t>()));
    train->AddFloat("mountedvelocity", 0.0f);
    train->AddAnimCode("animation", 110);
    train->AddAnimCode("targetanim", 114);
    // Cars whose tractors are any of the train or the cars, themselves included.
    std::vector<GameObjectPtr> cars;
    const std::size_t carCount = bytes.Count(3);
    for (std::size_t i = 0; i < carCount; ++i)
    {
        GameObjectPtr car = MakeObject(kTrainId + 1 + static_cast<std::uint32_t>(i));
        car->AddBool("trailer", true);
        car->AddULong("tractorid", kTrainId + static_cast<std::uint32_t>(bytes.Count(carCount)));
        car->AddVec3("dimension", Vec3f(static_cast<float>(bytes.Take<std::uint8_t>()), 10.0f, 10.0f));
        car->AddVec3("translation", middle);
        car->AddVec3("rotation", Vec3f());
        cars.push_back(car);
    }

    RailAIController rail;
    TrailerAiController trailers;
    RailAIController::IsTrackAheadFree(train, bytes.Flag());
    for (int step = 0; step < kSteps; ++step)
    {
        rail.UpdateObject(train);
        for (const GameObjectPtr& car : cars)
        {
            trailers.UpdateObject(car);
            Check(Finite(*car->Vec3At(TRANSLATION)));
        }
        Check(Finite(*train->Vec3At(TRANSLATION)));
        Check(std::isfinite(train->Vec3At(MOVETRANSLATION)->x));
    }
    Vec3f point = middle;
    railtrack::MoveAlongLinkedRail(start->GetId(), static_cast<float>(bytes.Take<std::int16_t>()), point);
    Check(Finite(point));
    GAMEOBJECTMANAGER()->Clear();
    return 0;
}
