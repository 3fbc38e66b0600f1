/*
 * Shows the selected animal's feats as a grid of tiles, with the name and description of the
 * chosen one. OnInit prepares the grid, its cell size and the description text; each show clears
 * the choice, rebuilds the tiles through CollectFeats and starts a timer that refreshes their
 * bars. A pressed tile calls back into SelectFeat, which moves the highlight and fills the texts.
 * The grid holds the tiles as its items while m_tiles keeps plain pointers to them, so both have
 * to be emptied together.
 */
#include "game/screens/GuiAnimalStatusFeat.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalStatus.h"
#include "game/screens/GuiAnimalStatusFeatEntry.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiSetText.h"

namespace
{
// Five refreshes a second.
constexpr std::uint16_t kFeatUpdateTicks = 10;

// Null when the child is missing and also when it is of another class than T, so one null test
// covers both.
template <class T> T* FeatFind(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, false));
}

} // namespace

GuiAnimalStatusFeat* GUIANIMALSTATUSFEAT()
{
    return GuiAnimalStatusFeat::Access();
}

GuiAnimalStatusFeat::GuiAnimalStatusFeat() : GuiScreen(L"animalstatus_feat")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

GuiAnimalStatusFeat::~GuiAnimalStatusFeat()
{
    m_timer.Stop();
}

void GuiAnimalStatusFeat::Unload()
{
    // Stopped before the tiles are forgotten and the layout goes, so that no tick reaches a
    // deleted tile.
    m_timer.Stop();
    // The tiles are the grid's children and go with the layout.
    m_tiles.clear();
    m_caption = nullptr;
    m_close = nullptr;
    m_exit = nullptr;
    m_grid = nullptr;
    m_descriptionPane = nullptr;
    m_description = nullptr;
    m_featName = nullptr;
    GuiAppContainer::Unload();
}

bool GuiAnimalStatusFeat::OnInit()
{
    // A second call must not bind the buttons or make the description text again.
    if (loaded)
    {
        return true;
    }
    m_caption = FeatFind<gui::Text>(this, L"captionname", gui::GuiTypeText);
    m_featName = FeatFind<gui::Text>(this, L"featname", gui::GuiTypeText);
    if (!m_caption || !m_featName || !FindChild(L"exit", gui::GuiTypeButton, false, false) ||
        !FindChild(L"exitanimalstatus_feat", gui::GuiTypeButton, false, false))
    {
        return false;
    }
    BringChildToFront(m_caption);
    BringChildToFront(m_featName);
    // The two buttons differ: "exit" closes this tab and the whole animal status through OnExit,
    // "exitanimalstatus_feat" hides this tab alone. Escape is tied to the first.
    if (!GuiBindButton(this, L"exit", m_exit,
                       NewCallback<MethodCallback<GuiAnimalStatusFeat, void>>(this, &GuiAnimalStatusFeat::OnExit),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"exitanimalstatus_feat", m_close,
                       NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_exit->AddHotKey(kEscapeKey);
    m_grid = FeatFind<gui::ScrollableContainer>(this, L"feats", gui::GuiTypeScrollableContainer);
    m_descriptionPane = FeatFind<gui::ScrollableContainer>(this, L"description", gui::GuiTypeScrollableContainer);
    // The tests run left to right, so the scroll bar and the cell measuring are reached only with
    // both containers present. The measured cell size is kept for CollectFeats, which sizes every
    // tile with it.
    if (!m_grid || !m_descriptionPane ||
        !GuiAttachScrollBar(m_grid, this, L"scrollitem_top", L"scrollitem_bottom", L"scrollitem_back",
                            L"scrollitem_thumb", true) ||
        !GuiSetupGridFromTemplates(m_grid, this, L"featlistentry", m_cellWidth, m_cellHeight))
    {
        // CollectFeats tests m_grid, so clearing it keeps tiles from being put into a grid without
        // a cell size.
        m_grid = nullptr;
        return false;
    }
    // The layout's position is noted here, once, for FinishShow to restore after each show.
    if (m_grid->verticalBar)
    {
        m_scrollBarPos[0] = m_grid->verticalBar->relX;
        m_scrollBarPos[1] = m_grid->verticalBar->relY;
    }
    if (!GuiAttachScrollBar(m_descriptionPane, this, L"scrolldescription_top", L"scrolldescription_bottom",
                            L"scrolldescription_back", L"scrolldescription_thumb", true))
    {
        return false;
    }
    // The text is made in code as a child of the pane, not taken from the layout; this class keeps
    // a plain pointer and does not delete it.
    m_description = new gui::Text(m_descriptionPane);
    m_description->name = L"descriptiontext";
    ApplyTextStyle(m_description);
    m_description->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    m_description->SetAlignmentFlags(gui::kAlignLeft | gui::kAlignTop | gui::kAlignFit);
    return true;
}

void GuiAnimalStatusFeat::OnShow()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Start(kListenerName, this, &GuiAnimalStatusFeat::UpdateValues, kFeatUpdateTicks, 1);
    // Clearing comes before collecting: it walks the tiles of the last show, which still exist at
    // this point. CollectFeats then replaces them.
    ClearSelection();
    CollectFeats();
    Container::Show();
}

void GuiAnimalStatusFeat::FinishShow()
{
    if (m_grid && m_grid->verticalBar)
    {
        m_grid->verticalBar->SetRelPos(m_scrollBarPos[0], m_scrollBarPos[1], true);
    }
    Container::FinishShow();
}

void GuiAnimalStatusFeat::OnHide()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Stop();
    Container::Hide();
}

