#pragma once
// One recorded month of the park as the statistics screen reads it: the eight park counts in
// record order, the park value, the bank deposit, the month's income and outgo and its accounts.
// The economy hands the screen its whole history as a list of these, oldest first.
#include <array>
#include <cstdint>
#include <map>
#include <string>

struct StatisticMonthData
{
    // The counts in record order; GuiStatisticCountKeys names them.
    static constexpr std::size_t kCountCount = 8;

    std::array<std::uint32_t, kCountCount> counts{};
    double parkSellValue = 0.0;
    std::int64_t moneyAccount = 0;
    std::int64_t totalIncome = 0;
    std::int64_t totalOutgo = 0;
    std::uint16_t year = 0;
    // 1 to 12.
    std::uint16_t month = 0;
    // Account type name to the month's amount.
    std::map<std::string, std::int32_t> incomeAccounts;
    std::map<std::string, std::int32_t> outgoAccounts;
};
