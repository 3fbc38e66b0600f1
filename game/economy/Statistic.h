#pragma once
// The park's statistics: the current figures (averages, counts, sell value), the park level,
// the births per animal kind and one record per game month. The AI hub's day listener evaluates
// the park every game day (EvaluateMonth: counts, averages, the day's maintenance and salary
// shares, the default campaign, and the running month's record refreshed); its month listener
// closes the month (CollectMonth(false)). Screens, objectives, quest commands, the visitor homes
// and the entrance-fee verdict read the figures directly; only the park level is written from
// outside, followed by NotifyParkLevelChanged.
#include "game/economy/MonthRecord.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class GameObjectPtr;
class XMLDocument;

class Statistic
{
public:
    using MonthRecord = ::MonthRecord;

    // The collection date starts at the calendar's date, as after Reset.
    Statistic();
    ~Statistic();
    Statistic(const Statistic&) = delete;
    Statistic& operator=(const Statistic&) = delete;

    // Reads the settings of the data object "statistic" (folder "."); false when it does not
    // exist. Missing settings keep their values.
    bool Init();
    // A new location's statistics: the current figures and counts 0, no births, no records, the
    // collection date from the calendar. Park level, settings and maxnumanimals stay.
    void Reset();
    // The daily evaluation (once per game day).
    void EvaluateMonth();
    // Its step that advances the platform achievements, stats and leaderboards from the park's
    // state (StatisticAchievements.cpp).
    void AdvanceAchievements() const;
    // After the park level changed: the notice "newparklevel" or "highestparklevel" (none while
    // the park is edited).
    void NotifyParkLevelChanged();

    // ---- Month records (StatisticMonths.cpp) ----
    // current true refreshes the running month's record (made when there is none); false closes
    // the month: campaigns advance, the objects' monthly figures and the economy's sums turn
    // over, the closed record is kept and an all-zero running record follows.
    void CollectMonth(bool current);
    // The record at index (0 = oldest); an index out of range is logged and answered with an
    // empty record.
    const MonthRecord& GetMonthData(std::uint32_t index) const;
    const MonthRecord& GetChartMonthData(std::uint32_t index) const;
    std::uint32_t GetMonthCount() const { return static_cast<std::uint32_t>(m_months.size()); }
    const std::vector<MonthRecord>& GetMonths() const { return m_months; }
    // The eight counts 0, the collection date from the calendar.
    void ResetCounts();

    // ---- Saved games (StatisticSave.cpp): the element "monthdata" ----
    bool Save(XMLDocument& document) const;
    // Documents older than version 27 hold no statistics: the history is emptied, true.
    bool Load(XMLDocument& document, std::int32_t version);

    // ---- Queries (StatisticQueries.cpp); happy means SATISFACTION of at least 1 ----
    // The birth counter of the animal's KIND grows by one (nothing without KIND).
    void CountBirth(const GameObjectPtr& animal);
    // Births of the kind; "" and "all" sum every kind.
    std::int32_t GetBirthCount(const std::string& kind) const;
    // Happy active, living visitors of that ATTRACTIVENESSLEVEL (0: any).
    std::int32_t CountHappyVisitors(std::uint32_t level) const;
    // Kinds of park animals (of that ATTRACTIVENESS, 0: any) whose animals are all happy.
    std::int32_t CountHappySpecies(std::int32_t attractiveness) const;
    // Distinct kinds of living park animals.
    std::int32_t CountSpecies() const;
    // Happy living park animals of the kind ("" any) and sex (0-2; above 2 any).
    std::int32_t CountHappyAnimals(const std::string& kind, std::int32_t sex) const;
    const std::unordered_map<std::string, std::uint32_t>& GetBirthCounter() const { return m_birthCounter; }

    // Daily evaluations since the last Reset.
    std::int32_t GetEvaluationCount() const { return m_evaluations; }
    std::uint16_t GetCollectionYear() const { return m_collectionYear; }
    std::uint16_t GetCollectionMonth() const { return m_collectionMonth; }

    // Settings of the data object "statistic"; only the adrenalin weighting enters a figure.
    float m_attractivenessWeighting = 0.0f;
    float m_sellValueWeighting = 0.0f;
    float m_visitorWeighting = 0.0f;
    float m_adrenalinWeighting = 0.0f;
    float m_guestbookWeighting = 0.0f;
    float m_lossWeighting = 0.0f;
    std::uint32_t m_parkLevelInterval = 1;
    std::uint16_t m_maxParkLevel = 6;

    // The park's figures of the latest daily evaluation (0 until it ran).
    float m_animalSatisfaction = 0.0f;
    float m_visitorSatisfaction = 0.0f;
    float m_visitorAdrenalin = 0.0f;
    float m_staffSatisfaction = 0.0f;
    float m_plantSatisfaction = 0.0f;
    std::int32_t m_parkLevel = 1;
    double m_parkSellValue = 0.0;
    std::uint32_t m_visitors = 0;
    std::uint32_t m_animals = 0;
    std::uint32_t m_staffs = 0;
    std::uint32_t m_animalDevices = 0;
    std::uint32_t m_services = 0;
    std::uint32_t m_plants = 0;
    std::uint32_t m_decorations = 0;
    std::uint32_t m_newVisitorsThisMonth = 0;
    // The most animals the trade shop lets the player place; 0: no limit.
    std::uint32_t m_maxNumAnimals = 0;

private:
    void UpdateDefaultCampaign() const;
    void BookMaintenance() const;
    void FillLastRecord();
    void TurnOverMonthlyFigures() const;
    void SetCollectionDate();
    bool LoadCurrentFigures(XMLDocument& document);
    bool LoadBirthCounter(XMLDocument& document);
    bool LoadRecord(XMLDocument& document, MonthRecord& record) const;

    std::unordered_map<std::string, std::uint32_t> m_birthCounter;
    std::vector<MonthRecord> m_months;
    std::uint16_t m_collectionYear = 0;
    std::uint16_t m_collectionMonth = 0;
    std::int32_t m_evaluations = 0;
};

Statistic* STATISTIC();

struct ScreensHooks;
// The building screens read the park level.
void AddStatisticScreensHooks(ScreensHooks& hooks);
