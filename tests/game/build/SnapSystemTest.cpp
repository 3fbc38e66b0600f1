// The snap system: the connect rules over pairs of kinds, free ends, laying along a piece, the
// end, border and object catches and the neighbour attachment, on the build fixture's terrain
// (8 x 8 cells of 200, edge 1600) with the flat ground mesh under its first 800 x 800.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace
{
class SnapSystemTest : public BuildFixture
{
protected:
    void WriteData() override
    {
        for (const char* name : {"part", "otherpart", "jamb", "gate", "rail", "bench", "piece"})
        {
            folder.Write(std::string("init/snap/") + name + ".ini", "obstacle = 1\ncollisiontype = obstacle\n");
        }
    }

    void SetUp() override
    {
        BuildFixture::SetUp();
        snap = SNAPSYSTEM();
    }

    // A registered object of the type in "snap" with the size (half extents), heading and kinds.
    static GameObjectPtr Piece(const wchar_t* name, const NiPoint3& at, const NiPoint3& size, float heading,
                               std::initializer_list<const char*> kinds)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"snap", 0);
        if (!object)
        {
            return object;
        }
        SetVec3(object, "dimension", size);
        SetVec3(object, "rotation", NiPoint3());
        SetVec3(object, "translation", at);
        if (!object->HasBoolList(LINKEDDIRECTIONS))
        {
            object->AddBoolList("linkeddirections", std::vector<bool>());
        }
        for (const char* kind : kinds)
        {
            SetFlag(object, kind);
        }
        COLLISIONSYSTEM()->SetObjectRotation(object, heading);
        COLLISIONSYSTEM()->SetObjectTranslation(object, at);
        COLLISIONSYSTEM()->AddGameObject(object);
        return object;
    }

    static void SetVec3(const GameObjectPtr& object, const char* name, const NiPoint3& value)
    {
        bool found = false;
        if (NiPoint3* existing = object->GetVec3ByName(name, &found); found)
        {
            *existing = value;
            return;
        }
        object->AddVec3(name, value);
    }

    // Sets the bool (a default of the schema may already be there).
    static void SetFlag(const GameObjectPtr& object, const char* name)
    {
        bool found = false;
        if (bool* existing = object->GetBoolByName(name, &found); found)
        {
            *existing = true;
            return;
        }
        object->AddBool(name, true);
    }

    static void SetEnds(const GameObjectPtr& object, const NiPoint3& back, const NiPoint3& front)
    {
        SetVec3(object, "backtranslation", back);
        SetVec3(object, "fronttranslation", front);
    }

    static NiPoint3 At(const GameObjectPtr& object) { return *object->Vec3At(TRANSLATION); }
    static float Heading(const GameObjectPtr& object) { return object->Vec3At(ROTATION)->z; }

    CSnapSystemImpl* snap = nullptr;
};

