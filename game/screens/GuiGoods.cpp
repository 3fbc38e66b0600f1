/*
 * Runs the screen where the player sets the price and the on/off switch of each item a facility
 * offers. OnInit collects the layout's parts and hides the ones that serve as templates; BuildRows
 * then copies them into one row per known item, filled from the facility's parallel lists, on each
 * show and refresh. Edits stay in the rows until Apply or ApplyToAll gathers them with CollectRows
 * and writes them through ApplyRowsTo. The facility is held as an id, taken from the focused
 * object in BuildRows, and looked up again when needed.
 */
#include "game/screens/GuiGoods.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiGoodsEntry.h"
#include "game/screens/GuiLevelSteps.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiRowTemplates.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{
// A part of the layout, never made up: a missing one is reported and fails the screen.
template <class T> T* GoodsPart(GuiGoods* screen, const wchar_t* name, gui::GuiTypeId type)
{
    auto* part = dynamic_cast<T*>(screen->FindChild(name, type, false, false));
    if (!part)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", screen->layerName,
                         std::wstring(name));
    }
    return part;
}

// Templates serve only to be copied, so they are hidden in place; CreateRow makes the copies
// visible again.
template <class T> T* GoodsTemplate(GuiGoods* screen, const wchar_t* name, gui::GuiTypeId type)
{
    T* part = GoodsPart<T>(screen, name, type);
    if (part)
    {
        part->SetVisible(false);
    }
    return part;
}

// Fits the signature of showMessage, so ApplyToAll can ask through a replaceable function and not
// call the manager itself.
int GoodsShowThroughGui(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                        std::int32_t kind3)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, {}, {}, {}, L"messagebox");
}

std::wstring GoodsText(const wchar_t* folder, const std::wstring& label)
{
    if (!SingletonExists<LanguageImpl>())
    {
        return label;
    }
    LanguageImpl* language = LANGUAGE();
    // The lookup works on the selected folder, so it is selected before every GetText: item names
    // come from "item", tooltips from "goods".
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}

template <class T> T* GoodsCopy(const T* source)
{
    return source ? source->Clone() : nullptr;
}

// Overload resolution prefers this plain function to the template above, so pictures go through
// gui::ClonePicture and the other kinds through Clone().
gui::Picture* GoodsCopy(const gui::Picture* source)
{
    return source ? gui::ClonePicture(*source) : nullptr;
}
} // namespace

bool FindGoodsItemType(const std::string& type, GuiGoodsItemType& out)
{
    return ScreensHooks::Ask(&ScreensHooks::findGoodsItemType, false, type, out);
}

GuiGoods::GuiGoods() : GuiScreen(L"goods"), showMessage(&GoodsShowThroughGui) {}

GuiGoods::~GuiGoods()
{
    DeleteRows();
}

void GuiGoods::Unload()
{
    // Rows go first, while m_settings is still set: after ForgetLayout, DeleteRows would delete
    // them one by one behind the list's back.
    DeleteRows();
    ForgetLayout();
    m_facilityId = 0;
    GuiScreen::Unload();
}

void GuiGoods::ForgetLayout()
{
    // Only the pointers are dropped; the parts aren't deleted here. OnInit calls this before
    // searching, so a failed earlier attempt leaves no stale pointers.
    m_cancel = m_applyAll = m_ok = nullptr;
    m_caption = nullptr;
    m_settings = nullptr;
    m_back = m_pricePicture = m_costsPicture = nullptr;
    m_increase = m_decrease = m_disable = m_enable = nullptr;
    m_priceText = m_costsText = m_nameText = nullptr;
    m_bar = nullptr;
}

