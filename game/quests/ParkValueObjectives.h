#pragma once
// Objectives on one figure of the park against a target, judged afresh at every check: the money
// in the bank ("deposit", or less than it with negation), the park's sell value ("parkvalue") and
// the visitors' adrenalin level in per cent ("parkadrenalinlevelreached").
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class Deposit : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 431;

    Deposit();

    bool IsFullfilled() override;
    bool HasValue() override { return true; }
    bool IsAmountObjective() override { return true; }
    void DeclareParameters() override;
    void Start() override;
    std::wstring GetText() override;
    // "negation" as the "on" or "off" text of the folder "global".
    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;

    static Objective* Create();

    std::int64_t m_value = 0;
    bool m_negation = false;
};

class ParkValue : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 432;

    ParkValue();

    bool IsFullfilled() override;
    bool HasValue() override { return true; }
    void DeclareParameters() override;
    std::wstring GetText() override;

    static Objective* Create();

    std::uint32_t m_value = 1;
};

class ParkAdrenalinLevelReached : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 433;

    ParkAdrenalinLevelReached();

    bool IsFullfilled() override;
    bool HasValue() override { return true; }
    void DeclareParameters() override;
    std::wstring GetText() override;

    static Objective* Create();

    // Per cent.
    std::uint32_t m_value = 0;
};

// The statistics' sell value truncated toward zero; NaN gives 0 and values beyond the 64-bit
// range the range's end (the plain conversion is undefined for them).
std::int64_t WholeSellValue(double value);
// The adrenalin level (1.0 for 100 per cent) in whole per cent, truncated; NaN and negative
// levels give 0 and levels beyond the 32-bit range its end (a negative level would otherwise
// pass every target as a huge unsigned figure).
std::uint32_t AdrenalinPercent(float level);
