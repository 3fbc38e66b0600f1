#include "base/quest/DayChange.h"

#include "base/quest/QuestHooks.h"

#include <sstream>
#include <string>

bool DayChange::OnEvent(Objective* event)
{
    // Only day events reach this objective (same type code); a game object joining the systems
    // sends one with the flag clear.
    if (const auto* day = dynamic_cast<const DayChange*>(event); day && day->m_dayFlag)
    {
        m_dayFlag = true;
    }
    return false;
}

Objective* DayChange::Create()
{
    auto* objective = new DayChange();
    objective->InitParameters();
    return objective;
}

namespace
{
// Every figure is written through a stream of precision 4 (which leaves whole numbers as they
// are), so that a figure of another type later reads the same.
template <class... Parts> std::wstring FormatFigure(const Parts&... parts)
{
    std::wostringstream stream;
    stream.precision(4);
    (stream << ... << parts);
    return stream.str();
}
} // namespace

void DayChange::ChangeValueText(const std::wstring& text)
{
    if (text != m_valueText)
    {
        m_valueText = text;
        RefreshQuestList();
    }
}

void DayChange::SetValueText(std::int64_t value)
{
    ChangeValueText(FormatFigure(value));
}

void DayChange::SetValueText(std::int32_t value, bool percent)
{
    ChangeValueText(FormatFigure(value, percent ? L"%" : L""));
}

void DayChange::SetValueText(std::uint32_t value)
{
    ChangeValueText(FormatFigure(value));
}

void DayChange::SetValueText(int value)
{
    ChangeValueText(FormatFigure(value));
}

void DayChange::SetValueFraction(std::uint32_t part, std::uint32_t whole)
{
    ChangeValueText(FormatFigure(part, L"/", whole));
}

void DayChange::SetValueFraction(std::int32_t part, std::int32_t whole)
{
    ChangeValueText(FormatFigure(part, L"/", whole));
}

void DayChange::SetValueFraction(std::int16_t part, std::int16_t whole)
{
    ChangeValueText(FormatFigure(part, L"/", whole));
}
