/*
 * Covers small helpers around game objects: the type names of the variable maps, the reading of
 * floats from text, the search through an object's linked ids and the log calls that fill
 * placeholders. The linked-object test works on the shared manager from GAMEOBJECTMANAGER() and
 * clears it before and after, so that no objects leak into or out of it.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectLog.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/VariableTypeName.h"
#include "base/utils/LogFormat.h"

#include <gtest/gtest.h>

TEST(VariableTypeNameTest, DataTypeNamesOfTheValueTypes)
{
    const std::pair<VariableMap, const char*> cases[] = {
        {VariableMap::String, "string"},
        {VariableMap::ULongList, "ulong_vector"},
        {VariableMap::Long, "long"},
        {VariableMap::Vec3, "vec3float"},
        {VariableMap::Color4, "color4"},
        {VariableMap::Color3, "color3"},
        {VariableMap::WString, "wstring"},
        {VariableMap::WStringList, "wstring_vector"},
        {VariableMap::BoolList, "bool_vector"},
        {VariableMap::UChar, "uchar"},
    };
    for (const auto& [map, name] : cases)
    {
        EXPECT_STREQ(VariableTypeName(map), name);
    }
    // The template form takes the map at compile time and gives the same kind of name.
    EXPECT_STREQ(VariableTypeName<VariableMap::Float>(), "float");
    // Count is not a real map. It yields an empty string rather than null, so the result can still
    // be read as text.
    EXPECT_STREQ(VariableTypeName(VariableMap::Count), "");
}

TEST(VariableTypeNameTest, ParseFloatTextReadsTheLeadingNumber)
{
    // The leading blank is skipped and reading stops at the letter. Text without a number gives 0,
    // which callers cannot tell from a written zero.
    EXPECT_EQ(ParseFloatText(L" 2.5a"), 2.5f);
    EXPECT_EQ(ParseFloatText(L"-1e2"), -100.0f);
    EXPECT_EQ(ParseFloatText(L"abc"), 0.0f);
    EXPECT_EQ(ParseFloatText(L""), 0.0f);
}

TEST(LinkedObjectsTest, IdsAndFlaggedLinks)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    manager->Clear();
    GameObjectPtr keeper;
    GameObjectPtr visitor;
    GameObjectPtr staff;
    manager->CreateObject(keeper, L"keeper", L"staff", 0);
    manager->CreateObject(visitor, L"visitor", L"visitors", 0);
    manager->CreateObject(staff, L"vet", L"staff", 0);
    keeper->AddBool("staff", true);
    staff->AddBool("staff", true);

    // The enclosure itself is never entered in the manager; only the objects it links to must be
    // found there.
    GameObjectPtr enclosure(new GameObject(L"enclosure", L"buildings"));
    // Without a linkedobjects list both searches answer 0, the value that stands for no object.
    EXPECT_EQ(GetLinkedObjectId(enclosure, 0), 0u);
    EXPECT_EQ(FindLinkedObjectWithFlag(enclosure, STAFF, 0), 0u);
    // The visitor lacks the staff flag and 999 belongs to no object. The flag search skips both
    // and counts matches only, so its index 0 is the keeper, index 1 the vet, and index 2 finds
    // nothing.
    enclosure->AddULongList("linkedobjects", {visitor->GetId(), 999, keeper->GetId(), staff->GetId()});
    EXPECT_EQ(GetLinkedObjectId(enclosure, 0), visitor->GetId());
    EXPECT_EQ(GetLinkedObjectId(enclosure, 4), 0u);
    EXPECT_EQ(FindLinkedObjectWithFlag(enclosure, STAFF, 0), keeper->GetId());
    EXPECT_EQ(FindLinkedObjectWithFlag(enclosure, STAFF, 1), staff->GetId());
    EXPECT_EQ(FindLinkedObjectWithFlag(enclosure, STAFF, 2), 0u);
    manager->Clear();
    EXPECT_STREQ(MultiSelectionValue, L"multiselection");
}

TEST(GameObjectLogTest, TypedCallsFillThePlaceholdersInOrder)
{
    LogCapture log;
    LogDebugCString(LOGSOURCE(), L"variable # already exists at game object #!", "price", L"lion");
    // A true second argument suppresses the line, which is why only two debug lines are expected
    // from three calls.
    LogDebugStringWString(LOGSOURCE(), true, L"never #", "x", L"y");
    LogDebugStringWString(LOGSOURCE(), false, L"missing # at #", "decay", L"lion");
    // The vector uses up three placeholders, one for each component, and whole numbers are written
    // without decimals: 1.0 appears as 1.
    LogConsoleVec3WStringString(LOGSOURCE(), L"# # # for # in #", Vec3f{1.0f, 2.5f, -3.0f}, L"lion", "animals");
    LogConsoleWStringString(LOGSOURCE(), L"# and #", L"wide", "narrow");
    ASSERT_EQ(log.DebugLines().size(), 2u);
    EXPECT_EQ(log.CountDebug(L"variable price already exists at game object lion!"), 1);
    EXPECT_EQ(log.CountDebug(L"missing decay at lion"), 1);
    ASSERT_EQ(log.ConsoleLines().size(), 2u);
    EXPECT_NE(log.ConsoleLines()[0].find(L"1 2.5 -3 for lion in animals"), std::wstring::npos);
    EXPECT_NE(log.ConsoleLines()[1].find(L"wide and narrow"), std::wstring::npos);
}
