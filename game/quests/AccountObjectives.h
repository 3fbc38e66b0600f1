#pragma once
// Objectives on the park's books of the last closed month (the record before the running one):
// its income ("income", and "entranceincome" on the entrance fees), its expenses
// ("outgoreached") or its profit ("profit", and "serviceprofit" on the services), in total
// ("sum") or of one account type, against a target. Without a closed month nothing passes and
// the figure shows "0".
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

struct MonthRecord;

class AccountObjective : public DayChange
{
public:
    bool IsFullfilled() override;
    bool HasValue() override { return true; }
    // "value" between the class's limits and "accounttype" with the options "sum" and every
    // account type of the bank, labelled in the folder "statistic".
    void DeclareParameters() override;
    // "accounttype" as its text of the folder "statistic".
    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;
    // The target and the account's text, in that order (the expenses put the account first).
    std::wstring GetText() override;

    std::int64_t m_value = 0;
    std::string m_accountType = "sum";

protected:
    explicit AccountObjective(std::int32_t keywordCode);

    // The month's figure of the class.
    virtual std::int64_t Figure(const MonthRecord& month) const = 0;
    virtual std::int64_t LeastValue() const { return 0; }
    virtual std::int64_t MostValue() const { return 1000000; }
    // Whether "accounttype" is required and editable (the expenses) or optional and for developers.
    virtual bool AccountRequired() const { return false; }
    virtual bool AccountFirstInText() const { return false; }

    // The month's figure of an account map: the total for "sum", else the account's entry (0
    // when the month has none).
    std::int64_t AccountFigure(const MonthRecord& month, bool income) const;
};

class Income : public AccountObjective
{
public:
    static constexpr std::int32_t kKeywordCode = 428;

    Income() : AccountObjective(kKeywordCode) {}

    bool IsAmountObjective() override { return true; }

    static Objective* Create();

protected:
    explicit Income(std::int32_t keywordCode) : AccountObjective(keywordCode) {}
    std::int64_t Figure(const MonthRecord& month) const override { return AccountFigure(month, true); }
};

class EntranceIncome : public Income
{
public:
    static constexpr std::int32_t kKeywordCode = 429;

    EntranceIncome() : Income(kKeywordCode) { m_accountType = "entrancefee"; }

    static Objective* Create();
};

class OutgoReached : public AccountObjective
{
public:
    static constexpr std::int32_t kKeywordCode = 435;

    OutgoReached() : AccountObjective(kKeywordCode) {}

    static Objective* Create();

protected:
    std::int64_t Figure(const MonthRecord& month) const override { return AccountFigure(month, false); }
    bool AccountRequired() const override { return true; }
    bool AccountFirstInText() const override { return true; }
};

class Profit : public AccountObjective
{
public:
    static constexpr std::int32_t kKeywordCode = 436;

    Profit() : AccountObjective(kKeywordCode) {}

    bool IsAmountObjective() override { return true; }

    static Objective* Create();

protected:
    explicit Profit(std::int32_t keywordCode) : AccountObjective(keywordCode) {}
    // Income less expenses, held at the 64-bit range's ends (a saved game's totals are read
    // as they stand).
    std::int64_t Figure(const MonthRecord& month) const override;
    std::int64_t LeastValue() const override { return -100000; }
    std::int64_t MostValue() const override { return 100000; }
};

class ServiceProfit : public Profit
{
public:
    static constexpr std::int32_t kKeywordCode = 430;

    ServiceProfit() : Profit(kKeywordCode) { m_accountType = "service"; }

    static Objective* Create();
};
