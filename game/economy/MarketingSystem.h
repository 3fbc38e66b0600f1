#pragma once
// The running marketing campaigns. A campaign is a game object of the data folder "marketing"
// whose variables say which visitors it brings (read by the visitor homes); a name runs at most
// once. The statistics start and stop the park's default campaign and advance every campaign
// once a month; the list's names go into the saved game.
#include "base/GameObject/GameObjectPtr.h"

#include <string>
#include <vector>

class XMLDocument;

class MarketingSystem
{
public:
    using CampaignList = std::vector<GameObjectPtr>;

    MarketingSystem() = default;
    ~MarketingSystem();
    MarketingSystem(const MarketingSystem&) = delete;
    MarketingSystem& operator=(const MarketingSystem&) = delete;

    // Releases every running campaign.
    void Clear();
    // Starts the campaign of that name (a new object of the folder "marketing") unless one of
    // that name runs already.
    void StartCampaign(const std::wstring& name);
    // The first running campaign of exactly that name, or GetCampaigns().end().
    CampaignList::const_iterator FindCampaign(const std::wstring& name) const;
    // Stops the campaign at the position (releasing its handle); the position after it.
    CampaignList::const_iterator EraseObjectHandle(CampaignList::const_iterator position);
    // Once a month: every campaign's LIFECOUNT grows by one 30-day month of AI ticks.
    void Update();

    // The saved node "marketinglist": the names in list order. Load starts them anew.
    bool Save(XMLDocument& document) const;
    bool Load(XMLDocument& document);

    const CampaignList& GetCampaigns() const { return m_campaigns; }

private:
    CampaignList m_campaigns;
};

// MARKETING is a key of the attribute vocabulary, so the accessor is named for the system.
MarketingSystem* MARKETINGSYSTEM();
