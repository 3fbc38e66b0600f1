// Any bytes as one actor's navigation variables and the level-of-detail settings: the step must
// end (no hang), never crash, and never hand a place off the numbers to the collision system.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "tests/fuzz/files/FuzzBytes.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Turns each input into one actor with a mount beside it and runs
// NavigationController::UpdateObject on the actor a fixed number of times. Bytes are used up in a
// set sequence: settings, camera position, the mount's velocity, then the actor's variables, so
// moving a read changes what saved inputs mean. After each step the actor's translation and fine
// position must still be finite. Terrain and collision world are built once and shared; the
// objects are removed after each input so the next can use the same ids.
void QuietFuzzLogs();

namespace
{
constexpr std::uint32_t kActorId = 10;
constexpr std::uint32_t kMountId = 20;
constexpr int kCalls = 40;

class Bytes : public FuzzBytes
{
public:
    using FuzzBytes::FuzzBytes;
    // Any bit pattern can turn up as a component, NaN and infinity included; once the input has
    // run out, components are 0.
    Vec3f Vector() { return Vec3f(Float(), Float(), Float()); }
    // A raw value with its top bit set becomes a negative code, for instance 0x8001 gives -32767;
    // the others are reduced below kAnimCodeCount.
    AnimCode Animation() { return KnownOrAny(kAnimCodeCount); }
};

void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// Gives actor and mount the variables they share. The mesh position is taken from the same x and y
// as the translation, so the two agree before the first step.
GameObjectPtr MakeObject(std::uint32_t id, float x, float y)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"fuzz" + std::to_wstring(id), L"test", id);
    object->AddVec3("translation", Vec3f(x, y, 0.0f));
    object->AddVec3("rotation", Vec3f());
    object->AddVec3("dimension", Vec3f(20.0f, 20.0f, 40.0f));
    object->AddPosition("position", COLLISIONSYSTEM()->MeshPositionAtFloat(x, y));
    object->AddFloat("fineposx", 0.0f);
    object->AddFloat("fineposy", 0.0f);
    object->AddInt("cell", -1);
    return object;
}

