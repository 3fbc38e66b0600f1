// Any bytes as a saved game: Statistic::Load and MarketingSystem::Load must take every document
// without reading past it or sizing anything from it, leave every month record with an entry for
// each account type of the bank, start each campaign name once, and what they loaded saves and
// loads again to the same history and campaigns.
#include "base/GameObject/GameObject.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

void QuietFuzzLogs();

namespace
{
void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

std::vector<std::wstring> CampaignNames()
{
    std::vector<std::wstring> names;
    for (const GameObjectPtr& campaign : MARKETINGSYSTEM()->GetCampaigns())
    {
        names.push_back(campaign->GetName());
    }
    return names;
}
void SaveAndLoad(Statistic& statistic, MarketingSystem& marketing)
{
    XMLDocument saved;
    Check(statistic.Save(saved));
    Check(marketing.Save(saved));
    XMLDocument document;
    Check(document.OpenText(saved.Tree().WriteText()));
    Check(statistic.Load(document, 27));
    Check(marketing.Load(document));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    ECOSIM()->ApplySettings({{"construction", "food", "salary"}, {}, {}, 0.0f});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLDocument document;
    if (!document.OpenText(std::string_view(reinterpret_cast<const char*>(data), size)))
    {
        return 0;
    }
    Statistic* statistic = STATISTIC();
    MarketingSystem* marketing = MARKETINGSYSTEM();
    statistic->Load(document, 27);
    Check(marketing->Load(document));

    // The history is never longer than the document has elements.
    Check(statistic->GetMonthCount() <= size);
    const std::vector<std::wstring> names = CampaignNames();
    Check(std::set<std::wstring>(names.begin(), names.end()).size() == names.size());

    // Saved and loaded, the history is whole (every record read, each with an entry per account
    // type); saved and loaded once more, it stays exactly that.
    SaveAndLoad(*statistic, *marketing);
    const std::vector<MonthRecord> months = statistic->GetMonths();
    for (const MonthRecord& record : months)
    {
        for (const std::string& type : ECOSIM()->GetAccountTypes())
        {
            Check(record.incomeAccounts.count(type) == 1 && record.outgoAccounts.count(type) == 1);
        }
    }
    SaveAndLoad(*statistic, *marketing);
    Check(statistic->GetMonthCount() == months.size());
    for (std::size_t i = 0; i < months.size(); ++i)
    {
        const MonthRecord& record = statistic->GetMonthData(static_cast<std::uint32_t>(i));
        Check(record.visitors == months[i].visitors && record.moneyAccount == months[i].moneyAccount &&
              record.year == months[i].year && record.incomeAccounts == months[i].incomeAccounts &&
              record.outgoAccounts == months[i].outgoAccounts);
    }
    Check(CampaignNames() == names);
    return 0;
}
