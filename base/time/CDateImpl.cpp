#include "base/time/CDateImpl.h"

#include "base/time/AITime.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int64_t kDaysPerMonth = 30;
constexpr std::int64_t kMonthsPerYear = 12;

struct DateSplit
{
    std::int64_t years = 0; // whole years past the start year (negative before it)
    std::int32_t month = 1;
    std::int32_t day = 1;
    float yearFraction = 0.0f;
    float monthFraction = 0.0f;
    float dayFraction = 0.0f;
};

// Splits r ticks since 1 January of the start year into years, month, day and fractions. The
// date has always been found by taking whole years, then whole months off r, one turn at a
// time; division gives the same for any r >= 0 at once (a hostile count would take ~10^13
// turns), and a count before the start date floors into the years before it instead of
// producing day 0 or less.
template <class Int> DateSplit Split(Int r, Int ticksPerDay)
{
    const Int perMonth = ticksPerDay * kDaysPerMonth;
    const Int perYear = perMonth * kMonthsPerYear;
    Int years = r / perYear;
    r %= perYear;
    if (r < 0)
    {
        r += perYear;
        --years;
    }
    DateSplit split;
    split.years = static_cast<std::int64_t>(
        std::clamp<Int>(years, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
    split.yearFraction = static_cast<float>(static_cast<double>(r) / static_cast<double>(perYear));
    const Int months = r / perMonth;
    r -= months * perMonth;
    split.month = static_cast<std::int32_t>(months) + 1;
    split.monthFraction = static_cast<float>(static_cast<double>(r) / static_cast<double>(perMonth));
    split.day = static_cast<std::int32_t>(r / ticksPerDay) + 1;
    split.dayFraction = static_cast<float>(static_cast<double>(r % ticksPerDay) / static_cast<double>(ticksPerDay));
    return split;
}

// The ticks since 1 January of the start year in 64 bits when they and a year of ticks fit,
// which is every count a game reaches; wider arithmetic otherwise.
DateSplit SplitSinceYearStart(std::int64_t count, std::int64_t ticksPerDay, std::int64_t offsetDays)
{
    std::int64_t offsetTicks = 0;
    std::int64_t r = 0;
    std::int64_t perYear = 0;
    if (!__builtin_mul_overflow(offsetDays, ticksPerDay, &offsetTicks) &&
        !__builtin_add_overflow(count, offsetTicks, &r) &&
        !__builtin_mul_overflow(ticksPerDay, kDaysPerMonth * kMonthsPerYear, &perYear))
    {
        return Split<std::int64_t>(r, ticksPerDay);
    }
    using Wide = __int128;
    return Split<Wide>(Wide(count) + Wide(offsetDays) * Wide(ticksPerDay), Wide(ticksPerDay));
}
} // namespace

CDateImpl::CDateImpl()
{
    ResetCallbacks();
}

CDateImpl::~CDateImpl()
{
    ReleaseSingleton(this);
}

void CDateImpl::SetStartDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    m_StartYear = m_Year = m_PrevYear = year;
    m_StartMonth = m_Month = m_PrevMonth = month;
    m_StartDay = m_Day = m_PrevDay = day;
    m_YearsElapsed = m_MonthsElapsed = m_DaysElapsed = 0;
    Update(true);
}

void CDateImpl::Update(bool silent)
{
    const std::int64_t count = AITIME()->m_Count;
    const std::int64_t ticksPerDay = TicksPerDay();

    // The elapsed counts ignore the start date and keep their 32-bit unsigned divisions.
    const auto days = static_cast<std::uint32_t>(count / ticksPerDay);
    const std::uint32_t months = days / static_cast<std::uint32_t>(kDaysPerMonth);
    m_DaysElapsed = static_cast<std::int32_t>(days);
    m_MonthsElapsed = static_cast<std::int32_t>(months);
    m_YearsElapsed = static_cast<std::int32_t>(months / static_cast<std::uint32_t>(kMonthsPerYear));

    const std::int64_t offsetDays =
        (static_cast<std::int64_t>(m_StartMonth) - 1) * kDaysPerMonth + static_cast<std::int64_t>(m_StartDay) - 1;
    const DateSplit split = SplitSinceYearStart(count, ticksPerDay, offsetDays);
    const std::int64_t year =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(m_StartYear) + split.years,
                                 std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    m_Year = static_cast<std::int32_t>(year);
    m_Month = split.month;
    m_Day = split.day;
    m_YearFraction = split.yearFraction;
    m_MonthFraction = split.monthFraction;
    m_DayFraction = split.dayFraction;

    if (!silent)
    {
        // The callbacks see the new date; the previous one is still there for them to compare.
        if (m_PrevYear != m_Year)
        {
            Invoke(m_OnYearChanged);
        }
        if (m_PrevMonth != m_Month)
        {
            Invoke(m_OnMonthChanged);
        }
        if (m_PrevDay != m_Day)
        {
            Invoke(m_OnDayChanged);
        }
    }
    m_PrevYear = m_Year;
    m_PrevMonth = m_Month;
    m_PrevDay = m_Day;
}

void CDateImpl::ResetCallbacks()
{
    Replace(m_OnYearChanged, NewEmptyCallback());
    Replace(m_OnMonthChanged, NewEmptyCallback());
    Replace(m_OnDayChanged, NewEmptyCallback());
}

void CDateImpl::Replace(OwnedCallback<ChangeCallback>& slot, ChangeCallback* callback)
{
    slot.reset(callback);
}

void CDateImpl::Invoke(const OwnedCallback<ChangeCallback>& slot)
{
    // A callback may replace its own slot: nothing of it is touched once its call returned.
    if (ChangeCallback* callback = slot.get())
    {
        callback->Invoke();
    }
}

CDateImpl::ChangeCallback* CDateImpl::NewEmptyCallback()
{
    return NewCallback<MethodCallback<CDateImpl, void>>(this, &CDateImpl::NoChange);
}

CDateImpl* GLOBALDATE()
{
    return AccessSingleton<CDateImpl>();
}