bool GuiGoods::OnInit()
{
    if (loaded)
    {
        return true;
    }
    ForgetLayout();
    m_cancel = GoodsPart<gui::Button>(this, L"cancel", gui::GuiTypeButton);
    // Each search runs only if the one before succeeded, so the check of m_ok covers all three
    // buttons and only the first missing one is logged.
    m_applyAll = m_cancel ? GoodsPart<gui::Button>(this, L"applyall", gui::GuiTypeButton) : nullptr;
    m_ok = m_applyAll ? GoodsPart<gui::Button>(this, L"ok", gui::GuiTypeButton) : nullptr;
    if (!m_ok)
    {
        return false;
    }
    gui::AddStandardButtonControllers(m_cancel);
    m_cancel->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::Hide));
    gui::AddStandardButtonControllers(m_applyAll);
    m_applyAll->AddEventHandler(gui::GuiEventClicked,
                                NewCallback<MethodCallback<GuiGoods, void>>(this, &GuiGoods::ApplyToAll));
    gui::AddStandardButtonControllers(m_ok);
    m_ok->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiGoods, void>>(this, &GuiGoods::Apply));
    m_caption = GoodsPart<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    if (!m_caption)
    {
        return false;
    }

    m_back = GoodsTemplate<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    m_increase = GoodsTemplate<gui::Button>(this, L"increase", gui::GuiTypeButton);
    m_decrease = GoodsTemplate<gui::Button>(this, L"decrease", gui::GuiTypeButton);
    m_disable = GoodsTemplate<gui::Button>(this, L"disable", gui::GuiTypeButton);
    m_enable = GoodsTemplate<gui::Button>(this, L"enable", gui::GuiTypeButton);
    m_priceText = GoodsTemplate<gui::Text>(this, L"value2", gui::GuiTypeText);
    m_costsText = GoodsTemplate<gui::Text>(this, L"value1", gui::GuiTypeText);
    m_nameText = GoodsTemplate<gui::Text>(this, L"text1", gui::GuiTypeText);
    m_pricePicture = GoodsTemplate<gui::Picture>(this, L"price", gui::GuiTypePicture);
    m_costsPicture = GoodsTemplate<gui::Picture>(this, L"costs", gui::GuiTypePicture);
    // These two go into the bar below and aren't copied singly, so they are looked up without
    // being hidden.
    auto* empty = GoodsPart<gui::Picture>(this, L"attractivenessempty", gui::GuiTypePicture);
    auto* full = GoodsPart<gui::Picture>(this, L"attractivenessfull", gui::GuiTypePicture);
    // All twelve parts are searched before this check, so one failed load logs every missing one.
    // CreateRow relies on it and uses its copies without testing for null.
    if (!m_back || !m_increase || !m_decrease || !m_disable || !m_enable || !m_priceText || !m_costsText ||
        !m_nameText || !m_pricePicture || !m_costsPicture || !empty || !full)
    {
        return false;
    }
    m_bar = GuiCreateLifeBarFrom(empty, this, full, 0, gui::LifeBar::kFromLeft);
    if (!m_bar)
    {
        return false;
    }
    m_bar->SetVisible(false);

    m_settings = GoodsPart<gui::ScrollableContainer>(this, L"settings", gui::GuiTypeScrollableContainer);
    if (!m_settings || !GuiAttachScrollBar(m_settings, this, L"goodsscroll_top", L"goodsscroll_bottom",
                                           L"goodsscroll_back", L"goodsscroll_thumb", true))
    {
        return false;
    }
    if (!GuiSetupRowGrid(m_settings, m_back))
    {
        return false;
    }
    Update();
    return true;
}

void GuiGoods::OnShow()
{
    if (!loaded)
    {
        return;
    }
    BuildRows();
    Container::Show();
}

void GuiGoods::OnHide()
{
    if (!loaded)
    {
        return;
    }
    // Edits not applied are lost here, and with the id at 0 FindFacility has nothing to return
    // until the next BuildRows.
    DeleteRows();
    m_facilityId = 0;
    Container::Hide();
}

void GuiGoods::Refresh()
{
    if (loaded)
    {
        // Rebuilding reads the lists again, so prices and switches not yet applied are lost.
        BuildRows();
    }
}

