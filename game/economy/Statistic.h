#pragma once
// The park's statistics: one record per game month with the figures of that month. The AI hub's
// day listener evaluates the park every game day (EvaluateMonth, which refreshes the running
// month's record) and its month listener closes the month (CollectMonth(false)). So far the
// figures are the deposit, the month's income and outgo and the counts of objects; park value,
// park level and goals come with the rest of the statistics.
#include <cstdint>
#include <vector>

class Statistic
{
public:
    struct MonthRecord
    {
        std::int32_t year = 0;
        std::int32_t month = 0;
        std::int64_t deposit = 0;
        std::int64_t income = 0;
        std::int64_t outgo = 0;
        // Objects the game-object manager holds, and those of them that are ACTIVE.
        std::int32_t objectCount = 0;
        std::int32_t activeObjectCount = 0;
    };

    Statistic() = default;
    virtual ~Statistic();
    Statistic(const Statistic&) = delete;
    Statistic& operator=(const Statistic&) = delete;

    // No records, no running figures.
    void Reset();
    // Daily evaluation: counts the objects, then refreshes the running month.
    void EvaluateMonth();
    // current true: the running month's record (made, dated by the calendar, when there is none)
    // takes the figures of the latest evaluation and the economy's sums. current false closes
    // the month: the running record also takes a fresh count over the objects, the economy's
    // monthly sums go to 0 and a record for the new month starts.
    void CollectMonth(bool current);

    // The park's figures of the latest daily evaluation, read by the entrance-fee verdict and
    // the visitors' contentment (0 until the evaluation computes them; Reset sets them to 0).
    float m_AnimalSatisfaction = 0.0f;
    float m_VisitorSatisfaction = 0.0f;
    std::uint32_t m_Visitors = 0;
    std::uint32_t m_Animals = 0;

    const std::vector<MonthRecord>& GetMonths() const { return m_months; }
    std::int32_t GetEvaluationCount() const { return m_evaluations; }

private:
    void CountObjects();
    void FillRunningRecord();

    std::vector<MonthRecord> m_months;
    std::int32_t m_objectCount = 0;
    std::int32_t m_activeObjectCount = 0;
    std::int32_t m_evaluations = 0;
};

Statistic* STATISTIC();