// A heading compared modulo a whole turn.
::testing::AssertionResult SameHeading(float actual, float expected)
{
    const float difference = std::remainder(actual - expected, 2.0f * kPi);
    if (std::fabs(difference) < 1e-4f)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

TEST_F(SnapSystemTest, ConnectRulesOverPairsOfKinds)
{
    const NiPoint3 at(400.0f, 400.0f, 0.0f);
    const NiPoint3 size(100.0f, 10.0f, 10.0f);
    // A rail piece whose links hold two rail parts already has no free end.
    const GameObjectPtr fullRailJamb = Piece(L"jamb", at, size, 0.0f, {"jamb", "rail", "building"});
    for (int i = 0; i < 2; ++i)
    {
        LinkObjectPtrs(fullRailJamb, Piece(L"part", at, size, 0.0f, {"fence", "rail"}));
    }
    const struct
    {
        const wchar_t* nameA;
        std::vector<const char*> kindsA;
        const wchar_t* nameB;
        std::vector<const char*> kindsB;
        bool expected;
    } cases[] = {
        // A gate into a fence part, a rail, a curbstone, a bridge and a tunnel.
        {L"gate", {"gate"}, L"part", {"fence"}, true},
        {L"gate", {"gate", "rail"}, L"part", {"fence"}, false},
        {L"gate", {"gate"}, L"part", {"fence", "bridge"}, false},
        {L"gate", {"gate"}, L"part", {"fence", "tunnel"}, false},
        {L"gate", {"gate", "rail"}, L"part", {"fence", "rail"}, true},
        {L"gate", {"gate"}, L"part", {"fence", "rail"}, false},
        {L"gate", {"gate", "rail"}, L"rail", {"jamblessrail"}, true},
        {L"gate", {"gate"}, L"rail", {"jamblessrail"}, false},
        {L"gate", {"gate"}, L"part", {"fence", "curbstone"}, true},
        {L"gate", {"gate", "building"}, L"part", {"fence", "curbstone"}, false},
        // A jamb onto a fence part.
        {L"jamb", {"jamb"}, L"part", {"fence"}, true},
        {L"jamb", {"jamb", "catwalk"}, L"part", {"fence"}, false},
        {L"jamb", {"jamb"}, L"part", {"fence", "bridgeway"}, false},
        {L"jamb", {"jamb"}, L"rail", {"jamblessrail"}, false},
        // Jambs on jambs: plain on plain, the same carrying kind only while the target has a
        // free end.
        {L"jamb", {"jamb"}, L"jamb", {"jamb"}, true},
        {L"jamb", {"jamb", "rail"}, L"jamb", {"jamb"}, false},
        {L"jamb", {"jamb", "rail"}, L"jamb", {"jamb", "rail"}, true},
        {L"jamb", {"jamb", "bridge"}, L"jamb", {"jamb", "rail"}, false},
        // Fence parts and rail pieces by name.
        {L"rail", {"jamblessrail"}, L"rail", {"jamblessrail"}, true},
        {L"rail", {"jamblessrail"}, L"piece", {"jamblessrail"}, false},
        {L"rail", {"jamblessrail"}, L"rail", {"jamblessrail", "building"}, false},
        {L"part", {"fence"}, L"part", {"fence"}, false},
        {L"part", {"fence", "bridgeway"}, L"part", {"fence", "bridgeway"}, true},
        {L"part", {"fence", "bridgeway"}, L"otherpart", {"fence", "bridgeway"}, false},
        {L"part", {"fence", "bridgeway"}, L"part", {"fence", "bridgeway", "building"}, false},
        // Nothing else attaches.
        {L"bench", {"obstacle"}, L"part", {"fence"}, false},
    };
    for (const auto& c : cases)
    {
        const GameObjectPtr a = Piece(c.nameA, at, size, 0.0f, {});
        const GameObjectPtr b = Piece(c.nameB, at, size, 0.0f, {});
        for (const char* kind : c.kindsA)
        {
            SetFlag(a, kind);
        }
        for (const char* kind : c.kindsB)
        {
            SetFlag(b, kind);
        }
        EXPECT_EQ(snap->CanConnect(a->GetId(), b->GetId()), c.expected)
            << (c.kindsA.empty() ? "" : c.kindsA.back()) << " -> " << (c.kindsB.empty() ? "" : c.kindsB.back());
    }
    const GameObjectPtr railJamb = Piece(L"jamb", at, size, 0.0f, {"jamb", "rail"});
    EXPECT_FALSE(snap->CanConnect(railJamb->GetId(), fullRailJamb->GetId()));
    // Rail types that differ never connect, whatever the kinds.
    const GameObjectPtr narrow = Piece(L"jamb", at, size, 0.0f, {"jamb"});
    const GameObjectPtr wide = Piece(L"jamb", at, size, 0.0f, {"jamb"});
    narrow->AddString("railtype", "narrow");
    wide->AddString("railtype", "wide");
    EXPECT_FALSE(snap->CanConnect(narrow->GetId(), wide->GetId()));
    *wide->StringAt(RAILTYPE) = "narrow";
    EXPECT_TRUE(snap->CanConnect(narrow->GetId(), wide->GetId()));
    // A missing object connects to nothing.
    EXPECT_FALSE(snap->CanConnect(narrow->GetId(), 999999u));
    EXPECT_FALSE(snap->CanConnect(0u, narrow->GetId()));
}

TEST_F(SnapSystemTest, FreeEndsCountLinkedCarryingPieces)
{
    const NiPoint3 at(400.0f, 400.0f, 0.0f);
    const NiPoint3 size(100.0f, 10.0f, 10.0f);
    const GameObjectPtr bench = Piece(L"bench", at, size, 0.0f, {"obstacle"});
    EXPECT_TRUE(snap->HasFreeEnd(bench));
    EXPECT_TRUE(snap->HasFreeEnd(GameObjectPtr()));
    EXPECT_TRUE(snap->HasFreeEndById(999999u));

    const GameObjectPtr part = Piece(L"part", at, size, 0.0f, {"fence"});
    // Plain fence parts carry nothing: any number leaves the end free.
    for (int i = 0; i < 3; ++i)
    {
        LinkObjectPtrs(part, Piece(L"part", at, size, 0.0f, {"fence"}));
    }
    // A link to an object that is gone counts for nothing.
    const GameObjectPtr gone = Piece(L"part", at, size, 0.0f, {"fence", "bridge"});
    LinkObjectPtrs(part, gone);
    GAMEOBJECTMANAGER()->RemoveObject(gone->GetId());
    EXPECT_TRUE(snap->HasFreeEndById(part->GetId()));
    LinkObjectPtrs(part, Piece(L"part", at, size, 0.0f, {"fence", "bridge"}));
    EXPECT_TRUE(snap->HasFreeEndById(part->GetId()));
    LinkObjectPtrs(part, Piece(L"rail", at, size, 0.0f, {"jamblessrail", "tunnel"}));
    EXPECT_FALSE(snap->HasFreeEndById(part->GetId()));
    EXPECT_FALSE(snap->HasFreeEnd(part));
}

TEST_F(SnapSystemTest, LayAlongTurnsLimitsAndLiftsThePlacedPiece)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const float halfPi = kPi / 2.0f;
    const struct
    {
        float targetHeading;
        float placedHeading;
        NiPoint3 placedAt;
        bool quarterTurns;
        bool gate;
        float expectedHeading;
        NiPoint3 expectedAt;
    } cases[] = {
        // Projected onto the axis, pointing the way it pointed.
        {0.0f, 0.1f, NiPoint3(450.0f, 430.0f, 0.0f), true, false, 0.0f, NiPoint3(450.0f, 400.0f, 0.0f)},
        {0.0f, 3.0f, NiPoint3(350.0f, 380.0f, 0.0f), true, false, kPi, NiPoint3(350.0f, 400.0f, 0.0f)},
        // No farther from the centre than the target's length less the piece's and 50.
        {0.0f, 0.0f, NiPoint3(700.0f, 400.0f, 0.0f), true, false, 0.0f, NiPoint3(530.0f, 400.0f, 0.0f)},
        {0.0f, 0.0f, NiPoint3(100.0f, 400.0f, 0.0f), true, false, 0.0f, NiPoint3(270.0f, 400.0f, 0.0f)},
        // A piece right on the centre stays there (no direction to project).
        {0.0f, 0.0f, NiPoint3(400.0f, 400.0f, 0.0f), true, false, 0.0f, NiPoint3(400.0f, 400.0f, 0.0f)},
        // 0.8 rad goes to a quarter turn with the 90-degree setting, not without it, and never
        // for a gate.
        {0.8f, 0.8f, NiPoint3(400.0f, 400.0f, 0.0f), true, false, halfPi, NiPoint3(400.0f, 400.0f, 0.0f)},
        {0.8f, 0.8f, NiPoint3(400.0f, 400.0f, 0.0f), false, false, 0.8f, NiPoint3(400.0f, 400.0f, 0.0f)},
        {0.8f, 0.8f, NiPoint3(400.0f, 400.0f, 0.0f), true, true, 0.8f, NiPoint3(400.0f, 400.0f, 0.0f)},
        // Along a target turned by a quarter: its axis points to -y.
        {halfPi, 4.0f, NiPoint3(420.0f, 460.0f, 0.0f), true, false, 3.0f * halfPi, NiPoint3(400.0f, 460.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        build->snapRotation90 = c.quarterTurns;
        const GameObjectPtr target =
            Piece(L"part", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 20.0f), c.targetHeading, {"fence"});
        const GameObjectPtr placed = Piece(L"gate", c.placedAt, NiPoint3(20.0f, 5.0f, 20.0f), c.placedHeading, {});
        if (c.gate)
        {
            SetFlag(placed, "gate");
        }
        ASSERT_TRUE(snap->LayAlongObject(target->GetId(), placed->GetId()));
        EXPECT_TRUE(SameHeading(Heading(placed), c.expectedHeading)) << c.placedAt.x;
        EXPECT_NEAR(snap->snapPoint.x, c.expectedAt.x, 1e-3f) << c.placedAt.x;
        EXPECT_NEAR(snap->snapPoint.y, c.expectedAt.y, 1e-3f) << c.placedAt.x;
        EXPECT_NEAR(At(placed).x, c.expectedAt.x, 1e-3f);
        EXPECT_NEAR(At(placed).y, c.expectedAt.y, 1e-3f);
    }
    EXPECT_FALSE(snap->LayAlongObject(999999u, 1u));

    // A gate building's emitter offset, less its x, turns with the gate: across a target turned
    // by a quarter (the gate ends at 3/2 pi) its y of 10 points to -x.
    const GameObjectPtr target =
        Piece(L"part", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 20.0f), halfPi, {"fence"});
    const GameObjectPtr station =
        Piece(L"gate", NiPoint3(420.0f, 460.0f, 0.0f), NiPoint3(20.0f, 5.0f, 20.0f), 4.0f, {"gate", "building"});
    station->AddVec3("emitteroffset", NiPoint3(5.0f, 10.0f, 3.0f));
    ASSERT_TRUE(snap->LayAlongObject(target->GetId(), station->GetId()));
    EXPECT_TRUE(SameHeading(Heading(station), 3.0f * halfPi));
    EXPECT_NEAR(snap->snapPoint.x, 390.0f, 1e-3f);
    EXPECT_NEAR(snap->snapPoint.y, 460.0f, 1e-3f);
    EXPECT_NEAR(snap->snapPoint.z, 3.0f, 1e-3f);
}