GameObjectPtr GuiGoods::FindFacility() const
{
    // Id 0 stands for no facility. Callers must test the result, as the object can be gone since
    // the rows were built.
    if (m_facilityId == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(m_facilityId);
}

void GuiGoods::DeleteRows()
{
    // The rows are the list's only items (the bar stays); each one takes its listener along.
    if (m_settings)
    {
        // The list deletes the rows it holds; m_rows has only borrowed pointers to them and is
        // emptied afterwards in either case.
        m_settings->DeleteItems();
        m_settings->ResetGrid();
    }
    else
    {
        for (GuiGoodsEntry* row : m_rows)
        {
            delete row;
        }
    }
    m_rows.clear();
}

void GuiGoods::BuildRows()
{
    // The old rows go before any check, so a focused object without an item list leaves the screen
    // empty and not with the rows of the last facility.
    DeleteRows();
    m_facilityId = GetCommandFocusedObjectId();
    const GameObjectPtr facility = FindFacility();
    if (!facility || !facility->HasStringList(PROVIDEITEMLIST))
    {
        return;
    }
    m_settings->ScrollToTop();
    const std::vector<std::string>& items = *facility->StringListAt(PROVIDEITEMLIST);
    const auto* open = FindValue<VariableMap::BoolList>(*facility, PROVIDEITEMOPENLIST);
    const auto* fees = FindValue<VariableMap::LongList>(*facility, PROVIDEITEMFEELIST);
    // Entry i of all three lists belongs to the same item. If the lengths differ the pairing is
    // lost, so no row is built at all.
    if (!open || !fees || open->size() != items.size() || fees->size() != items.size())
    {
        m_settings->ChildrenChanged();
        return;
    }
    const float* attractiveness = FindValue<VariableMap::Float>(*facility, ATTRACTIVENESS);
    const float facilityLevel = attractiveness ? *attractiveness : 0.0f;
    const auto parkLevel = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        GuiGoodsItemType type;
        if (!FindGoodsItemType(items[i], type))
        {
            // An unknown item gets no row, but i still counts it, so later rows keep their index
            // in the facility's list.
            continue;
        }
        const std::wstring name = GoodsText(L"item", type.path);
        // Reaching either level is enough: an item at 3 is enabled with the facility at 2.5 and
        // the park at 3, and disabled with the park at 2.
        const bool enabled = !(type.attractiveness > facilityLevel && type.attractiveness > parkLevel);
        CreateRow(i, name, type.maintenance, (*fees)[i], (*open)[i], type.maxFee, type.attractiveness, i % 2 == 1,
                  enabled);
    }
    // Needs all rows in place, since it counts the ones switched on at each level.
    UpdateAvailability();
    m_settings->ChildrenChanged();
}

