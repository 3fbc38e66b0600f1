#pragma once
// "satisfactionreached": fulfilled when a satisfaction reaches the target (with negation: stays
// below it): the park's visitor or plant satisfaction, that of one marked object, or the average
// over the active, living objects of a type with a kind or a name. Satisfactions are fractions
// (1.0 full) shown in per cent. The keys are read and written by the class itself, so the
// objective editor lists none of them.
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class SatisfactionReached : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 437;

    SatisfactionReached();

    bool IsFullfilled() override;
    // Turns the direct camera to the marked object while it is active.
    void Refresh() override;
    std::wstring GetText() override;
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    // The name of what is measured.
    std::wstring GetSubjectText();

    static Objective* Create();

    float m_currentValue = 0.0f;
    float m_value = 0.0f;
    std::string m_specialType = "visitors";
    std::string m_objectKind = "all";
    std::wstring m_objectName;
    bool m_objectNameGiven = false;
    bool m_negation = false;
    std::wstring m_objectMarker;
    std::wstring m_objectFolder;

private:
    std::uint32_t FirstMarkedId() const;
};
