#pragma once
// The park's market of animals and staff. Its stock lives in one game object, special\market:
// the ids of INVENTORYLIST are ordinary game objects, deactivated while they wait to be bought;
// SELLLIST holds the park animals offered to the market. Every update may take a random object
// out of the stock, recounts it per article type, makes new stock from the types' volumes,
// inflow chances and the park level, prices the animals in stock (SALEPRICE, falling as the
// stock of their type grows) and makes offers (SALEOFFER) for the animals on the sell list.
//
// Only the prototype the AI system registers exists; it is the process-wide market that the
// static queries and the animal controller reach. The article table is kept ordered by key, so
// that the update draws its random numbers in the same order on every run and every platform.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/ai/AIController.h"
#include "game/ai/MarketEntry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MarketplaceController : public AIController
{
public:
    MarketplaceController();
    ~MarketplaceController() override;

    // The market controller of the process (the latest one made); null when there is none.
    static MarketplaceController* Instance();

    // The article table from the data folders whose names begin with "animal" or "maintenance",
    // and "chanceremovemarket" from the controller's data object. True.
    bool ReadSettings() override;
    // One market step for the market object (nothing for an object that is no market, nor
    // without its INVENTORYLIST).
    void UpdateObject(const GameObjectPtr& market) override;
    // Logs an attached object that is no market (one whose type names this controller by
    // mistake); such an object is never taken for the market.
    bool AttachObject(const GameObjectPtr& object) override;
    // Whether the object is a market: it carries MARKET.
    static bool IsMarketObject(const GameObjectPtr& object);

    // The market object attached to the controller; 0 when there is none.
    std::uint32_t GetMarketObjectId() const;
    // Without a market object, creates and activates special\market at the origin (its
    // CONTROLLER list attaches it here). False when there was one already.
    bool EnsureMarketObject();

    // ---- Prices ----
    // The price of the object as one of the entry's type, in whole hundreds and never below 0:
    // from the maximum price with one in stock down to the minimum at full volume (asIfAdded
    // counts the object on top of the stock), doubled when pregnant, halved when sterile,
    // lowered by a disease, scaled by the "rest" need and, unless asIfAdded, a random variation.
    static std::int32_t ComputePrice(const MarketEntry& entry, const GameObjectPtr& object, bool asIfAdded,
                                     float factor);
    // SALEPRICE of every existing stock object of the entry.
    static void UpdateEntryPrices(const MarketEntry& entry);
    // What the market would pay for the park animal now ("animalsellfactor" included); 0 for a
    // null animal. Draws no random number.
    static std::int32_t ComputeSaleValue(const GameObjectPtr& animal);
    // Offers for the animals of the market object's SELLLIST; an existing offer is renewed only
    // for the types among newKeys (those that got new stock in this update).
    void UpdateSaleOffers(const GameObjectPtr& market, const std::vector<std::wstring>& newKeys);

    // ---- Preparing new stock ----
    // Display name, a random age within the type's life, random needs, attachments and texture.
    // False only for a null handle.
    static bool SetupMarketAnimal(const GameObjectPtr& animal);
    // Display name and a salary varied by the entry's price variation, rounded down to tens (from
    // 100) or fives (from 50). False only for a null handle.
    static bool SetupMarketStaff(const GameObjectPtr& staff, const MarketEntry& entry);

    // ---- Stock ----
    // Appends the object's id to the stock list and to the ids of its type's entry.
    void AddMarketObject(std::vector<std::uint32_t>& stock, const GameObjectPtr& object);
    // Takes the object's id out of the stock list and its entry's ids; no count changes.
    void RemoveMarketObject(std::vector<std::uint32_t>& stock, const GameObjectPtr& object);
    // Up to number new objects of the type into the stock, stopping at the type's maximum volume
    // unless ignoreVolume. False when nothing could be added at all or a creation failed.
    bool AddToMarket(const std::wstring& name, const std::wstring& folder, std::uint8_t number, bool ignoreVolume);
    // Puts an existing object into the stock (set up and deactivated like new stock).
    bool AddObjectToMarket(const GameObjectPtr& object);
    // Destroys every stock object of the type; true when there was one.
    bool RemoveFromMarket(const std::wstring& name, const std::wstring& folder);
    // Destroys every stock object.
    void ClearMarket();

    // ---- Trade ----
    // The park buys the stock object: its price is booked on its ACCOUNTTYPE and it is activated.
    bool BuyFromMarket(std::uint32_t marketId, std::uint32_t objectId);
    // The park sells the animal for its SALEOFFER ("animalsale"); a new one of its type enters the
    // stock while the animal market is on. False without disposal or without an offer.
    bool SellAnimal(const GameObjectPtr& animal);
    // Takes the animal off the sell list; true without change for an id that is not on it.
    bool WithdrawSaleOffer(std::uint32_t objectId);

    // ---- Queries ----
    // With kindKey 0 the out list becomes a copy of the stock; otherwise the existing stock
    // objects whose bool of the key is set are appended. True when the out list is not empty.
    bool GetMarketItems(std::vector<std::uint32_t>& out, KeyId kindKey) const;
    // The same over SELLLIST.
    bool GetSellListItems(std::vector<std::uint32_t>& out, KeyId kindKey) const;
    // Whether the market object's stock holds the id.
    bool IsInMarket(std::uint32_t objectId) const;

    // A folder or object name as the data store and game objects hold it: lower-case, every
    // slash a backslash.
    static std::wstring TypeName(const std::wstring& text);
    // The key of an article type: folder, "/", object name (each as TypeName gives it).
    static std::wstring MakeKey(const std::wstring& folder, const std::wstring& name);
    static std::wstring KeyOf(const GameObjectPtr& object);
    // The entry of the key, made with the defaults when the table has none.
    MarketEntry& Entry(const std::wstring& key) { return m_entries[key]; }
    const std::map<std::wstring, MarketEntry>& GetEntries() const { return m_entries; }
    float GetChanceRemove() const { return m_chanceRemove; }

    // A uniform number in [0, 1) from the shared generator.
    static double DrawUniform();

private:
    // The market object and its stock list; false when either is missing.
    bool FindMarket(GameObjectPtr& market, std::vector<std::uint32_t>*& stock) const;
    void ReadEntry(const std::wstring& folder, const std::wstring& name);
    // Prepares an object that joins the stock by its kind; false when its set-up failed.
    bool PrepareStockObject(const GameObjectPtr& object, const MarketEntry& entry);
    void RemoveRandomStock(std::vector<std::uint32_t>& stock, bool& changed);
    void RecountStock(const std::vector<std::uint32_t>& stock);
    // Whether the update makes one object of the entry now (draws for the inflow chance).
    bool WantsNewStock(const MarketEntry& entry, std::int32_t parkLevel) const;
    // One new object of the key's type into the stock; false when creation failed.
    bool RestockEntry(const std::wstring& key, MarketEntry& entry, std::vector<std::uint32_t>& stock);
    void SetMarketChanged() const;

    std::map<std::wstring, MarketEntry> m_entries;
    float m_chanceRemove = 0.25f;
};
