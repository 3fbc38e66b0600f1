#pragma once
// One game month of the park's history: its figures, the money in the bank and the income and
// outgo of every account. A new record is all zero with empty account maps.
#include <cstdint>
#include <string>
#include <unordered_map>

struct MonthRecord
{
    float animalSatisfaction = 0.0f;
    float visitorSatisfaction = 0.0f;
    float visitorAdrenalin = 0.0f;
    float staffSatisfaction = 0.0f;
    float plantSatisfaction = 0.0f;
    std::uint32_t visitors = 0;
    std::uint32_t staffs = 0;
    std::uint32_t animals = 0;
    std::uint32_t animalDevices = 0;
    std::uint32_t services = 0;
    std::uint32_t plants = 0;
    std::uint32_t decorations = 0;
    std::uint32_t newVisitors = 0;
    std::int32_t parkLevel = 0;
    double parkSellValue = 0.0;
    // The economy's deposit, and the sums of its income and outgo accounts.
    std::int64_t moneyAccount = 0;
    std::int64_t totalIncome = 0;
    std::int64_t totalOutgo = 0;
    // Whole months since the calendar's start, and the month the record belongs to.
    std::uint16_t monthCounter = 0;
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::unordered_map<std::string, std::int32_t> incomeAccounts;
    std::unordered_map<std::string, std::int32_t> outgoAccounts;
};
