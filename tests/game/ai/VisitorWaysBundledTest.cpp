// The bundled data of the visitors' ways: the last way cell list's settings, a fence piece a
// rioter can break, a foot bridge with stairs and a tunnel piece, with their design keys typed.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/data/DataImpl.h"
#include "game/ai/LastWayCellListController.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Reads the bundled data in three ways: key types from the store, a controller's own settings, and
// objects made from a name and a folder. The fixture adds nothing to its base and only gives the
// tests their name. The object checks compare pieces with a visitor made from the same data, so a
// change to the visitor's size can fail them although no piece was touched.
class VisitorWaysBundledTest : public BundledSchemaFixture
{
};

TEST_F(VisitorWaysBundledTest, DesignKeysAreTypedAndTheListsAreNot)
{
    DataImpl* store = DATA();
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"maxlistsize", "ulong"},    {"stability", "float"},    {"bridge", "bool"},         {"tunnel", "bool"},
        {"catwalk", "bool"},         {"stairheight", "float"},  {"stairwidth", "float"},    {"stairradius", "float"},
        {"stairdownangle", "float"}, {"stairupangle", "float"}, {"maxjumpheight", "float"}, {"strength", "float"}};
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    // HasParameterType is asked by name alone, so a data entry that gives one of these names a
    // type fails here.
    for (const char* state :
         {"lastwaycell", "lastwaycelllist", "lastwaycelldirection", "preferreddirection", "entranceheight"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
}

TEST_F(VisitorWaysBundledTest, TheLastWayCellListRemembersTwelveCellsEveryTenthTick)
{
    LastWayCellListController controller;
    controller.SetName("lastwaycelllist");
    // The name is set before both reads, and a failed read ends the test, so the values below are
    // not compared with a controller that loaded nothing.
    ASSERT_TRUE(controller.ReadBaseSettings());
    ASSERT_TRUE(controller.ReadSettings());
    EXPECT_EQ(controller.GetUpdateInterval(), 10);
    EXPECT_EQ(controller.GetMaxListSize(), 12u);
}

TEST_F(VisitorWaysBundledTest, FencesBridgesAndTunnelsCarryWhatTheVisitorsRead)
{
    for (const wchar_t* name : {L"fencepart", L"fencepart_short"})
    {
        const GameObjectPtr fence(new GameObject(name, L"fence"));
        EXPECT_TRUE(fence->TestBool(FENCE));
        // Asserted rather than expected, because the next line dereferences the value.
        ASSERT_TRUE(fence->HasFloat(STABILITY));
        EXPECT_FLOAT_EQ(*fence->FloatAt(STABILITY), 8.0f);
        EXPECT_GT(fence->Vec3AtByName("size")->z, 0.0f) << "a height to jump";
    }
    const GameObjectPtr piece(new GameObject(L"bridgepiece", L"passage"));
    EXPECT_TRUE(piece->TestBool(BRIDGE));
    EXPECT_FALSE(piece->HasFloat(STAIRHEIGHT)) << "the middle of a bridge has no stairs";
    const GameObjectPtr stairs(new GameObject(L"bridgestairs", L"passage"));
    // Stairs carry the bridge flag as well, so that flag cannot tell them from the middle piece;
    // having a stair height does.
    EXPECT_TRUE(stairs->TestBool(BRIDGE));
    EXPECT_FLOAT_EQ(*stairs->FloatAt(STAIRHEIGHT), 40.0f);
    // A stair takes a visitor only when it is as wide as the visitor is tall.
    const GameObjectPtr visitor(new GameObject(L"visitor", L"visitor"));
    EXPECT_GE(*stairs->FloatAt(STAIRWIDTH), visitor->Vec3AtByName("size")->z);
    EXPECT_TRUE(stairs->HasFloat(STAIRRADIUS));
    EXPECT_TRUE(stairs->HasFloat(STAIRDOWNANGLE));
    const GameObjectPtr tunnel(new GameObject(L"tunnelpiece", L"passage"));
    EXPECT_TRUE(tunnel->TestBool(TUNNEL));
    // The flags must stay apart: entering a bridge lifts the visitor to the deck, entering a
    // tunnel does not.
    EXPECT_FALSE(tunnel->TestBool(BRIDGE));
    for (const GameObjectPtr& way : {piece, stairs, tunnel})
    {
        EXPECT_GE(way->Vec3AtByName("size")->y, visitor->Vec3AtByName("size")->y) << "wide enough to pass";
    }
}
} // namespace