GuiGoods::GuiGoodsEntry* GuiGoods::CreateRow(std::size_t index, const std::wstring& name, std::int32_t costs,
                                             std::int32_t price, bool on, std::int32_t maxFee, float attractiveness,
                                             bool odd, bool enabled)
{
    // The row becomes an item of m_settings in the next call and is freed through it; m_rows only
    // refers to it.
    auto* row = new GuiGoodsEntry(this, index, costs, maxFee, attractiveness);
    GuiAddTemplateRow(m_settings, m_back, odd, row);
    row->nameText = GoodsCopy(m_nameText);
    row->costsText = GoodsCopy(m_costsText);
    row->priceText = GoodsCopy(m_priceText);
    row->pricePicture = GoodsCopy(m_pricePicture);
    row->costsPicture = GoodsCopy(m_costsPicture);
    row->attractivenessBar = GoodsCopy(m_bar);
    row->increase = GoodsCopy(m_increase);
    row->decrease = GoodsCopy(m_decrease);
    row->disable = GoodsCopy(m_disable);
    row->enable = GoodsCopy(m_enable);
    const std::pair<gui::Component*, const gui::Component*> parts[] = {
        {row->nameText, m_nameText},         {row->costsText, m_costsText},
        {row->priceText, m_priceText},       {row->pricePicture, m_pricePicture},
        {row->costsPicture, m_costsPicture}, {row->attractivenessBar, m_bar},
        {row->increase, m_increase},         {row->decrease, m_decrease},
        {row->disable, m_disable},           {row->enable, m_enable}};
    for (const auto& [copy, templ] : parts)
    {
        GuiPlaceInRow(row, copy, templ, m_back);
        // The templates are hidden, so each copy is shown explicitly once it has its place.
        copy->SetVisible(true);
    }
    row->pricePicture->SetToolTip(GoodsText(L"goods", L"price"));
    row->costsPicture->SetToolTip(GoodsText(L"goods", L"costs"));

    using Row = GuiGoodsEntry;
    const auto bind = [row](gui::Button* button, gui::GuiEventId event, void (Row::*method)())
    { button->AddEventHandler(event, NewCallback<MethodCallback<Row, void>>(row, method)); };
    bind(row->increase, gui::GuiEventMousePressL, &Row::StartIncrease);
    bind(row->decrease, gui::GuiEventMousePressL, &Row::StartDecrease);
    // The release reaches the pressed button wherever it happens: a hold never outlives it.
    for (gui::Button* button : {row->increase, row->decrease})
    {
        bind(button, gui::GuiEventMouseReleaseL, &Row::StopRepeat);
        bind(button, gui::GuiEventMouseLeave, &Row::StopRepeat);
    }
    bind(row->enable, gui::GuiEventClicked, &Row::Toggle);
    bind(row->disable, gui::GuiEventClicked, &Row::Toggle);
    for (gui::Button* button : {row->increase, row->decrease, row->enable, row->disable})
    {
        gui::AddStandardButtonControllers(button);
    }
    row->Subscribe();

    row->nameText->SetText(name, true);
    row->costsText->SetText(L"+" + std::to_wstring(costs), true);
    row->SetPrice(price);
    // A negative maxFee means no limit. With a maxFee of 5 a stored price of 8 shows as 5, and the
    // facility keeps 8 until the rows are applied.
    if (maxFee >= 0 && maxFee < price)
    {
        row->SetPrice(maxFee);
    }
    // Attractiveness 5 fills the bar: 2.5 gives 0.5, and 7 is held at 1.
    row->attractivenessBar->SetFillFraction(std::clamp(attractiveness * 0.2f, 0.0f, 1.0f));
    row->SetOn(on);
    row->SetSwitchEnabled(enabled);
    m_rows.push_back(row);
    return row;
}

// Only ever enables a switch: one that CreateRow left disabled stays so unless the walk meets a
// step with an item that is on and the facility or the park reaches the row's level.
void GuiGoods::UpdateAvailability()
{
    const GameObjectPtr facility = FindFacility();
    const float* attractiveness = facility ? FindValue<VariableMap::Float>(*facility, ATTRACTIVENESS) : nullptr;
    const float facilityLevel = attractiveness ? *attractiveness : 0.0f;
    const auto parkLevel = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
    std::map<float, std::int32_t> onCount;
    for (const GuiGoodsEntry* row : m_rows)
    {
        // Adding 0 for a row that is off still creates its level, so onCount has an entry for
        // every row and the decrement below inserts nothing during the walk.
        onCount[row->GetAttractiveness()] += row->IsOn() ? 1 : 0;
    }
    for (GuiGoodsEntry* row : m_rows)
    {
        const float level = row->GetAttractiveness();
        ForEachWholeStepBelow(onCount, level,
                              [&](float, std::int32_t on)
                              {
                                  if (on > 0)
                                  {
                                      if (facilityLevel >= level || parkLevel >= level)
                                      {
                                          row->SetSwitchEnabled(true);
                                          return true;
                                      }
                                      return false;
                                  }
                                  // Reached through nothing that is on: rows above count it as off.
                                  if (row->IsOn())
                                  {
                                      --onCount[level];
                                  }
                                  return true;
                              });
    }
}

