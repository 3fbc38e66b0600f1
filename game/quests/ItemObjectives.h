#pragma once
// The objectives about the avatar's items and the items park objects offer. The first four take
// the inventory's, the shop's and the user manager's item events (base/quest's *Event classes of
// the same codes) as well as objectives of their own class dispatched as events; the owner is the
// current user's avatar. "itemfee" asks the marked objects' offers at every check.
#include "game/quests/AppObjectObjective.h"

#include <cstdint>
#include <string>

// Equipped, unequipped and purchased: fulfilled by the first event of the item type (name and
// folder exactly); the fulfilled flag then stays.
class ItemEquipped : public AppObjectObjective
{
public:
    static constexpr std::int32_t kTypeCode = 301;

    ItemEquipped() : ItemEquipped(kTypeCode) {}

    bool OnEvent(Objective* event) override;
    bool HasValue() override { return false; }
    std::wstring GetText() override;
    // Fulfilled at once when the avatar wears an item of the type.
    void Start() override;

    static Objective* Create();

protected:
    explicit ItemEquipped(std::int32_t typeCode);
    // The event names this objective's item type and comes from this class or its event.
    bool MatchesItem(Objective* event) const;
};

class ItemUnEquipped : public ItemEquipped
{
public:
    static constexpr std::int32_t kTypeCode = 302;

    ItemUnEquipped() : ItemEquipped(kTypeCode) {}
    // Fulfilled at once when the avatar wears no item of the type.
    void Start() override;

    static Objective* Create();
};

class ItemPurchased : public ItemEquipped
{
public:
    static constexpr std::int32_t kTypeCode = 304;

    ItemPurchased() : ItemEquipped(kTypeCode) {}
    void Start() override {}

    static Objective* Create();
};

// The avatar holds at least "objectnumber" items of the type, or owns that many actors of it when
// the type's data says "actor". Decided at every check; an event only says that it may have
// changed.
class ItemsInInventory : public ItemEquipped
{
public:
    static constexpr std::int32_t kTypeCode = 303;

    ItemsInInventory() : ItemEquipped(kTypeCode) {}

    bool IsFullfilled() override;
    bool OnEvent(Objective* event) override { return MatchesItem(event); }
    std::wstring GetText() override;
    void DeclareParameters() override;
    // The actor flag; a negative "objectnumber" (damaged input) is taken as 0 with a console line.
    void Start() override;
    // The actor flag from the type's data ("actor", false when missing).
    void UpdateActorFlag();

    static Objective* Create();

    std::int32_t m_objectNumber = 1;
    bool m_actor = false;
};

// A marked object offers the item "item\<name>" for at least "value".
class ItemFee : public Objective
{
public:
    static constexpr std::int32_t kTypeCode = 305;

    ItemFee() : Objective(kTypeCode) {}

    bool IsFullfilled() override;
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    std::wstring GetText() override;
    void DeclareParameters() override {}
    bool LoadParameters(XMLDocument* document, bool definition) override;
    // Writes the keys the load requires, in the types it reads them.
    bool SaveParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    std::wstring m_objectMarker;
    std::uint32_t m_value = 0;
    std::string m_itemName;
    std::wstring m_objectFolder;
    std::wstring m_objectName;
};
