#pragma once
// Visitors, facilities and shops for the fee verdicts and payments, with the economy's calls into
// the AI hub answered by a small item-type table and a guest book that records its entries.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "game/economy/EconomyHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VerdictFixture : public ::testing::Test
{
protected:
    struct BlogEntry
    {
        std::string label;
        std::wstring substitution;
        std::wstring author;
        float satisfaction = 0.0f;
        std::int32_t level = 0;
    };

    void SetUp() override;
    void TearDown() override;

    // A registered object of the folder "test" (the inventory finds objects by id).
    GameObjectPtr MakeObject(const std::wstring& name);
    // A visitor with MONEY, MONEYEXPENSED, MONEYRUNOUT false, SATISFACTION, the need "eat", a
    // name and an empty inventory.
    GameObjectPtr MakeVisitor(const std::wstring& name, std::int32_t money, float satisfaction);
    // A shop on the account "kiosk" selling the given item types at the given prices (all on
    // sale), with its income figures and a guest book.
    GameObjectPtr MakeShop(const std::vector<std::string>& items, const std::vector<std::int32_t>& prices);
    // A facility with FEE and MAXFEE on the account "toilet", open, with a guest book.
    GameObjectPtr MakeFacility(std::int32_t fee, std::int32_t maxFee);
    void AddType(const std::string& key, const std::wstring& name, std::int32_t maxFee, std::int32_t price,
                 float attractiveness = 1.0f);
    std::vector<std::string> Labels(const GameObjectPtr& object);

    testsupport::TempFolder folder;
    std::map<std::string, EconomyItemType> types;
    std::map<std::string, std::wstring> typeNames;
    std::vector<BlogEntry> blog;
    float stars = 0.0f;
    float needStars = 0.0f;
    float maxNeedStars = 0.0f;
    bool wantsRoof = false;
};