TEST_F(SnapSystemTest, LayAlongFollowsASlopeAndTheGridWithTurnedFootprints)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr slope =
        Piece(L"part", NiPoint3(400.0f, 400.0f, 50.0f), NiPoint3(200.0f, 10.0f, 20.0f), 0.0f, {"fence"});
    SetEnds(slope, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 100.0f));
    const GameObjectPtr placed = Piece(L"gate", NiPoint3(450.0f, 420.0f, 0.0f), NiPoint3(20.0f, 5.0f, 20.0f), 0.0f, {});
    ASSERT_TRUE(snap->LayAlongObject(slope->GetId(), placed->GetId()));
    EXPECT_NEAR(snap->snapPoint.z, 62.5f, 1e-3f);
    // Ends on top of each other give no slope to follow (and no division by zero).
    SetEnds(slope, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(200.0f, 400.0f, 100.0f));
    ASSERT_TRUE(snap->LayAlongObject(slope->GetId(), placed->GetId()));
    EXPECT_FLOAT_EQ(snap->snapPoint.z, 50.0f);

    // Footprint 60 x 120 on a grid of 100: the 120 side spans three cells and so goes between
    // grid points; across the grid's x axis the two sides change places.
    build->gridSnapActive = true;
    build->gridSnapInterval = 100.0f;
    const struct
    {
        float heading;
        NiPoint3 placedAt;
        NiPoint3 expected;
    } cases[] = {
        {0.0f, NiPoint3(330.0f, 400.0f, 0.0f), NiPoint3(300.0f, 450.0f, 0.0f)},
        {kPi / 2.0f, NiPoint3(400.0f, 330.0f, 0.0f), NiPoint3(450.0f, 300.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        const GameObjectPtr target =
            Piece(L"part", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(400.0f, 10.0f, 20.0f), c.heading, {"fence"});
        const GameObjectPtr piece = Piece(L"gate", c.placedAt, NiPoint3(60.0f, 120.0f, 20.0f), c.heading, {});
        ASSERT_TRUE(snap->LayAlongObject(target->GetId(), piece->GetId()));
        EXPECT_NEAR(snap->snapPoint.x, c.expected.x, 1e-3f) << c.heading;
        EXPECT_NEAR(snap->snapPoint.y, c.expected.y, 1e-3f) << c.heading;
    }
}

TEST_F(SnapSystemTest, SnapToEndOfARailPieceForAGateWithAndWithoutABuilding)
{
    const NiPoint3 railSize(200.0f, 10.0f, 10.0f);
    const GameObjectPtr rail = Piece(L"rail", NiPoint3(400.0f, 400.0f, 0.0f), railSize, 0.0f, {"jamblessrail"});
    SetEnds(rail, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
    const GameObjectPtr gate =
        Piece(L"gate", NiPoint3(450.0f, 420.0f, 0.0f), NiPoint3(30.0f, 5.0f, 10.0f), 0.0f, {"gate", "rail"});

    // Without a building the gate lies along the piece, when the piece is long enough and on the
    // ground.
    ASSERT_TRUE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
    EXPECT_NEAR(snap->snapPoint.x, 450.0f, 1e-3f);
    EXPECT_NEAR(snap->snapPoint.y, 400.0f, 1e-3f);
    rail->Vec3At(TRANSLATION)->z = 3.0f;
    EXPECT_FALSE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
    rail->Vec3At(TRANSLATION)->z = 2.0f;
    EXPECT_TRUE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
    *gate->Vec3At(DIMENSION) = NiPoint3(201.0f, 5.0f, 10.0f);
    EXPECT_FALSE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
    *gate->Vec3At(DIMENSION) = NiPoint3(30.0f, 5.0f, 10.0f);

    // With a building the gate stands off the chosen end by 1.4 of its length, facing out.
    LinkObjectPtrs(rail, Piece(L"bench", NiPoint3(700.0f, 400.0f, 0.0f), railSize, 0.0f, {"building"}));
    ASSERT_TRUE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
    EXPECT_NEAR(snap->snapPoint.x, 642.0f, 1e-3f);
    EXPECT_NEAR(snap->snapPoint.y, 400.0f, 1e-3f);
    EXPECT_TRUE(SameHeading(Heading(gate), 0.0f));
    ASSERT_TRUE(snap->SnapToEnd(rail->GetId(), gate->GetId(), false));
    EXPECT_NEAR(snap->snapPoint.x, 158.0f, 1e-3f);
    EXPECT_TRUE(SameHeading(Heading(gate), kPi));
    // Its own snap distance limits how far it jumps.
    gate->AddFloat("snapdistance", 50.0f);
    COLLISIONSYSTEM()->SetObjectTranslation(gate, NiPoint3(400.0f, 400.0f, 0.0f));
    const NiPoint3 before = snap->snapPoint;
    EXPECT_FALSE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
    EXPECT_EQ(snap->snapPoint, before);
    COLLISIONSYSTEM()->SetObjectTranslation(gate, NiPoint3(620.0f, 400.0f, 0.0f));
    EXPECT_TRUE(snap->SnapToEnd(rail->GetId(), gate->GetId(), true));
}

TEST_F(SnapSystemTest, SnapToEndOfOtherPiecesAndMissingEnds)
{
    const GameObjectPtr part =
        Piece(L"part", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.5f, {"fence"});
    const GameObjectPtr piece =
        Piece(L"part", NiPoint3(100.0f, 100.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"fence"});
    // No ends to go to: nothing moves (the origin is no end).
    EXPECT_FALSE(snap->SnapToEnd(part->GetId(), piece->GetId(), true));
    EXPECT_NEAR(At(piece).x, 100.0f, 1e-3f);
    SetEnds(part, NiPoint3(220.0f, 500.0f, 5.0f), NiPoint3(580.0f, 300.0f, 7.0f));
    ASSERT_TRUE(snap->SnapToEnd(part->GetId(), piece->GetId(), true));
    EXPECT_EQ(snap->snapPoint, NiPoint3(580.0f, 300.0f, 7.0f));
    EXPECT_TRUE(SameHeading(Heading(piece), 0.5f));
    ASSERT_TRUE(snap->SnapToEnd(part->GetId(), piece->GetId(), false));
    EXPECT_EQ(snap->snapPoint, NiPoint3(220.0f, 500.0f, 5.0f));
    EXPECT_TRUE(SameHeading(Heading(piece), 0.5f + kPi));
    EXPECT_FALSE(snap->SnapToEnd(part->GetId(), 999999u, true));
}

TEST_F(SnapSystemTest, SnapToBorderAtEachEdgeAndNotInTheMiddle)
{
    const float edge = TERRAIN()->GetTerrainSize();
    ASSERT_FLOAT_EQ(edge, 1600.0f);
    const struct
    {
        NiPoint3 point;
        bool gate;
        bool snaps;
        NiPoint3 expected;
        float heading;
    } cases[] = {
        {NiPoint3(1.0f, 800.0f, 3.0f), false, true, NiPoint3(20.0f, 800.0f, 3.0f), 0.0f},
        {NiPoint3(1599.0f, 700.0f, 0.0f), false, true, NiPoint3(1580.0f, 700.0f, 0.0f), kPi},
        {NiPoint3(900.0f, -5.0f, 0.0f), false, true, NiPoint3(900.0f, 20.0f, 0.0f), 1.5f * kPi},
        {NiPoint3(600.0f, 1610.0f, 0.0f), false, true, NiPoint3(600.0f, 1580.0f, 0.0f), 0.5f * kPi},
        // Near a corner the coordinate along the edge keeps the piece's length inside.
        {NiPoint3(1.0f, 5.0f, 0.0f), false, true, NiPoint3(20.0f, 40.0f, 0.0f), 0.0f},
        // A gate is deep by its width and long by its length, turned by a further quarter.
        {NiPoint3(1.0f, 800.0f, 0.0f), true, true, NiPoint3(40.0f, 800.0f, 0.0f), 0.5f * kPi},
        {NiPoint3(800.0f, 800.0f, 0.0f), false, false, NiPoint3(800.0f, 800.0f, 0.0f), 0.0f},
        {NiPoint3(21.0f, 800.0f, 0.0f), false, false, NiPoint3(21.0f, 800.0f, 0.0f), 0.0f},
        {NiPoint3(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f), false, false, NiPoint3(), 0.0f},
    };
    for (const auto& c : cases)
    {
        const GameObjectPtr object =
            Piece(L"gate", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(20.0f, 40.0f, 10.0f), 0.3f, {"snaptoborder"});
        if (c.gate)
        {
            SetFlag(object, "gate");
        }
        NiPoint3 point = c.point;
        ASSERT_EQ(snap->SnapToBorder(object, point), c.snaps) << c.point.x << "," << c.point.y;
        if (!c.snaps)
        {
            EXPECT_TRUE(SameHeading(Heading(object), 0.3f));
            continue;
        }
        EXPECT_EQ(point, c.expected) << c.point.x << "," << c.point.y;
        EXPECT_TRUE(SameHeading(Heading(object), c.heading)) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(At(object).x, c.expected.x, 1e-3f);
    }
    // Only objects that snap to the border do.
    const GameObjectPtr bench =
        Piece(L"bench", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(20.0f, 40.0f, 10.0f), 0.0f, {});
    NiPoint3 point(1.0f, 800.0f, 0.0f);
    EXPECT_FALSE(snap->SnapToBorder(bench, point));
    EXPECT_EQ(point, NiPoint3(1.0f, 800.0f, 0.0f));
}

TEST_F(SnapSystemTest, RailEndDraggedNearALonePieceTakesTheNearerEnd)
{
    // The dragged piece rises by 4 from its back (200, 600) to its front (400, 600); the end of
    // it nearer the caught end takes that end's height less 4, the other more 4 (front) or the
    // other way round (back).
    const struct
    {
        NiPoint3 point;
        SnapSide side;
        NiPoint3 end;
        float frontZ;
        float backZ;
    } cases[] = {
        {NiPoint3(560.0f, 410.0f, 0.0f), SnapSide::kFront, NiPoint3(600.0f, 400.0f, 10.0f), 14.0f, 6.0f},
        {NiPoint3(250.0f, 390.0f, 0.0f), SnapSide::kBack, NiPoint3(200.0f, 400.0f, 0.0f), -4.0f, 4.0f},
        // Equally near both ends: the back end.
        {NiPoint3(400.0f, 450.0f, 5.0f), SnapSide::kBack, NiPoint3(200.0f, 400.0f, 0.0f), -4.0f, 4.0f},
    };
    for (const auto& c : cases)
    {
        snap->ResetAttachments();
        const GameObjectPtr lone =
            Piece(L"rail", NiPoint3(400.0f, 400.0f, 5.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
        SetEnds(lone, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 10.0f));
        const GameObjectPtr dragged =
            Piece(L"rail", NiPoint3(300.0f, 600.0f, 0.0f), NiPoint3(100.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
        SetEnds(dragged, NiPoint3(200.0f, 600.0f, 0.0f), NiPoint3(400.0f, 600.0f, 4.0f));
        NiPoint3 point = c.point;
        ASSERT_EQ(snap->SnapToObject(dragged, lone, point, true, false), lone->GetId()) << c.point.x;
        EXPECT_EQ(snap->endObjectId, lone->GetId());
        EXPECT_EQ(snap->endSide, c.side) << c.point.x;
        EXPECT_EQ(point, c.end) << c.point.x;
        EXPECT_EQ(snap->startObjectId, 0u);
        EXPECT_FLOAT_EQ(dragged->Vec3At(FRONTTRANSLATION)->z, c.frontZ) << c.point.x;
        EXPECT_FLOAT_EQ(dragged->Vec3At(BACKTRANSLATION)->z, c.backZ) << c.point.x;
        // The piece the drag started from is never caught again.
        snap->startObjectId = lone->GetId();
        point = c.point;
        EXPECT_EQ(snap->SnapToObject(dragged, lone, point, true, false), 0u);
        EXPECT_EQ(point, c.point);
    }
}

TEST_F(SnapSystemTest, RailEndAtALinkedPieceGoesToItsFreeEnd)
{
    const GameObjectPtr piece =
        Piece(L"rail", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    SetEnds(piece, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
    // The neighbour lies behind the piece: its front end is the free one.
    const GameObjectPtr behind =
        Piece(L"rail", NiPoint3(0.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    LinkObjectPtrs(piece, behind);
    const GameObjectPtr dragged =
        Piece(L"rail", NiPoint3(300.0f, 600.0f, 0.0f), NiPoint3(100.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    NiPoint3 point(250.0f, 420.0f, 0.0f);
    ASSERT_EQ(snap->SnapToObject(dragged, piece, point, true, false), piece->GetId());
    EXPECT_EQ(snap->endSide, SnapSide::kFront);
    EXPECT_EQ(point, NiPoint3(600.0f, 400.0f, 0.0f));
    // With a drag started elsewhere only a piece without a next neighbour takes it, at its back.
    snap->startObjectId = behind->GetId();
    point = NiPoint3(250.0f, 420.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(dragged, piece, point, true, false), 0u);
    snap->startObjectId = 0;
    // Both ends taken: only a gate goes on.
    LinkObjectPtrs(
        Piece(L"rail", NiPoint3(800.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"}), piece);
    point = NiPoint3(250.0f, 420.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(dragged, piece, point, true, false), 0u);
    EXPECT_EQ(snap->endObjectId, piece->GetId());
}

TEST_F(SnapSystemTest, RailEndOfADragStartedElsewhereTakesTheBackOfALonePiece)
{
    const GameObjectPtr started =
        Piece(L"rail", NiPoint3(400.0f, 200.0f, 0.0f), NiPoint3(100.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    const GameObjectPtr lone =
        Piece(L"rail", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    SetEnds(lone, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
    const GameObjectPtr dragged =
        Piece(L"rail", NiPoint3(300.0f, 600.0f, 0.0f), NiPoint3(100.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    snap->startObjectId = started->GetId();
    // Right at the front end, yet the back end is the one taken.
    NiPoint3 point(590.0f, 410.0f, 0.0f);
    ASSERT_EQ(snap->SnapToObject(dragged, lone, point, true, false), lone->GetId());
    EXPECT_EQ(snap->endSide, SnapSide::kBack);
    EXPECT_EQ(point, NiPoint3(200.0f, 400.0f, 0.0f));
    EXPECT_EQ(snap->startObjectId, started->GetId());
}

TEST_F(SnapSystemTest, AttachARailPieceToTheFreeEndOfAPieceWithOneNeighbour)
{
    // The neighbour, not the nearer end, decides: a neighbour behind leaves the front end free,
    // one ahead the back end (where the piece turns round twice).
    const struct
    {
        float neighbourX;
        float placedX;
        SnapSide side;
        float expectedX;
    } cases[] = {
        {100.0f, 270.0f, SnapSide::kFront, 550.0f},
        {700.0f, 530.0f, SnapSide::kBack, 250.0f},
    };
    float y = 100.0f;
    for (const auto& c : cases)
    {
        y += 250.0f;
        const GameObjectPtr piece =
            Piece(L"rail", NiPoint3(400.0f, y, 0.0f), NiPoint3(150.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
        SetEnds(piece, NiPoint3(250.0f, y, 0.0f), NiPoint3(550.0f, y, 0.0f));
        LinkObjectPtrs(piece, Piece(L"rail", NiPoint3(c.neighbourX, y, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f,
                                    {"jamblessrail"}));
        const GameObjectPtr placed =
            Piece(L"rail", NiPoint3(c.placedX, y + 30.0f, 0.0f), NiPoint3(50.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
        std::int32_t count = -1;
        ASSERT_TRUE(snap->AttachToNeighbour(placed->GetId(), count)) << c.neighbourX;
        EXPECT_EQ(snap->startObjectId, piece->GetId());
        EXPECT_EQ(snap->startSide, c.side) << c.neighbourX;
        EXPECT_EQ(count, 0) << c.neighbourX;
        EXPECT_NEAR(At(placed).x, c.expectedX, 1e-3f) << c.neighbourX;
        EXPECT_NEAR(At(placed).y, y, 1e-3f) << c.neighbourX;
        EXPECT_TRUE(SameHeading(Heading(placed), 0.0f)) << c.neighbourX;
    }
}

TEST_F(SnapSystemTest, CatchOfJambsAndPartsRecordsStartThenEnd)
{
    const GameObjectPtr jamb =
        Piece(L"jamb", NiPoint3(300.5f, 300.25f, 40.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"jamb"});
    const GameObjectPtr placing =
        Piece(L"jamb", NiPoint3(100.0f, 100.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"jamb"});
    NiPoint3 point(310.0f, 290.0f, 0.0f);
    ASSERT_EQ(snap->SnapToObject(placing, jamb, point, false, false), jamb->GetId());
    // On the jamb, at the ground's height there.
    EXPECT_EQ(point, NiPoint3(300.5f, 300.25f, 0.0f));
    EXPECT_EQ(snap->snapPoint, point);
    EXPECT_EQ(snap->startObjectId, jamb->GetId());
    EXPECT_EQ(snap->endObjectId, 0u);
    // Once the start is held, a catch is the end's; so is one asked for as the end.
    point = NiPoint3(310.0f, 290.0f, 0.0f);
    ASSERT_EQ(snap->SnapToObject(placing, jamb, point, false, false), jamb->GetId());
    EXPECT_EQ(snap->endObjectId, jamb->GetId());
    snap->ResetAttachments();
    ASSERT_EQ(snap->SnapToObject(placing, jamb, point, true, false), jamb->GetId());
    EXPECT_EQ(snap->startObjectId, 0u);
    EXPECT_EQ(snap->endObjectId, jamb->GetId());

    // A gate caught along a fence part.
    snap->ResetAttachments();
    const GameObjectPtr part =
        Piece(L"part", NiPoint3(400.0f, 500.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"fence"});
    const GameObjectPtr gate =
        Piece(L"gate", NiPoint3(100.0f, 100.0f, 0.0f), NiPoint3(20.0f, 5.0f, 10.0f), 0.0f, {"gate"});
    point = NiPoint3(430.0f, 520.0f, 0.0f);
    ASSERT_EQ(snap->SnapToObject(gate, part, point, false, false), part->GetId());
    EXPECT_EQ(snap->startObjectId, part->GetId());
    EXPECT_NEAR(point.x, 430.0f, 1e-3f);
    EXPECT_NEAR(point.y, 500.0f, 1e-3f);
    // What may not connect is not caught, and the state stays.
    const GameObjectPtr bench =
        Piece(L"bench", NiPoint3(400.0f, 500.0f, 0.0f), NiPoint3(20.0f, 20.0f, 10.0f), 0.0f, {});
    point = NiPoint3(430.0f, 520.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(gate, bench, point, true, false), 0u);
    EXPECT_EQ(snap->endObjectId, 0u);
    EXPECT_EQ(point, NiPoint3(430.0f, 520.0f, 0.0f));
}

TEST_F(SnapSystemTest, CatchAroundThePointAndBadInput)
{
    // Nothing under the mouse (no camera): the objects around the point are tried.
    const GameObjectPtr far =
        Piece(L"jamb", NiPoint3(401.0f, 400.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"jamb"});
    const GameObjectPtr placing =
        Piece(L"jamb", NiPoint3(100.0f, 100.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"jamb"});
    NiPoint3 point(400.0f, 400.0f, 0.0f);
    // A jamb a unit away from the point is not caught around it.
    EXPECT_EQ(snap->SnapToObject(placing, GameObjectPtr(), point, false, true), 0u);
    const GameObjectPtr near =
        Piece(L"jamb", NiPoint3(400.25f, 400.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"jamb"});
    EXPECT_EQ(snap->SnapToObject(placing, GameObjectPtr(), point, false, false), 0u);
    EXPECT_EQ(snap->SnapToObject(placing, GameObjectPtr(), point, false, true), near->GetId());
    EXPECT_EQ(snap->startObjectId, near->GetId());

    snap->ResetAttachments();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NiPoint3 bad(nan, 400.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(placing, near, bad, false, true), 0u);
    EXPECT_EQ(snap->SnapToObject(GameObjectPtr(), near, point, false, true), 0u);
    // A target that vanished during the drag is no catch.
    const std::uint32_t goneId = near->GetId();
    GAMEOBJECTMANAGER()->RemoveObject(goneId);
    EXPECT_EQ(snap->SnapToObject(placing, GameObjectPtr(), point, false, true), 0u);
    EXPECT_FALSE(snap->CanConnect(placing->GetId(), goneId));
    EXPECT_EQ(snap->startObjectId, 0u);
}

TEST_F(SnapSystemTest, GateOnARailNeedsVehiclesAndTheCameraRay)
{
    const GameObjectPtr rail =
        Piece(L"rail", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(200.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    SetEnds(rail, NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
    const GameObjectPtr gate =
        Piece(L"gate", NiPoint3(100.0f, 100.0f, 0.0f), NiPoint3(20.0f, 5.0f, 10.0f), 0.0f, {"gate", "rail"});
    NiPoint3 point(420.0f, 410.0f, 0.0f);
    // Not open for vehicles: not caught.
    EXPECT_EQ(snap->SnapToObject(gate, rail, point, false, false), 0u);
    gate->AddStringList("openfor", std::vector<std::string>{"visitor", "vehicle"});
    // Without a master camera there is no ray to meet the rail with.
    EXPECT_EQ(snap->SnapToObject(gate, rail, point, false, false), 0u);
    EXPECT_EQ(snap->startObjectId, 0u);
    EXPECT_EQ(point, NiPoint3(420.0f, 410.0f, 0.0f));

    // The ray's geometry: the ground point goes towards the eye until it meets the plane across
    // the gate through the rail's centre, and stays on the rail's segment.
    const NiPoint3 back(200.0f, 400.0f, 0.0f);
    const NiPoint3 front(600.0f, 400.0f, 0.0f);
    const NiPoint3 normal(0.0f, -1.0f, 0.0f);
    const struct
    {
        NiPoint3 ground;
        NiPoint3 eye;
        bool meets;
        NiPoint3 expected;
    } cases[] = {
        // Straight towards an eye south of the rail: meets it at x = 300.
        {NiPoint3(300.0f, 600.0f, 0.0f), NiPoint3(300.0f, -1000.0f, 900.0f), true, NiPoint3(300.0f, 400.0f, 0.0f)},
        // Slanted: from (100, 600) towards (500, 200) meets y = 400 at x = 300.
        {NiPoint3(100.0f, 600.0f, 0.0f), NiPoint3(500.0f, 200.0f, 900.0f), true, NiPoint3(300.0f, 400.0f, 0.0f)},
        // Met beyond either end: held at the end.
        {NiPoint3(900.0f, 600.0f, 0.0f), NiPoint3(900.0f, -1000.0f, 900.0f), true, front},
        {NiPoint3(-50.0f, 600.0f, 0.0f), NiPoint3(-50.0f, -1000.0f, 900.0f), true, back},
        // Looking along the plane, or straight down: never met.
        {NiPoint3(300.0f, 600.0f, 0.0f), NiPoint3(900.0f, 600.0f, 900.0f), false, NiPoint3()},
        {NiPoint3(300.0f, 600.0f, 0.0f), NiPoint3(300.0f, 600.0f, 900.0f), false, NiPoint3()},
    };
    for (const auto& c : cases)
    {
        NiPoint3 out(-1.0f, -1.0f, -1.0f);
        ASSERT_EQ(
            snapsystem::MeetRailTowardsEye(c.ground, c.eye, normal, NiPoint3(400.0f, 400.0f, 10.0f), back, front, out),
            c.meets)
            << c.ground.x;
        if (c.meets)
        {
            EXPECT_NEAR(out.x, c.expected.x, 1e-3f) << c.ground.x;
            EXPECT_NEAR(out.y, c.expected.y, 1e-3f) << c.ground.x;
            EXPECT_NEAR(out.z, c.expected.z, 1e-3f) << c.ground.x;
        }
    }

    // The gate leans with the rail: back on a rising piece, forward on a falling one, upright on
    // a vertical one, and not at all on a piece whose ends coincide.
    const struct
    {
        NiPoint3 front;
        float pitch;
    } pitches[] = {
        {NiPoint3(300.0f, 400.0f, 0.0f), 0.0f},
        {NiPoint3(300.0f, 400.0f, 100.0f), -kPi / 4.0f},
        {NiPoint3(200.0f, 500.0f, -100.0f), kPi / 4.0f},
        {NiPoint3(200.0f, 400.0f, 50.0f), -kPi / 2.0f},
        {back, 0.0f},
    };
    for (const auto& c : pitches)
    {
        EXPECT_NEAR(snapsystem::PitchAlongSegment(back, c.front), c.pitch, 1e-4f) << c.front.x << "," << c.front.z;
    }
}

TEST_F(SnapSystemTest, AttachAGateBetweenTheJambsOfAPart)
{
    const struct
    {
        float partLength;
        bool withJambs;
        bool attaches;
    } cases[] = {
        {200.0f, true, true},
        // Not longer than the gate and both jambs (40 + 10 + 10): skipped.
        {60.0f, true, false},
        // A part without jambs ends the search.
        {200.0f, false, false},
    };
    float y = 200.0f;
    for (const auto& c : cases)
    {
        // Each case on a row of its own.
        y += 150.0f;
        const GameObjectPtr part =
            Piece(L"part", NiPoint3(400.0f, y, 0.0f), NiPoint3(c.partLength, 10.0f, 20.0f), 0.0f, {"fence"});
        if (c.withJambs)
        {
            LinkObjectPtrs(part,
                           Piece(L"jamb", NiPoint3(600.0f, y, 0.0f), NiPoint3(10.0f, 10.0f, 20.0f), 0.0f, {"jamb"}));
            LinkObjectPtrs(Piece(L"jamb", NiPoint3(200.0f, y, 0.0f), NiPoint3(10.0f, 10.0f, 20.0f), 0.0f, {"jamb"}),
                           part);
        }
        const GameObjectPtr gate =
            Piece(L"gate", NiPoint3(430.0f, y + 20.0f, 0.0f), NiPoint3(40.0f, 5.0f, 10.0f), 0.0f, {"gate"});
        snap->startObjectId = 77;
        snap->startSide = SnapSide::kFront;
        std::int32_t count = -1;
        EXPECT_EQ(snap->AttachToNeighbour(gate->GetId(), count), c.attaches) << c.partLength;
        EXPECT_EQ(snap->startObjectId, c.attaches ? part->GetId() : 0u);
        EXPECT_EQ(snap->startSide, SnapSide::kNone);
        EXPECT_EQ(count, c.attaches ? 0 : 1) << c.partLength;
        if (c.attaches)
        {
            EXPECT_NEAR(At(gate).y, y, 1e-3f);
        }
    }
}

TEST_F(SnapSystemTest, AttachARailPieceToTheNearerEndOfALonePiece)
{
    const GameObjectPtr lone =
        Piece(L"rail", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(150.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    SetEnds(lone, NiPoint3(250.0f, 400.0f, 0.0f), NiPoint3(550.0f, 400.0f, 0.0f));
    const GameObjectPtr placed =
        Piece(L"rail", NiPoint3(270.0f, 430.0f, 0.0f), NiPoint3(50.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    std::int32_t count = 0;
    ASSERT_TRUE(snap->AttachToNeighbour(placed->GetId(), count));
    EXPECT_EQ(snap->startObjectId, lone->GetId());
    EXPECT_EQ(snap->startSide, SnapSide::kBack);
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(At(placed).x, 250.0f, 1e-3f);
    // Turned to the back end's heading (pi) and then by a further pi.
    EXPECT_TRUE(SameHeading(Heading(placed), 0.0f));

    // Both ends of a long piece out of reach (more than 300): nothing.
    const GameObjectPtr longPiece =
        Piece(L"rail", NiPoint3(400.0f, 700.0f, 0.0f), NiPoint3(400.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    SetEnds(longPiece, NiPoint3(0.0f, 700.0f, 0.0f), NiPoint3(800.0f, 700.0f, 0.0f));
    const GameObjectPtr middle =
        Piece(L"rail", NiPoint3(400.0f, 720.0f, 0.0f), NiPoint3(50.0f, 10.0f, 10.0f), 0.0f, {"jamblessrail"});
    EXPECT_FALSE(snap->AttachToNeighbour(middle->GetId(), count));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(At(middle).x, 400.0f, 1e-3f);
    // Of no kind that attaches: nothing.
    const GameObjectPtr bench =
        Piece(L"bench", NiPoint3(400.0f, 420.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {});
    EXPECT_FALSE(snap->AttachToNeighbour(bench->GetId(), count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(snap->AttachToNeighbour(999999u, count));
    EXPECT_EQ(snap->startObjectId, 0u);
}

TEST_F(SnapSystemTest, AttachAJambOntoTheNearestJamb)
{
    const GameObjectPtr first =
        Piece(L"jamb", NiPoint3(430.0f, 400.0f, 0.0f), NiPoint3(10.0f, 10.0f, 20.0f), 0.0f, {"jamb"});
    const GameObjectPtr second =
        Piece(L"jamb", NiPoint3(400.0f, 440.0f, 0.0f), NiPoint3(10.0f, 10.0f, 20.0f), 0.0f, {"jamb"});
    const GameObjectPtr placed =
        Piece(L"jamb", NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(10.0f, 10.0f, 20.0f), 0.0f, {"jamb"});
    std::int32_t count = 0;
    ASSERT_TRUE(snap->AttachToNeighbour(placed->GetId(), count));
    // Moved onto each in turn; the first one reached (exactly) stays the start, and the jamb is
    // left where the last one tried stands.
    EXPECT_EQ(snap->startObjectId, first->GetId());
    EXPECT_NEAR(At(placed).y, 440.0f, 1e-3f);
    EXPECT_EQ(count, 1);
}
} // namespace

namespace
{
TEST_F(SnapSystemTest, CaughtGatesRailEndsAndJambsResolveToThePieceMeant)
{
    const NiPoint3 small(10.0f, 10.0f, 10.0f);
    // A jamb placed at a gate is caught by the gate's nearer jamb; the first of equals.
    const GameObjectPtr gate = Piece(L"gate", NiPoint3(400.0f, 200.0f, 0.0f), small, 0.0f, {"gate"});
    const GameObjectPtr left = Piece(L"jamb", NiPoint3(370.0f, 200.0f, 0.0f), small, 0.0f, {"jamb"});
    const GameObjectPtr right = Piece(L"jamb", NiPoint3(430.0f, 200.0f, 0.0f), small, 0.0f, {"jamb"});
    LinkObjectPtrs(gate, left);
    LinkObjectPtrs(gate, right);
    const struct
    {
        float x;
        const GameObjectPtr* expected;
    } jambCases[] = {{440.0f, &right}, {350.0f, &left}, {400.0f, &left}};
    for (const auto& c : jambCases)
    {
        snap->ResetAttachments();
        const GameObjectPtr placing = Piece(L"jamb", NiPoint3(c.x, 200.0f, 0.0f), small, 0.0f, {"jamb"});
        NiPoint3 point(c.x, 200.0f, 0.0f);
        EXPECT_EQ(snap->SnapToObject(placing, gate, point, false, false), (*c.expected)->GetId()) << c.x;
    }

    // A dragged rail end caught at a rail end marker or a station gate goes to the rail piece
    // behind it (the marker's only when that piece is fixed to the ground).
    snap->ResetAttachments();
    const GameObjectPtr rail =
        Piece(L"rail", NiPoint3(400.0f, 500.0f, 0.0f), NiPoint3(100.0f, 5.0f, 10.0f), 0.0f, {"jamblessrail"});
    SetEnds(rail, NiPoint3(300.0f, 500.0f, 0.0f), NiPoint3(500.0f, 500.0f, 0.0f));
    const GameObjectPtr marker = Piece(L"bench", NiPoint3(300.0f, 500.0f, 0.0f), small, 0.0f, {"railend"});
    LinkObjectPtrs(marker, rail);
    const GameObjectPtr station = Piece(L"gate", NiPoint3(520.0f, 500.0f, 0.0f), small, 0.0f, {"gate", "building"});
    LinkObjectPtrs(station, rail);
    const GameObjectPtr dragged =
        Piece(L"rail", NiPoint3(200.0f, 700.0f, 0.0f), NiPoint3(50.0f, 5.0f, 10.0f), 0.0f, {"jamblessrail"});
    NiPoint3 point(310.0f, 510.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(dragged, marker, point, true, false), 0u);
    SetFlag(rail, "groundfixed");
    EXPECT_EQ(snap->SnapToObject(dragged, marker, point, true, false), rail->GetId());
    EXPECT_EQ(point, NiPoint3(300.0f, 500.0f, 0.0f));
    EXPECT_EQ(snap->endSide, SnapSide::kBack);
    point = NiPoint3(510.0f, 510.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(dragged, station, point, true, false), rail->GetId());
    EXPECT_EQ(snap->endSide, SnapSide::kFront);
    // Without a rail behind it the station is itself the candidate, and no rail end attaches to it.
    UnlinkAll(station, true);
    point = NiPoint3(510.0f, 510.0f, 0.0f);
    EXPECT_EQ(snap->SnapToObject(dragged, station, point, true, false), 0u);
}

TEST_F(SnapSystemTest, AttachARailGateAlongARailAndAJambAlongALongPart)
{
    const GameObjectPtr rail =
        Piece(L"rail", NiPoint3(400.0f, 300.0f, 0.0f), NiPoint3(200.0f, 5.0f, 10.0f), 0.0f, {"jamblessrail"});
    const GameObjectPtr railGate = Piece(L"gate", NiPoint3(450.0f, 320.0f, 0.0f), NiPoint3(30.0f, 5.0f, 10.0f), 0.0f,
                                         {"gate", "jamblessrail", "rail"});
    std::int32_t count = 0;
    ASSERT_TRUE(snap->AttachToNeighbour(railGate->GetId(), count));
    EXPECT_EQ(snap->startObjectId, rail->GetId());
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(At(railGate).y, 300.0f, 1e-3f);
    // A rail piece at a building takes no gate this way.
    LinkObjectPtrs(rail,
                   Piece(L"bench", NiPoint3(700.0f, 300.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"building"}));
    EXPECT_FALSE(snap->AttachToNeighbour(railGate->GetId(), count));
    EXPECT_EQ(count, 1);

    // A jamb lies along a part more than four times its length, not along a shorter one.
    const struct
    {
        float partLength;
        bool attaches;
    } cases[] = {{41.0f, true}, {40.0f, false}};
    float y = 500.0f;
    for (const auto& c : cases)
    {
        y += 150.0f;
        const GameObjectPtr part =
            Piece(L"part", NiPoint3(400.0f, y, 0.0f), NiPoint3(c.partLength, 5.0f, 10.0f), 0.0f, {"fence"});
        const GameObjectPtr jamb =
            Piece(L"jamb", NiPoint3(410.0f, y + 8.0f, 0.0f), NiPoint3(10.0f, 10.0f, 10.0f), 0.0f, {"jamb"});
        EXPECT_EQ(snap->AttachToNeighbour(jamb->GetId(), count), c.attaches) << c.partLength;
        EXPECT_NEAR(At(jamb).y, c.attaches ? y : y + 8.0f, 1e-3f) << c.partLength;
    }
}
} // namespace
