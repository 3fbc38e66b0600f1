#pragma once
// Month records handed to the park statistics the way a saved game hands them: the element
// "monthdata" with one record per month (money, totals and the account maps; every other figure
// 0), loaded by Statistic::Load. For the tests and benchmarks of what reads the records.
#include "base/utils/XMLDocument.h"
#include "game/economy/Statistic.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport
{
struct MonthBooks
{
    std::int64_t totalIncome = 0;
    std::int64_t totalOutgo = 0;
    std::map<std::string, std::int32_t> income;
    std::map<std::string, std::int32_t> outgo;
};

inline std::string AccountMapText(const char* name, const std::map<std::string, std::int32_t>& accounts)
{
    std::string keys;
    std::string values;
    std::size_t index = 0;
    for (const auto& [key, value] : accounts)
    {
        const std::string tag = std::to_string(index++);
        keys += "<" + tag + ".st>" + key + "</" + tag + ".st>";
        values += "<" + tag + ".l>" + std::to_string(value) + "</" + tag + ".l>";
    }
    return std::string("<") + name + "><size.ui>" + std::to_string(accounts.size()) + "</size.ui><keys>" + keys +
           "</keys><values>" + values + "</values></" + name + ">";
}

inline std::string MonthRecordsText(const std::vector<MonthBooks>& months)
{
    std::string text = "<monthdata><monthdatasize.ul>" + std::to_string(months.size()) + "</monthdatasize.ul>";
    for (std::size_t i = 0; i < months.size(); ++i)
    {
        const MonthBooks& month = months[i];
        const std::string tag = std::to_string(i);
        text += "<" + tag + ">";
        for (const char* name : {"animalsatisfaction", "visitorsatisfaction", "visitoradrenalin", "staffsatisfaction",
                                 "plantsatisfaction"})
        {
            text += std::string("<") + name + ".f>0</" + name + ".f>";
        }
        for (const char* name :
             {"visitors", "staffs", "animals", "animaldevices", "services", "plants", "decorations", "newvisitors"})
        {
            text += std::string("<") + name + ".ul>0</" + name + ".ul>";
        }
        text += "<parklevel.i>1</parklevel.i><moneyaccount.ll>0</moneyaccount.ll><totalincome.ll>" +
                std::to_string(month.totalIncome) + "</totalincome.ll><totaloutgo.ll>" +
                std::to_string(month.totalOutgo) + "</totaloutgo.ll><monthcounter.us>" + tag +
                "</monthcounter.us><year.us>1</year.us><month.us>" + std::to_string(i % 12 + 1) + "</month.us>";
        text += AccountMapText("incomeaccounts", month.income) + AccountMapText("outgoaccounts", month.outgo);
        text += "</" + tag + ">";
    }
    return text + "</monthdata>";
}

// The statistics' records become these months (the current figures keep their values); false
// when the text did not load.
inline bool LoadMonthRecords(const std::vector<MonthBooks>& months)
{
    Statistic* statistic = STATISTIC();
    const float adrenalin = statistic->m_visitorAdrenalin;
    const std::int32_t parkLevel = statistic->m_parkLevel;
    const double sellValue = statistic->m_parkSellValue;
    XMLDocument document;
    const bool loaded = document.OpenText(MonthRecordsText(months)) && statistic->Load(document, 1000);
    statistic->m_visitorAdrenalin = adrenalin;
    statistic->m_parkLevel = parkLevel;
    statistic->m_parkSellValue = sellValue;
    return loaded;
}
} // namespace testsupport