// Starts from well-formed collision variables, registers the actor with the collision system, and
// only then adds the fuzzed values. Registration therefore works on sound data, and the odd values
// first meet the navigation code.
GameObjectPtr MakeActor(Bytes& bytes)
{
    GameObjectPtr actor = MakeObject(kActorId, 400.0f, 400.0f);
    actor->AddBool("actor", true);
    actor->AddBool("obstacle", false);
    actor->AddString("collisiontype", "visitor");
    actor->AddFloat("collisionradius", 2.0f);
    actor->AddStringList("collisioncontextadd", {"standard", "visitor"});
    actor->AddULongList("colliderlist", {});
    COLLISIONSYSTEM()->AddGameObject(actor);

    actor->AddAnimCode("animation", bytes.Animation());
    actor->AddAnimCode("targetanim", bytes.Animation());
    actor->AddAnimCode("walkanim", bytes.Animation());
    actor->AddVec3("movetranslation", bytes.Vector());
    actor->AddVec3("moverotation", bytes.Vector());
    actor->AddVec3("lastmovetranslation", bytes.Vector());
    actor->AddVec3("lastmoverotation", bytes.Vector());
    actor->AddShort("moveinterpolation", bytes.Take<std::int16_t>());
    actor->AddFloat("movetime", bytes.Float());
    actor->AddFloat("blendtime", bytes.Float());
    actor->AddFloat("animtime", bytes.Float());
    actor->AddFloat("timescale", bytes.Float());
    actor->AddFloat("navigationdelay", bytes.Float());
    actor->AddFloat("curveradius", bytes.Float());
    actor->AddFloat("turntolerance", bytes.Float());
    actor->AddFloat("targetdir", bytes.Float());
    const std::uint8_t target = bytes.Take<std::uint8_t>();
    // Read even when the choice below ignores it, so the bytes that follow keep their meaning
    // whichever target is picked. Braces evaluate left to right, which fixes the order of the
    // three reads.
    const PathPosition anywhere{bytes.Take<std::int32_t>(), bytes.Take<std::int32_t>(), bytes.Take<std::int32_t>()};
    // Three kinds of target: a byte of 6 gives the arbitrary position, 7 a place on the mesh at
    // 600, 400, and 8 the actor's own position, so it is already there.
    actor->AddPosition("targetpos", target % 3 == 0   ? anywhere
                                    : target % 3 == 1 ? COLLISIONSYSTEM()->MeshPositionAt(600, 400)
                                                      : *actor->PositionAt(POSITION));
    for (const char* mode : {"gravitymode", "slidemode", "flymode", "divemode", "watermode", "waymode", "indoor"})
    {
        actor->AddBool(mode, bytes.Flag());
    }
    actor->AddFloat("maxheight", bytes.Float());
    actor->AddFloat("minheight", bytes.Float());
    actor->AddVec3("standspace", bytes.Vector());
    const std::uint8_t interactor = bytes.Take<std::uint8_t>();
    // Covers no interactor id, the mount's id, and 999, an id that no object made here has.
    actor->AddULong("interactorid", interactor % 3 == 0 ? 0u : interactor % 3 == 1 ? kMountId : 999u);
    actor->AddLong("interactordiff", bytes.Take<std::int32_t>());
    actor->AddPosition("interactorpos", PathPosition{});
    actor->AddFloat("interactordir", bytes.Float());
    for (const char* name : {"basetranslation", "baserotation", "targettranslation", "targetrotation", "pivotrotation"})
    {
        actor->AddVec3(name, bytes.Vector());
    }
    // The actor's own values stay at zero; the fuzzed mounted velocity belongs to the mount.
    for (const char* name : {"mountedvelocity", "mountedacceleration", "maxmountedvelocity", "maxmountedacceleration"})
    {
        actor->AddFloat(name, 0.0f);
    }
    if (bytes.Flag())
    {
        // About half the inputs start with a route already requested. The move vector is replaced
        // after the request, so the fuzzed one stands whatever the call stored.
        COLLISIONSYSTEM()->ReleasePath(actor);
        NavigationController::GoToPosition(actor, COLLISIONSYSTEM()->MeshPositionAt(600, 420), -1.0f, 110, false);
        *actor->Vec3At(MOVETRANSLATION) = bytes.Vector();
    }
    return actor;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    AnimCodes::InitializeTables();
    Check(testsupport::MakeFixtureTerrain(1, 9, 100.0f) != nullptr);
    Check(testsupport::StartCollisionWorld());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    NavigationController::SettingValues settings;
    settings.nearDistance = bytes.Float();
    settings.farDistance = bytes.Float();
    settings.visitorCollision = bytes.Flag();
    settings.adjustAnimTargetDeviation = bytes.Flag();
    // Settings belong to the class rather than to one controller, so they are set anew for each
    // input and none carry over. Near may well exceed far.
    NavigationController::SetSettings(settings);
    CAMERASYSTEM()->m_masterPosition = NiPoint3(bytes.Float(), bytes.Float(), bytes.Float());

    // Made before the first step, so an actor whose interactorid is kMountId finds a real object,
    // 20 units away along x.
    GameObjectPtr mount = MakeObject(kMountId, 420.0f, 400.0f);
    mount->AddFloat("mountedvelocity", bytes.Float());
    GameObjectPtr actor = MakeActor(bytes);
    // A fresh controller per input keeps results independent of earlier inputs.
    NavigationController navigation;
    for (int call = 0; call < kCalls; ++call)
    {
        navigation.UpdateObject(actor);
        const Vec3f at = *actor->Vec3At(TRANSLATION);
        // What reached the mesh is finite: the place's ground coordinates never go off the numbers.
        Check(std::isfinite(at.x) && std::isfinite(at.y));
        Check(std::isfinite(*actor->FloatAt(FINEPOSX)) && std::isfinite(*actor->FloatAt(FINEPOSY)));
    }
    // Only the actor was added to the collision system, so only it is removed there. Clearing the
    // manager then frees both ids for the next input.
    COLLISIONSYSTEM()->RemoveGameObject(kActorId);
    GAMEOBJECTMANAGER()->Clear();
    return 0;
}
