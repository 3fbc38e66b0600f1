#include "game/economy/MarketingSystem.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <algorithm>
#include <string>

namespace
{
constexpr std::int64_t kDaysPerMonth = 30;
} // namespace

MarketingSystem* MARKETINGSYSTEM()
{
    return AccessSingleton<MarketingSystem>();
}

MarketingSystem::~MarketingSystem()
{
    ReleaseSingleton(this);
}

void MarketingSystem::Clear()
{
    m_campaigns.clear();
}

void MarketingSystem::StartCampaign(const std::wstring& name)
{
    if (FindCampaign(name) != m_campaigns.end())
    {
        return;
    }
    // Campaigns live only in this list: they are not objects of the park, so the object manager
    // does not hold them (nothing counts, draws or saves them as such).
    m_campaigns.emplace_back(new GameObject(name, L"marketing"));
}

MarketingSystem::CampaignList::const_iterator MarketingSystem::FindCampaign(const std::wstring& name) const
{
    return std::find_if(m_campaigns.begin(), m_campaigns.end(),
                        [&](const GameObjectPtr& campaign) { return campaign && campaign->GetName() == name; });
}

MarketingSystem::CampaignList::const_iterator MarketingSystem::EraseObjectHandle(CampaignList::const_iterator position)
{
    return m_campaigns.erase(position);
}

void MarketingSystem::Update()
{
    const std::int64_t ticks = kDaysPerMonth * GLOBALDATE()->m_TicksPerDay;
    for (const GameObjectPtr& campaign : m_campaigns)
    {
        // Campaign types carry LIFECOUNT with MARKETINGRANGE; one without it has no run time to
        // advance, and writing it would only go into the accessor's fallback.
        if (campaign && campaign->HasInt64(LIFECOUNT))
        {
            std::int64_t& count = *campaign->Int64At(LIFECOUNT);
            count = static_cast<std::int64_t>(static_cast<std::uint64_t>(count) + static_cast<std::uint64_t>(ticks));
        }
    }
}

bool MarketingSystem::Save(XMLDocument& document) const
{
    XMLEnteredElement list(document, "marketinglist", false);
    if (!list || !document.SetULong("size", static_cast<std::uint32_t>(m_campaigns.size())))
    {
        return false;
    }
    // A name that cannot be written fails the block, and with it the save.
    for (std::size_t i = 0; i < m_campaigns.size(); ++i)
    {
        if (!document.SetWString(std::to_string(i), m_campaigns[i] ? m_campaigns[i]->GetName() : std::wstring()))
        {
            return false;
        }
    }
    return true;
}

bool MarketingSystem::Load(XMLDocument& document)
{
    Clear();
    std::vector<std::wstring> names;
    {
        XMLEnteredElement list(document, "marketinglist", true);
        if (!list)
        {
            return true;
        }
        std::uint32_t size = 0;
        document.GetULong("size", size);
        // A name per leaf at most: a "size" beyond the leaves present sizes nothing.
        const std::size_t leaves = document.CurrentElementSize();
        const std::size_t count = std::min<std::size_t>(size, leaves);
        if (count < size)
        {
            LogConsoleFormat(LOGSOURCE(), L"marketinglist: # campaigns saved, # leaves present", size, leaves);
        }
        names.resize(count);
        for (std::size_t i = count; i-- > 0;)
        {
            document.GetWString(std::to_string(i), names[i]);
        }
    }
    for (const std::wstring& name : names)
    {
        // A missing or empty leaf names no campaign.
        if (!name.empty())
        {
            StartCampaign(name);
        }
    }
    return true;
}
