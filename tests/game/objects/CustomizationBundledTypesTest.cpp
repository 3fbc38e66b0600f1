// The definition parameters that decide what is offered as a customisation are typed in the bundled
// "datatypes.ini": an untyped key never becomes a variable, so a definition marked
// "notcustomizeable" or "fruit" would be offered all the same.
#include "base/data/DataImpl.h"
#include "base/utils/Singleton.h"

#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(CustomizationBundledTypes, TheOfferTestsAreTyped)
{
    DataImpl* store = DATA();
    store->SetProgramFolder(BundledDataFolder());
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->LoadDataTypes(L"init"));
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"notcustomizeable", "bool"}, {"achievementid", "ushort"},
        {"blossom", "bool"},          {"fruit", "bool"},
        {"sourcenodename", "string"}, {"texturelayer", "string"},
        {"parentnodename", "string"}, {"parentslotlist", "string_vector"}};
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    DestroySingletons();
}
