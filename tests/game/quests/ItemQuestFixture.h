#pragma once
// A small data store for the item and object quests: an avatar type with an inventory, a hand
// slot and owned actors (two animals at most), item types (a unique rake with an achievement id,
// buckets of fodder, a crown above the avatar's level), a pony that is an actor and a market
// article, a plain crate, an entrance and the market object; the user manager's avatar made from
// it, and the game's economy hooks so that items are activated and deactivated as in the game.
#include "ParkObjectiveFixture.h"

#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Command;
class MarketplaceController;

class ItemQuestFixture : public ParkObjectiveFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object of the data type, inactive unless asked.
    static GameObjectPtr Create(const wchar_t* name, const wchar_t* folder, bool activate = false);
    // An object without data under a new id of the manager (the park fixture's hand-made objects
    // take fixed ids that objects made from data may hold already).
    static GameObjectPtr Bare(const wchar_t* name, const wchar_t* folder);
    // Gives the object the marker, whether its type registered the variable or not.
    static void SetMarker(const GameObjectPtr& object, const std::wstring& marker);
    // The ids of the manager's objects of that type, in the manager's order.
    static std::vector<std::uint32_t> ObjectsOf(const std::wstring& name, const std::wstring& folder);
    // The avatar's items of the type.
    std::uint32_t Held(const std::wstring& name, const std::wstring& folder) const;
    // The avatar's owned actors of the type (-1 as the user manager counts).
    std::int32_t Owned(const std::wstring& name, const std::wstring& folder) const;

    // The command a quest element's keys make; null when its load fails.
    static std::unique_ptr<::Command> MakeCommand(const std::string& body);
    // The command saved (as a quest writes it) and made again from what was written.
    std::unique_ptr<::Command> SavedCommand(::Command& command);

    // The market controller registered, with its market object (special\market) attached.
    void StartMarket();
    // The offered objects of that name (any name when empty), in offer order.
    std::vector<std::uint32_t> Offered(const std::wstring& name) const;

    GameObjectPtr avatar;
    MarketplaceController* market = nullptr;
};