// Both lists follow row order, so entry i of each belongs to the same row. False means there are
// no rows, which callers take as nothing to apply.
bool GuiGoods::CollectRows(std::vector<std::int32_t>& prices, std::vector<bool>& on) const
{
    prices.clear();
    on.clear();
    for (const GuiGoodsEntry* row : m_rows)
    {
        prices.push_back(row->GetPrice());
        on.push_back(row->IsOn());
    }
    return !m_rows.empty();
}

bool GuiGoods::ApplyRowsTo(const GameObjectPtr& object, const std::vector<std::int32_t>& prices,
                           const std::vector<bool>& on)
{
    if (!object || !object->HasStringList(PROVIDEITEMLIST))
    {
        return false;
    }
    const std::size_t count = object->StringListAt(PROVIDEITEMLIST)->size();
    auto* open = FindValue<VariableMap::BoolList>(*object, PROVIDEITEMOPENLIST);
    auto* fees = FindValue<VariableMap::LongList>(*object, PROVIDEITEMFEELIST);
    // Every length is checked before the first write, so an object takes all the rows or none.
    // Four prices for an object with three items are refused.
    if (!open || !fees || open->size() != count || fees->size() != count || prices.size() != count ||
        on.size() != count)
    {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        (*fees)[i] = prices[i];
        (*open)[i] = on[i];
    }
    // The loop wrote straight into the object's lists, so the changes are reported separately,
    // after both lists are complete.
    object->SetChanged<VariableMap::LongList>(PROVIDEITEMFEELIST);
    object->SetChanged<VariableMap::BoolList>(PROVIDEITEMOPENLIST);
    CommandClearBlog(object);
    return true;
}

void GuiGoods::Apply()
{
    if (!loaded)
    {
        return;
    }
    const GameObjectPtr facility = FindFacility();
    if (!facility)
    {
        return;
    }
    std::vector<std::int32_t> prices;
    std::vector<bool> on;
    if (!CollectRows(prices, on))
    {
        return;
    }
    ApplyRowsTo(facility, prices, on);
    Hide();
}

void GuiGoods::ApplyToAll()
{
    if (!loaded || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    const GameObjectPtr facility = FindFacility();
    if (!facility)
    {
        return;
    }
    // An empty showMessage counts as a refusal. The rows are read only after the player agrees,
    // and the screen stays open afterwards, unlike with Apply.
    if (!showMessage || showMessage(L"captiongoodsapplyall", L"textgoodsapplyall", gui::kMessageBoxOk,
                                    gui::kMessageBoxNoButton, gui::kMessageBoxCancel) != gui::kMessageBoxOk)
    {
        return;
    }
    std::vector<std::int32_t> prices;
    std::vector<bool> on;
    if (!CollectRows(prices, on))
    {
        return;
    }
    const std::string* kindValue = FindValue<VariableMap::String>(*facility, KIND);
    const std::string kind = kindValue ? *kindValue : std::string();
    // Matches first: clearing a guest book may reach into the folder's index.
    std::vector<GameObjectPtr> matches;
    for (const auto& [id, candidate] : GAMEOBJECTMANAGER()->GetFolderObjects(facility->GetFolder()))
    {
        if (!candidate)
        {
            continue;
        }
        // The kind decides if the facility has one, and candidates without a kind are then passed
        // over. Only a facility without a kind is matched by name.
        if (!kind.empty())
        {
            const std::string* other = FindValue<VariableMap::String>(*candidate, KIND);
            if (other && *other == kind)
            {
                matches.push_back(candidate);
            }
        }
        else if (candidate->GetName() == facility->GetName())
        {
            matches.push_back(candidate);
        }
    }
    for (const GameObjectPtr& match : matches)
    {
        // A match with a different number of items is left as it was, and the loop goes on to the
        // next.
        ApplyRowsTo(match, prices, on);
    }
}

GuiGoods* GUIGOODS()
{
    return GuiGoods::Access();
}
