// The bundled movers as the navigation reads them: the walking guest, the swimming and diving
// seal, the flying parrot, the horse with its mount places, the hay loft with its climb and loft
// heights and the floating buoy load from the data folder with the moves, blends, stopping
// distances and heights they were written with, and no debug line.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "game/ai/FloatController.h"
#include "game/ai/NavigationController.h"

#include "BundledLevel.h"
#include "LogLines.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace navbundled
{
using Nav = NavigationController;

class NavigationBundledActors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(testsupport::StartBundledData());
    }
    void TearDown() override
    {
        log.reset();
        DestroySingletons();
        testsupport::StopBundledData();
    }

    // An object of the bundled type, with its type's values.
    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folder)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
        EXPECT_TRUE(object);
        return object;
    }

    static AnimCode Code(const char* word) { return AnimCodes::GetCode(word); }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
};

TEST_F(NavigationBundledActors, MoversCarryTheirMovesBlendsAndStoppingDistances)
{
    struct MoveCase
    {
        const wchar_t* name;
        const wchar_t* folder;
        const char* animation;
        Vec3f move;
    };
    const MoveCase moves[] = {
        {L"visitor", L"visitor", "walk", Vec3f(2.5f, 0.0f, 0.0f)},
        {L"visitor", L"visitor", "run", Vec3f(6.0f, 0.0f, 0.0f)},
        {L"seal", L"animal", "walk", Vec3f(0.6f, 0.0f, 0.0f)},
        {L"seal", L"animal", "swim", Vec3f(3.0f, 0.0f, 0.0f)},
        {L"seal", L"animal", "dive", Vec3f(3.5f, 0.0f, 0.0f)},
        {L"seal", L"animal", "divedown", Vec3f(2.0f, 0.0f, -1.5f)},
        {L"parrot", L"animal", "fly", Vec3f(8.0f, 0.0f, 0.0f)},
        {L"parrot", L"animal", "flyup", Vec3f(5.0f, 0.0f, 3.0f)},
        {L"horse", L"animal", "run", Vec3f(7.0f, 0.0f, 0.0f)},
    };
    for (const MoveCase& c : moves)
    {
        SCOPED_TRACE(std::string(c.animation));
        const GameObjectPtr mover = Make(c.name, c.folder);
        ASSERT_TRUE(mover->TestBool(ACTOR));
        Vec3f translation;
        Vec3f rotation;
        Nav::GetAnimationMotion(mover, Code(c.animation), translation, rotation);
        EXPECT_EQ(translation, c.move);
        EXPECT_EQ(rotation, Vec3f());
    }

    struct BlendCase
    {
        const wchar_t* name;
        const char* from;
        const char* to;
        float time;
    };
    const BlendCase blends[] = {
        {L"visitor", "stand", "walk", 0.3f}, {L"visitor", "run", "stand", 0.35f}, {L"visitor", "walk", "stop", 0.1f},
        {L"seal", "wstand", "swim", 0.4f},   {L"seal", "swim", "wstand", 0.5f},   {L"seal", "wstand", "dive", 0.5f},
        {L"parrot", "fstand", "fly", 0.3f},  {L"parrot", "fly", "fstand", 0.4f},
    };
    for (const BlendCase& c : blends)
    {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        const GameObjectPtr mover = Make(c.name, c.name == std::wstring(L"visitor") ? L"visitor" : L"animal");
        std::int16_t form = -1;
        EXPECT_FLOAT_EQ(Nav::GetBlendTime(mover, Code(c.to), Code(c.from), form), c.time);
    }

    const GameObjectPtr visitor = Make(L"visitor", L"visitor");
    EXPECT_FLOAT_EQ(*visitor->FloatAtByName("distancewalk2stand"), 10.0f);
    EXPECT_FLOAT_EQ(*visitor->FloatAtByName("distancerun2stand"), 60.0f);
    // 5 degrees of heading error are accepted before turning on the spot.
    EXPECT_NEAR(Nav::GetTurnTolerance(visitor), 5.0f * std::numbers::pi_v<float> / 180.0f, 1e-6f);
    const GameObjectPtr seal = Make(L"seal", L"animal");
    EXPECT_TRUE(seal->TestBool(WATERNAVIGATOR));
    EXPECT_FLOAT_EQ(*seal->FloatAt(SWIMDEPTH), 20.0f);
    EXPECT_FLOAT_EQ(*seal->FloatAt(DIVEDEPTH), 150.0f);
    EXPECT_FLOAT_EQ(*seal->FloatAtByName("distanceswim2wstand"), 30.0f);
    EXPECT_FLOAT_EQ(*Make(L"parrot", L"animal")->FloatAt(FLYHEIGHT), 300.0f);

    EXPECT_EQ(log->Errors(L""), 0);
    EXPECT_EQ(log->Debug(L""), 0);
}

