#pragma once
// The game's AI hub. At game start it registers the game's controller prototypes with the AI
// system, reads the AI parameter tables (facility types and diseases) and hooks the calendar's
// month and day changes. While the game runs, its timer listener counts event-system ticks and
// the frame step turns each pending tick into as many AI steps as the game speed says, within a
// wall-time budget. It also answers the AI queries about single objects: running cost,
// attractiveness and the guest book.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct EconomyItemType;
struct EventData;

class AppAI
{
public:
    // Milliseconds of wall time, wrapping like the system's millisecond timer.
    using MillisecondClock = std::uint32_t (*)();
    // Once the AI steps of a frame took longer, the ticks still pending are dropped, except the
    // ticks of a replay, which must reproduce the recorded run whatever the machine's speed.
    static constexpr std::uint32_t kFrameBudgetMs = 80;
    static constexpr const char* kListenerName = "AppAI::UpdateAI";

    AppAI();
    virtual ~AppAI();
    AppAI(const AppAI&) = delete;
    AppAI& operator=(const AppAI&) = delete;

    // Clears the location flags, registers the controller prototypes, starts the timer
    // listener (every tick, priority 1), loads the tables and installs the calendar callbacks.
    // True.
    bool Initialize();
    // The timer listener: one more pending AI tick; never consumes the event.
    bool UpdateAI(const EventData& event);
    // The frame's AI: per pending tick as many AI steps as the game speed says, until the
    // budget is spent (then the pending ticks are dropped).
    void TickFromFrame();
    // Exactly one AI step, whatever the speed, without touching the pending ticks.
    void Tick();
    // Takes the timer listener out and empties the tables; the controllers and the calendar
    // callbacks stay.
    void Shutdown();
    // The clock the frame budget is measured with (the system's millisecond timer by default).
    void SetMillisecondClock(MillisecondClock clock);

    // Parameter tables, read from the data store. Facility keys are the folder, a backslash and
    // the type's name.
    void LoadDiseaseTable();
    void LoadFacilityTable(const wchar_t* folder, bool visitorFlag);
    // The stored type name, or an empty text for a key that was not loaded.
    const std::wstring& GetFacilityPath(const std::string& key) const;
    // False (out unchanged) for a key that was not loaded.
    bool GetMaxFee(const std::string& key, std::int32_t& out) const;
    bool GetDefaultFee(const std::string& key, std::int32_t& out) const;
    bool GetPrice(const std::string& key, std::int32_t& out) const;
    bool GetMaintenance(const std::string& key, std::int32_t& out) const;
    bool GetAttractiveness(const std::string& key, float& out) const;
    // The need the type offers; 0 for a loaded type that offers none.
    bool GetFacilityNeed(const std::string& key, std::int32_t& out) const;
    bool IsWarming(const std::string& key) const;
    bool IsCooling(const std::string& key) const;
    bool IsRoofing(const std::string& key) const;
    // Whether the type is of the folder "visitor".
    bool GetFacilityFlag(const std::string& key) const;
    // Every value of a loaded type at once (the economy asks per item of a shop); false (out
    // unchanged) for a key that was not loaded.
    bool GetItemType(const std::string& key, EconomyItemType& out) const;
    // out is emptied (0) first; false for a disease without an entry.
    bool GetDiseaseCure(const std::string& key, std::string& out) const;
    bool GetDiseaseScaleNeedRest(const std::string& key, float& out) const;
    bool IsDiseaseContagious(const std::string& key) const;

    // Queries about one object (each 0 for a null object).
    // The running cost of an open facility with its available items and bought upgrades.
    std::int32_t ComputeMaintenance(GameObjectPtr object);
    // Stars 0-5: now in quarter stars, at most (every item and upgrade) in whole stars.
    float ComputeAttractiveness(GameObjectPtr object);
    float ComputeMaxAttractiveness(GameObjectPtr object);
    float ComputeNeedAttractiveness(GameObjectPtr object, std::int32_t need);
    float ComputeMaxNeedAttractiveness(GameObjectPtr object, std::int32_t need);
    // The best provided item for the need, whole stars: available items / every item.
    float GetOfferAttractiveness(GameObjectPtr object, std::int32_t need);
    float GetMaxOfferAttractiveness(GameObjectPtr object, std::int32_t need);
    // The tricks an animal can be trained in (need codes, ascending); true.
    bool GetTrainableNeeds(std::vector<std::int32_t>& out) const;
    // offset = need code - 250.
    bool IsTrainableNeed(std::int32_t offset) const;

    // Guest book: five parallel lists (label, substitution, author, satisfaction, level) of at
    // most BLOGSIZE entries; an author has at most one entry, which keeps its place.
    void AddBlogEntry(GameObjectPtr object, const std::string& label, const std::wstring& substitution,
                      const std::wstring& author, float satisfaction, std::int32_t level);
    // Only when the label is not in the book yet.
    void AddBlogEntryOnce(GameObjectPtr object, const std::string& label, const std::wstring& substitution,
                          const std::wstring& author);
    void RemoveBlogEntry(GameObjectPtr object, const std::string& label);
    void ClearBlog(GameObjectPtr object);

    // Calendar callbacks: the month closes the statistics month and tells the quests; the day
    // books the overdraft interest, evaluates the park and tells the quests. A new year does
    // nothing of its own.
    void OnMonthChange();
    void OnDayChange();
    void OnYearChange();

    // AI ticks the timer produced that the frame step has not consumed.
    std::int32_t m_PendingTicks = 0;
    // How many of the pending ticks, the first ones, came from a replay (the budget keeps them).
    std::int32_t m_replayedTicks = 0;
    // Forgets the pending ticks (a load, a new start).
    void DropPendingTicks()
    {
        m_PendingTicks = 0;
        m_replayedTicks = 0;
    }

private:
    struct FacilityEntry
    {
        std::wstring name;
        std::int32_t maxFee = 0;
        std::int32_t defaultFee = 0;
        std::int32_t price = 0;
        std::int32_t maintenance = 0;
        float attractiveness = 0.0f;
        // The first need the type offers (in need-code order); 0 for none.
        std::int32_t need = 0;
        bool warming = false;
        bool cooling = false;
        bool roofing = false;
        bool visitor = false;
    };
    struct DiseaseEntry
    {
        std::string cure;
        float scaleNeedRest = 0.0f;
        bool contagious = false;
    };

    void Step();
    // The three weather steps of an AI step, scheduled by the weather's own tick counter.
    void StepWeather();
    const FacilityEntry* FindFacility(const std::string& key) const;
    // The four computations' shared upgrade rules.
    void ApplyBoughtUpgrades(const GameObjectPtr& object, float& attractiveness);
    void ApplyAllUpgrades(const GameObjectPtr& object, float& attractiveness);
    float BestOffer(const GameObjectPtr& object, std::int32_t need, bool availableOnly);

    MillisecondClock m_clock;
    std::unordered_map<std::string, FacilityEntry> m_facilities;
    std::unordered_map<std::string, DiseaseEntry> m_diseases;
};

AppAI* APPAI();
