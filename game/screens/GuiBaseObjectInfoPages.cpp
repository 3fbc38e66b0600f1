// The pages an object offers and the tabs that choose among them.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Radiobutton.h"
#include "game/screens/GuiBaseObjectInfo.h"

#include <algorithm>

namespace
{
bool Flag(const GameObjectPtr& object, KeyId key)
{
    return object->TestBool(key);
}

// Writes the state directly and keeps a disabled tab disabled while it shows as checked. The group
// then unchecks the rest, so at most one tab of it stays checked.
void CheckTab(gui::Radiobutton* tab)
{
    const bool disabled = tab->state == gui::Radiobutton::kStateDisabledUnchecked ||
                          tab->state == gui::Radiobutton::kStateDisabledChecked;
    tab->state = disabled ? gui::Radiobutton::kStateDisabledChecked : gui::Radiobutton::kStateChecked;
    gui::RadiobuttonGroupUncheckOthers(tab->group.get(), tab);
}

void UncheckTab(gui::Radiobutton* tab)
{
    const bool disabled = tab->state == gui::Radiobutton::kStateDisabledUnchecked ||
                          tab->state == gui::Radiobutton::kStateDisabledChecked;
    tab->state = disabled ? gui::Radiobutton::kStateDisabledUnchecked : gui::Radiobutton::kStateUnchecked;
}
} // namespace

void GuiBaseObjectInfo::BuildTabTable()
{
    // Pages without a line below, PageRide among them, keep a null entry, so whoever indexes the
    // table has to test the pointer.
    tabsByPage.fill(nullptr);
    tabsByPage[PageMostUrgentNeed] = mostUrgentNeedTab;
    tabsByPage[PageEnvironment] = environmentTab;
    tabsByPage[PageStatus] = statusTab;
    tabsByPage[PageSocialBehaviour] = socialBehaviourTab;
    tabsByPage[PageMotion] = motionTab;
    tabsByPage[PageFodder] = fodderTab;
    tabsByPage[PageStatistic] = statisticTab;
    tabsByPage[PageBuildInfo] = buildInfoTab;
    tabsByPage[PageGuestBook] = guestBookTab;
    tabsByPage[PageService] = serviceTab;
    tabsByPage[PageGlobal] = globalTab;
    tabsByPage[PageAnimals] = animalsTab;
    tabsByPage[PageVisitors] = visitorsTab;
    tabsByPage[PageFun] = funTab;
    tabsByPage[PagePark] = parkTab;
}

// Rebuilds availablePages from the object's keys. The order of the add calls matters, because
// GetPageToShow falls back to the first page in the list. A null object leaves the list empty with
// the info widgets hidden.
void GuiBaseObjectInfo::CollectPages(const GameObjectPtr& object, bool isCell)
{
    availablePages.clear();
    HideInfoWidgets();
    if (!object)
    {
        return;
    }
    // Only the exact values 1 and 16 give the trade view, while staffRestricted is a mask test on
    // bits 1 and 2: flags 2, 4 and 6 restrict staff, and 17 sets neither.
    const bool tradeView = variant == kVariantTradeShop && (tradeFlags == 1 || tradeFlags == 16);
    const bool staffRestricted = variant == kVariantTradeShop && (tradeFlags & 6) != 0;
    const bool groundTool =
        object->HasStringByName("buildtool") && *object->StringAtByName("buildtool") == "groundtool";
    auto add = [this](std::int32_t page) { availablePages.push_back(page); };

    if (tradeView)
    {
        add(PageBuildInfo);
    }
    if ((object->HasLong(MAINTENANCE) || object->HasLong(FEE) || object->HasLong(INCOME)) && !tradeView)
    {
        if (Flag(object, FOODPRODUCTION))
        {
            add(PageMostUrgentNeed);
        }
        if (object->HasStringList(BLOGTEXTLABELLIST))
        {
            add(PageGuestBook);
        }
        if (!Flag(object, RAILVEHICLE))
        {
            add(PageStatistic);
        }
        if (object->HasString(ACCOUNTTYPE) && *object->StringAt(ACCOUNTTYPE) == "entrance")
        {
            add(PageVisitors);
        }
    }
    // The kinds form one chain and the first match wins, so an object flagged both ANIMAL and
    // VISITOR never reaches the visitor branch.
    if (Flag(object, ANIMAL))
    {
        if (!tradeView)
        {
            add(PageMostUrgentNeed);
            if (!Flag(object, ENVIRONMENTANIMAL))
            {
                for (std::int32_t page : {PageEnvironment, PageSocialBehaviour, PageMotion, PageFodder})
                {
                    add(page);
                }
            }
        }
    }
    else if (Flag(object, VISITOR))
    {
        if (!tradeView)
        {
            add(PageMostUrgentNeed);
        }
        for (std::int32_t page : {PagePark, PageService, PageFun, PageAnimals})
        {
            add(page);
        }
    }
    else if (Flag(object, PLANT))
    {
        if (!isCell && !tradeView)
        {
            add(PageMostUrgentNeed);
        }
    }
    else if (!isCell)
    {
        if (groundTool)
        {
            if (!tradeView)
            {
                add(PageMostUrgentNeed);
            }
        }
        else if (Flag(object, STAFF))
        {
            // Staff depend on the mask instead of the trade view: in the trade shop, flags 1 offer
            // this page after the build info, flags 2 drop it.
            if (!staffRestricted)
            {
                add(PageMostUrgentNeed);
            }
        }
        else if (Flag(object, RIDE))
        {
            if (!tradeView)
            {
                add(PageRide);
            }
        }
        else if (Flag(object, FEEDER) || Flag(object, WASTECONTAINER))
        {
            if (!tradeView)
            {
                add(PageMostUrgentNeed);
            }
        }
    }
}

