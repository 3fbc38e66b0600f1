#pragma once
// The part of a monthly amount (maintenance, salary) booked on one day of a 30-day month: the
// whole thirtieth every day, and one more on evenly spread days so that the month adds up to
// about the amount (100 books 3, and 4 on days 2, 5 ... 29).
#include <cstdint>

// 0 for an amount of 0 or less.
std::int32_t DailyShare(std::int32_t monthlyAmount, std::int32_t dayOfMonth);
