// The bundled visitor AI types (grown-up, child, rioter) build on the plain guest, carry what the
// visitor controller and its flight and riot decisions read, and are led by the visitor AI; the
// visitor AI takes its settings from the bundled controller object.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/VisitorAIController.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
class VisitorBundledDataTest : public BundledSchemaFixture
{
};

TEST_F(VisitorBundledDataTest, TheVisitorAIsDesignKeysAreTyped)
{
    DataImpl* store = DATA();
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"usescale", "float"},           {"acceptedsatisfaction", "float"},
        {"randomwayturnangle", "float"}, {"strength", "float"},
        {"escapedistance", "float"},     {"maxjumpheight", "float"},
        {"turntolerance", "float"},      {"rioter", "bool"},
        {"defaultage", "long"},
    };
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    for (const NeedCode need : {10, 35, 36, 37, 38, 39, 40, 41, 42, 43, 51, 52, 68})
    {
        const std::string key = NeedCodes::MakeKeyName("need", need);
        EXPECT_EQ(store->GetParameterType(key), "float") << key;
    }
    // What the visitor AI keeps of a visitor's way is its own run-time state.
    for (const char* state : {"lastwaycell", "lastwaycelldirection", "preferreddirection", "visittime", "satisfaction"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
}

TEST_F(VisitorBundledDataTest, GrownUpsChildrenAndRiotersAreLedByTheVisitorAI)
{
    struct Case
    {
        const wchar_t* name;
        std::int32_t age;
        float strength;
        float escapeDistance;
        bool rioter;
        bool minds;
    };
    const Case cases[] = {
        {L"adult", 35, 2.0f, 1000.0f, false, true},
        {L"child", 10, 1.0f, 1200.0f, false, false},
        {L"rioter", 35, 4.0f, 1000.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)));
        const GameObjectPtr visitor(new GameObject(c.name, L"visitor"));
        EXPECT_TRUE(visitor->TestBool(VISITOR));
        const std::vector<std::string>& controllers = *visitor->StringListAt(CONTROLLER);
        for (const char* name : {"visitorai", "lastwaycelllist", "need", "navigation"})
        {
            EXPECT_NE(std::find(controllers.begin(), controllers.end(), name), controllers.end()) << name;
        }
        EXPECT_EQ(*visitor->LongAt(DEFAULTAGE), c.age);
        EXPECT_FLOAT_EQ(*visitor->FloatAt(STRENGTH), c.strength);
        EXPECT_FLOAT_EQ(*visitor->FloatAt(ESCAPEDISTANCE), c.escapeDistance);
        EXPECT_GT(*visitor->FloatAt(MAXJUMPHEIGHT), 0.0f);
        EXPECT_GT(*visitor->FloatAt(TURNTOLERANCE), 0.0f);
        EXPECT_EQ(visitor->TestBool(RIOTER), c.rioter);
        // The plain guest's needs come along with the visitor AI's own.
        for (const NeedCode need : {10, 35, 36, 37, 38, 39, 40, 41, 42, 51, 52, 68})
        {
            EXPECT_TRUE(visitor->HasFloat(NeedCodes::GetKey(NeedKey::Need, need))) << need;
        }
        EXPECT_EQ(visitor->HasFloat(NeedCodes::GetKey(NeedKey::Need, 43)), c.minds);
        // The visitor AI's own variables are made for every visitor.
        EXPECT_TRUE(visitor->HasInt(LASTWAYCELL));
        EXPECT_TRUE(visitor->HasInt64(VISITTIME));
    }
    // A child under 18 hurries; a grown-up does not.
    const GameObjectPtr child(new GameObject(L"child", L"visitor"));
    child->AddFloat("satride", 0.5f);
    EXPECT_TRUE(VisitorAIController::HurriesToNeed(child, 39));
    const GameObjectPtr adult(new GameObject(L"adult", L"visitor"));
    adult->AddFloat("satride", 0.5f);
    EXPECT_FALSE(VisitorAIController::HurriesToNeed(adult, 39));
}

TEST_F(VisitorBundledDataTest, TheVisitorAIReadsItsBundledSettings)
{
    VisitorAIController visitors;
    visitors.SetName("visitorai");
    ASSERT_TRUE(visitors.ReadBaseSettings());
    EXPECT_TRUE(visitors.ReadActorSettings());
    EXPECT_EQ(visitors.GetUpdateInterval(), 20);
    EXPECT_EQ(visitors.GetMultiplicator(), 1);
    EXPECT_FLOAT_EQ(visitors.GetUseScale(), 1.0f);
    EXPECT_FLOAT_EQ(visitors.GetAcceptedSatisfaction(), 0.0f);
    EXPECT_FLOAT_EQ(visitors.GetRandomWayTurnAngle(), 0.0f);
}
} // namespace
