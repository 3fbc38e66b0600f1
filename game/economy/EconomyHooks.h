#pragma once
// Calls of the economy into modules above it (the level settings, the AI hub's facility table,
// attractiveness and guest book, the visitor AI), installed once at start-up. An empty member
// answers as the least setting would: no unlimited credit line, an unknown item type, 0 stars, no
// roofing wanted, and no guest-book entry written.
#include "platform/win32/HookTable.h"
#include <cstdint>
#include <string>

class GameObjectPtr;

// What the facility table knows of one item type (key: folder, backslash, name).
struct EconomyItemType
{
    // The type's object name; points into the table, valid until the table is loaded again.
    const std::wstring* name = nullptr;
    std::int32_t maxFee = 0;
    std::int32_t price = 0;
    // The first need the type serves; 0 for none.
    std::int32_t need = 0;
    float attractiveness = 0.0f;
    // A type of the folder "visitor": it is attached to the visitor who buys it.
    bool attached = false;
    bool roofing = false;
    bool warming = false;
    bool cooling = false;
};

struct EconomyHooks : HookTable<EconomyHooks>
{
    // Whether the current location lends without limit ("unlimitedcreditline"): then no account
    // type is ever blocked.
    bool (*hasUnlimitedCreditLine)() = nullptr;
    // False (out untouched) for a type that is not registered.
    bool (*findItemType)(const std::string& key, EconomyItemType& out) = nullptr;
    // Stars of an object now, and for a need now and at most (every item and upgrade).
    float (*computeAttractiveness)(const GameObjectPtr& object) = nullptr;
    float (*computeNeedAttractiveness)(const GameObjectPtr& object, std::int32_t need) = nullptr;
    float (*computeMaxNeedAttractiveness)(const GameObjectPtr& object, std::int32_t need) = nullptr;
    // Appends (or renews the author's) entry in the object's guest book.
    void (*addBlogEntry)(const GameObjectPtr& object, const std::string& label, const std::wstring& substitution,
                         const std::wstring& author, float satisfaction, std::int32_t level) = nullptr;
    // Whether the visitor wants a roof over its head (bad weather and nothing roofing carried).
    bool (*visitorNeedsRoofing)(const GameObjectPtr& visitor) = nullptr;

    // The game object layer activates an equipped item (with its children). Empty: it stays
    // as it is.
    void (*activateObject)(const GameObjectPtr& object) = nullptr;
    // The object layer deactivates an object (with its children): an item taken off, a user's
    // object leaving the park. Empty: it stays as it is.
    void (*deactivateObject)(const GameObjectPtr& object) = nullptr;
    // The object layer: an object made active from the type (name, folder) at the origin, heading
    // -1 (a replacement item, a bought unit, the default shop); null when it cannot be made.
    // Empty: nothing is made.
    void (*createItem)(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder) = nullptr;
    // The object layer destroys the object with its linked objects; with sell its value is booked
    // as a sale. Empty: it stays.
    void (*destroyObject)(std::uint32_t id, bool sell) = nullptr;
    // The object layer: whether the object is a dead actor. Empty: nobody is dead.
    bool (*isDead)(const GameObjectPtr& object) = nullptr;
    // The AI hub: an object's monthly maintenance with that of its open items and upgrades.
    // Empty: its own MAINTENANCE while it is not closed.
    std::int32_t (*computeMaintenance)(const GameObjectPtr& object) = nullptr;
    // The object layer: the park's food production (what its producers offer of "soilage", less
    // their decay). Empty: nothing is produced.
    float (*foodProduction)() = nullptr;
    // The object layer: a new user's avatar, made active from the type (name, folder) at the
    // ground point (x, y); null when it cannot be made. Empty: no avatar is made.
    void (*createAvatar)(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder, float x,
                         float y) = nullptr;
    // The object layer: the actor taken through the location's entrance (or, with usePortal, the
    // remembered return portal). Empty: it stays where it is.
    void (*useEntrance)(const GameObjectPtr& actor, bool usePortal) = nullptr;
    // The object layer: every variable that names other objects, places or running actions is
    // reset (a user file's copy). Empty: nothing is reset.
    void (*clearObjectLinks)(const GameObjectPtr& object) = nullptr;
    // The navigation: whether the object plays a path animation (a jump, entering or leaving),
    // and whether a seated or mounted one. Empty: neither.
    bool (*isPathAnimation)(const GameObjectPtr& object) = nullptr;
    bool (*isMountedAnimation)(const GameObjectPtr& object) = nullptr;
    // The level access: the current user's access tables read (true when read). Empty: true, no
    // tables to read.
    bool (*loadAccessTables)() = nullptr;
    // The level access: the user's saved games and their pictures deleted. Empty: none are.
    void (*deleteUserLevelFiles)(std::uint32_t userId) = nullptr;
    // The player's message log: appends the label (of the language folder selected). Empty:
    // nothing is logged.
    void (*addPlayerMessage)(const std::wstring& label) = nullptr;
};

// The entries as the economy calls them, each with the empty answer named above.
bool HasUnlimitedCreditLine();
bool FindEconomyItemType(const std::string& key, EconomyItemType& out);
float ComputeAttractiveness(const GameObjectPtr& object);
float ComputeNeedAttractiveness(const GameObjectPtr& object, std::int32_t need);
float ComputeMaxNeedAttractiveness(const GameObjectPtr& object, std::int32_t need);
void AddBlogEntry(const GameObjectPtr& object, const std::string& label, const std::wstring& substitution,
                  const std::wstring& author, float satisfaction, std::int32_t level);
bool VisitorNeedsRoofing(const GameObjectPtr& visitor);
void ActivateEquippedObject(const GameObjectPtr& object);
void DeactivateEconomyObject(const GameObjectPtr& object);
// Empty entry: false, out untouched.
bool EconomyCreateItem(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder);
void EconomyDestroyObject(std::uint32_t id, bool sell);
bool EconomyIsDead(const GameObjectPtr& object);
std::int32_t EconomyComputeMaintenance(const GameObjectPtr& object);
float EconomyFoodProduction();
// Empty entry: false, out untouched.
bool EconomyCreateAvatar(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder, float x = 0.0f,
                         float y = 0.0f);
void UseUserEntrance(const GameObjectPtr& actor, bool usePortal);
void ClearUserObjectLinks(const GameObjectPtr& object);
bool EconomyIsPathAnimation(const GameObjectPtr& object);
bool EconomyIsMountedAnimation(const GameObjectPtr& object);
bool LoadUserAccessTables();
void DeleteUserLevelFiles(std::uint32_t userId);
void EconomyAddPlayerMessage(const std::wstring& label);
