#pragma once
// "happyvisitors": fulfilled when the park has at least the wanted number of fully satisfied
// visitors (of an attractiveness level; 0 any). Shows "count/value".
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class HappyVisitors : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 438;

    HappyVisitors();

    bool IsFullfilled() override;
    std::wstring GetText() override;
    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;
    bool HasValue() override { return true; }
    bool IsAmountObjective() override { return true; }
    void DeclareParameters() override;

    static Objective* Create();

    std::uint32_t m_attractiveness = 0;
    std::uint32_t m_value = 1;

protected:
    // The statistics' count the class compares.
    virtual std::uint32_t Count() const;
    // The lower limit of "value" in the editor.
    virtual std::int64_t LeastValue() const { return 0; }
    virtual std::int64_t MostValue() const { return 1000; }
};