TEST_F(NavigationBundledActors, TheHorseSeatsItsRiderAndTheLoftAndBuoyHoldTheirHeights)
{
    const GameObjectPtr horse = Make(L"horse", L"animal");
    const GameObjectPtr rider = Make(L"visitor", L"visitor");
    ASSERT_TRUE(horse->TestBool(MOUNTABLE));
    *horse->Vec3At(TRANSLATION) = Vec3f(1000.0f, 2000.0f, 50.0f);
    *horse->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, 0.0f);
    struct MountCase
    {
        const char* animation;
        Vec3f place;
        float heading;
    };
    const float pi = std::numbers::pi_v<float>;
    const MountCase mounts[] = {
        // Beside the horse, facing its flank, to mount from either side.
        {"enterhorseleft", Vec3f(1000.0f, 2060.0f, 50.0f), 1.5f * pi},
        {"enterhorseright", Vec3f(1000.0f, 1940.0f, 50.0f), 0.5f * pi},
        // In the saddle: behind the middle, up on its back.
        {"ride", Vec3f(980.0f, 2000.0f, 200.0f), 0.0f},
    };
    for (const MountCase& c : mounts)
    {
        SCOPED_TRACE(c.animation);
        Nav::ComputeMountPose(rider, horse, Code(c.animation));
        const Vec3f place = *rider->Vec3At(TARGETTRANSLATION);
        EXPECT_NEAR(place.x, c.place.x, 1e-3f);
        EXPECT_NEAR(place.y, c.place.y, 1e-3f);
        EXPECT_NEAR(place.z, c.place.z, 1e-3f);
        EXPECT_NEAR(rider->Vec3At(TARGETROTATION)->z, c.heading, 1e-5f);
    }

    EXPECT_EQ(log->Debug(L""), 0);

    // (Every building made with debug lines on reports its colours twice, as the shared building
    // type holds them: not the loft's own lines.)
    const GameObjectPtr loft = Make(L"hayloft", L"building");
    EXPECT_FLOAT_EQ(*loft->FloatAt(CLIMBHEIGHT), 240.0f);
    EXPECT_FLOAT_EQ(*loft->FloatAt(STAIRHEIGHT), 300.0f);

    const GameObjectPtr buoy = Make(L"buoy", L"special");
    FloatController floats;
    EXPECT_NEAR(floats.MaxTilt(buoy), 12.0f * pi / 180.0f, 1e-6f);
    EXPECT_FLOAT_EQ(*buoy->FloatAt(SWINGAMPLITUDE), 4.0f);
    EXPECT_FLOAT_EQ(*buoy->FloatAt(SWINGFREQUENCE), 0.5f);
    EXPECT_TRUE(buoy->TestBool(BOAT));
    EXPECT_EQ(log->Errors(L""), 0);
}
TEST_F(NavigationBundledActors, AGuestOnTheBenchsSeatSitsFacingOutOfItsFront)
{
    // The bench's seats hang on nodes whose +x points out of the bench's front (its +y), the side
    // the guest comes from; the seat object takes the node's turn. Seated, each kind of guest
    // faces that way (not the backrest) and sits a little back on the seat.
    Matrix3x3 seatNode;
    seatNode.SetColumns(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    Vec3f seatTurn;
    seatNode.DecomposeToAngles(seatTurn.z, seatTurn.y, seatTurn.x);
    const GameObjectPtr seat = Make(L"benchseat", L"decoration");
    ASSERT_TRUE(seat->TestBool(MOUNTABLE));
    ASSERT_TRUE(seat->TestBool(INTERACTORFRONT));
    *seat->Vec3At(TRANSLATION) = Vec3f(1000.0f, 2000.0f, 46.0f);
    *seat->Vec3At(ROTATION) = seatTurn;
    for (const wchar_t* kind : {L"adult", L"child", L"rioter"})
    {
        SCOPED_TRACE(std::string(kind, kind + std::wcslen(kind)));
        const GameObjectPtr guest = Make(kind, L"visitor");
        Nav::ComputeMountPose(guest, seat, *seat->ULongAt(ANIMMOUNTED));
        const Vec3f turn = *guest->Vec3At(TARGETROTATION);
        Matrix3x3 seated;
        seated.ComposeFromAngles(turn.z, turn.y, turn.x);
        const NiPoint3 facing = seated.GetColumn(0);
        EXPECT_NEAR(facing.x, 0.0f, 1e-4f);
        EXPECT_NEAR(facing.y, 1.0f, 1e-4f);
        const Vec3f place = *guest->Vec3At(TARGETTRANSLATION);
        EXPECT_NEAR(place.x, 1000.0f, 1e-3f);
        EXPECT_LT(place.y, 2000.0f);
        EXPECT_GT(place.y, 1980.0f);
    }
}
} // namespace navbundled
