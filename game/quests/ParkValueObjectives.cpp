/*
 * Implements three objectives that measure a park figure against a target: the deposit, the park's
 * sell value and the visitors' adrenalin. Each Create builds the objective and then initialises
 * its parameters, and DeclareParameters ties them to members with their limits. Each IsFullfilled
 * reads the current figure, stores the outcome, clears the day flag and refreshes the shown value.
 * GetText formats the target, not the current figure.
 */
#include "game/quests/ParkValueObjectives.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/quests/ObjectiveTexts.h"

#include <cmath>
#include <limits>

std::int64_t WholeSellValue(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // 2^63 is the first double above the range; every double below it converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
    {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Exactly -2^63 fits the type, so only smaller values are clamped, whereas the upper test
    // includes its limit.
    if (value < -kLimit)
    {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::uint32_t AdrenalinPercent(float level)
{
    // In single precision, as the level is kept: 0.29 gives 29 here and 28 in double.
    const float percent = level * 100.0f;
    if (std::isnan(percent) || percent <= 0.0f)
    {
        return 0;
    }
    // This is 2^32. The largest 32-bit value, 4294967295, has no exact float, so the test uses the
    // first value that no longer fits.
    constexpr float kLimit = 4294967296.0f;
    return percent >= kLimit ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(percent);
}

Deposit::Deposit() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* Deposit::Create()
{
    auto* objective = new Deposit();
    // Runs after the constructor has finished, when virtual calls already reach Deposit's own
    // overrides.
    objective->InitParameters();
    return objective;
}

void Deposit::DeclareParameters()
{
    // AddParameter can yield null, so the limits are set only on a parameter that was added.
    if (ObjectiveParameter* value = AddParameter("value", ParamInt64, &m_value))
    {
        value->minInteger = -1000000;
        value->maxInteger = 1000000;
    }
    if (ObjectiveParameter* negation = AddParameter("negation", ParamBool, &m_negation))
    {
        negation->flags = ParamInDefinition | ParamInState | ParamOptional;
    }
}

void Deposit::Start()
{
    // Shows the present deposit before the first check has run.
    SetValueText(ECOSIM()->GetDeposit());
}

bool Deposit::IsFullfilled()
{
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    // Negation turns the goal into staying below the target: with 5000 set, a deposit of 5000
    // meets the plain form and 4999 the negated one.
    m_fullfilled = m_negation ? deposit < m_value : deposit >= m_value;
    m_dayFlag = false;
    SetValueText(deposit);
    return m_fullfilled;
}

std::wstring Deposit::GetText()
{
    LanguageImpl* language = LANGUAGE();
    // The selected folder is shared and helpers such as GlobalText change it, so it is selected
    // again for each text.
    language->SelectFolder(m_textFolder);
    return FormatTextInt64(language, m_sText, m_value);
}

void Deposit::GetParameterText(std::wstring& text, const std::string& name, const ObjectiveParameterEntries& entries)
{
    const auto found = entries.find(name);
    if (name == "negation" && found != entries.end())
    {
        // Only the exact text "0" reads as off; any other value text reads as on.
        text = GlobalText(found->second.valueText == L"0" ? L"off" : L"on");
        return;
    }
    DayChange::GetParameterText(text, name, entries);
}

ParkValue::ParkValue() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* ParkValue::Create()
{
    auto* objective = new ParkValue();
    objective->InitParameters();
    return objective;
}

void ParkValue::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamULong, &m_value))
    {
        value->minInteger = 0;
        value->maxInteger = 100000000;
    }
}

bool ParkValue::IsFullfilled()
{
    const std::int64_t value = WholeSellValue(STATISTIC()->m_parkSellValue);
    // The target is widened to signed 64 bits, so a negative park value stays below it instead of
    // wrapping to a large unsigned number.
    m_fullfilled = value >= static_cast<std::int64_t>(m_value);
    // The shown figure keeps the low 32 bits, as the 32-bit value text always did.
    SetValueText(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)), false);
    m_dayFlag = false;
    return m_fullfilled;
}

std::wstring ParkValue::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return FormatTextInt64(language, m_sText, m_value);
}

ParkAdrenalinLevelReached::ParkAdrenalinLevelReached() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* ParkAdrenalinLevelReached::Create()
{
    auto* objective = new ParkAdrenalinLevelReached();
    objective->InitParameters();
    return objective;
}

void ParkAdrenalinLevelReached::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamULong, &m_value))
    {
        value->minInteger = 0;
        value->maxInteger = 100;
    }
}

bool ParkAdrenalinLevelReached::IsFullfilled()
{
    // The fraction of a percent is dropped before comparing: a level of 0.296 counts as 29 and
    // misses a target of 30. A negative or NaN level counts as 0, which still meets a target of 0.
    const std::uint32_t level = AdrenalinPercent(STATISTIC()->m_visitorAdrenalin);
    m_fullfilled = level >= m_value;
    m_dayFlag = false;
    SetValueText(level);
    return m_fullfilled;
}

std::wstring ParkAdrenalinLevelReached::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return FormatTextULong(language, m_sText, m_value);
}