void GuiAnimalStatusFeat::OnExit()
{
    if (!loaded)
    {
        return;
    }
    Hide();
    GUIANIMALSTATUS()->Hide();
}

void GuiAnimalStatusFeat::CollectFeats()
{
    // A tile whose animal is gone calls CollectFeats from its UpdateEntry. During a running
    // collection that inner call ends here; otherwise it would delete the very tile the loop below
    // is still working on.
    if (m_collecting || !EnsureLoaded() || !m_grid)
    {
        return;
    }
    m_collecting = true;
    // The pointers are dropped before the grid deletes the tiles, so m_tiles holds no dangling
    // ones.
    m_tiles.clear();
    m_grid->DeleteItems();
    m_grid->ResetGrid();
    const GameObjectPtr animal = GuiAnimalStatus::GetSelectedAnimal();
    if (!animal)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't collect feats from empty animal!");
    }
    else
    {
        std::vector<NeedCode> feats;
        FeatNeedCodes(feats);
        for (const NeedCode need : feats)
        {
            const KeyId key = NeedCodes::GetKey(NeedKey::Need, need);
            // Having the value is what counts, not its size: a feat at 0 gets a tile with an empty
            // bar, a feat the animal lacks gets none.
            if (key == 0 || !animal->HasFloat(key))
            {
                continue;
            }
            auto* tile = new GuiAnimalStatusFeatEntry();
            // Init has to come first, because UpdateEntry and Deselect do nothing on a tile that
            // is not loaded.
            tile->Init(false);
            // The tile's layout is laid out in fractions of one grid cell.
            tile->SetPixelSize(m_cellWidth, m_cellHeight, true);
            m_grid->AddToGrid(tile, false, true);
            // The id and the need must be set before UpdateEntry, which reads both; with the id
            // still 0 it would take the animal for gone.
            tile->SetAnimal(animal->GetId());
            tile->SetNeed(need);
            tile->UpdateEntry();
            m_tiles.push_back(tile);
            tile->SetTextColors(textColor, textShadowColor);
            tile->Deselect();
        }
    }
    m_grid->ChildrenChanged();
    m_collecting = false;
}

void GuiAnimalStatusFeat::ClearSelection()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        // Each reader selects its own folder before GetText, since the tiles switch the same
        // language object to "need".
        language->SelectFolder(L"animalstatus_feat");
        GuiSetTextIfChanged(m_featName, language->GetText(L"noitem").textual);
    }
    GuiSetTextIfChanged(m_description, std::wstring());
    for (GuiAnimalStatusFeatEntry* tile : m_tiles)
    {
        tile->Deselect();
    }
}

void GuiAnimalStatusFeat::SelectFeat(GuiAnimalStatusFeatEntry* tile)
{
    if (!loaded || !tile)
    {
        return;
    }
    // Clearing first takes the highlight off every tile, so at most one is lit; the "noitem" name
    // it sets is replaced below.
    ClearSelection();
    tile->Select();
    SetDescription(tile->GetDescription());
    GuiSetTextIfChanged(m_featName, tile->GetNameEntry().textual);
}

// The rectangle returns to the one OnInit gave it before the new text goes in, and the pane is
// told of the change afterwards. Scrolling to the top on both sides keeps the position of a longer
// text from carrying over to the next one.
void GuiAnimalStatusFeat::SetDescription(const std::wstring& text)
{
    if (!loaded)
    {
        return;
    }
    m_descriptionPane->ScrollToTop();
    m_description->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    GuiSetTextIfChanged(m_description, text);
    m_descriptionPane->ChildrenChanged();
    m_descriptionPane->ScrollToTop();
}

bool GuiAnimalStatusFeat::UpdateValues(const EventData& /*event*/)
{
    const gui::Manager* manager = gui::ExistingGuiManager();
    // Nothing is refreshed while the interface is off or the tab is hidden or on its way out.
    if (!loaded || !manager || !manager->guiEnabled || !visible || hidden || hiding)
    {
        return false;
    }
    for (GuiAnimalStatusFeatEntry* tile : m_tiles)
    {
        // UpdateBar, not UpdateEntry: the latter may collect the feats again, which would empty
        // m_tiles in the middle of this loop.
        tile->UpdateBar();
    }
    return false;
}