// Hides all tabs before showing those on offer, so tabs of the previous object do not linger. One
// page alone gets no tab, as there is nothing to choose between.
void GuiBaseObjectInfo::ShowTabs()
{
    if (!loaded)
    {
        return;
    }
    for (gui::Radiobutton* tab : tabsByPage)
    {
        if (tab)
        {
            tab->SetVisible(false);
        }
    }
    if (availablePages.size() < 2)
    {
        return;
    }
    for (std::int32_t page : availablePages)
    {
        if (page >= 0 && page < kObjectInfoPageCount && tabsByPage[page])
        {
            tabsByPage[page]->SetVisible(true);
        }
    }
}

// Moves the check mark to the page's tab and, if asked, refreshes the body. While updating is set
// the refresh is left out, so a call made during an update only changes the tabs.
void GuiBaseObjectInfo::SwitchPage(std::int32_t page, bool refresh)
{
    if (!loaded || page == selectedPage)
    {
        return;
    }
    // Stored before the list is looked at, so the choice holds even with no pages; GetPageToShow
    // checks it against the list later.
    selectedPage = page;
    gui::Radiobutton* own = page >= 0 && page < kObjectInfoPageCount ? tabsByPage[page] : nullptr;
    for (gui::Radiobutton* tab : tabsByPage)
    {
        if (tab && tab != own)
        {
            UncheckTab(tab);
        }
    }
    if (availablePages.empty())
    {
        return;
    }
    if (own)
    {
        if (!own->IsVisible() && availablePages.size() > 1)
        {
            own->SetVisible(true);
        }
        CheckTab(own);
        if (refresh && !updating)
        {
            UpdateInfo(false);
        }
        return;
    }
    // A page without a tab of its own: the first visible tab in page order is checked instead,
    // selectedPage keeps the requested page, and nothing is refreshed.
    for (gui::Radiobutton* tab : tabsByPage)
    {
        if (tab && tab->IsVisible())
        {
            CheckTab(tab);
            return;
        }
    }
}

std::int32_t GuiBaseObjectInfo::GetPageToShow() const
{
    // The range test has to precede the table access. A remembered page that the current object
    // does not offer, or that has no tab, gives way to the first page offered.
    if (selectedPage != PageNone && selectedPage > 0 && selectedPage < kObjectInfoPageCount &&
        std::find(availablePages.begin(), availablePages.end(), selectedPage) != availablePages.end() &&
        tabsByPage[selectedPage])
    {
        return selectedPage;
    }
    return availablePages.empty() ? PageMostUrgentNeed : availablePages.front();
}

std::int32_t GuiBaseObjectInfo::FindCheckedTab()
{
    for (std::int32_t page = 0; page < kObjectInfoPageCount; ++page)
    {
        if (tabsByPage[page] && tabsByPage[page]->IsChecked())
        {
            checkedPage = page;
            return page;
        }
    }
    return PageMostUrgentNeed;
}

void GuiBaseObjectInfo::OnTabToggled(gui::Component* sender)
{
    if (!loaded)
    {
        return;
    }
    // If the toggle has left the sender unchecked it is checked again, so clicking the active tab
    // cannot switch it off.
    if (auto* tab = dynamic_cast<gui::Radiobutton*>(sender); tab && !tab->IsChecked())
    {
        CheckTab(tab);
    }
    selectedPage = FindCheckedTab();
    UpdateInfo(false);
}

void GuiBaseObjectInfo::UncheckAllTabs()
{
    for (gui::Radiobutton* tab : tabsByPage)
    {
        if (tab)
        {
            UncheckTab(tab);
        }
    }
}
