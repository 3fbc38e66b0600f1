#pragma once
// "visitorneedsatisfaction": fulfilled when every active visitor that has the need's satisfaction
// variable has it at least at the target; a park without visitors does not fulfil it. Shows the
// satisfied and the counted visitors as "a/b".
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class VisitorNeedSatisfaction : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 442;

    VisitorNeedSatisfaction();

    bool IsFullfilled() override;
    std::wstring GetText() override;
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool HasValue() override { return true; }
    void DeclareParameters() override;

    static Objective* Create();

    float m_value = 1.0f;
    std::string m_need = "watch";
};
