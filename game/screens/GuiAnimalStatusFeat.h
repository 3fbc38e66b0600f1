#pragma once
// The feats tab of the animal status (layer "animalstatus_feat"): a scrolling grid of tiles, one
// per feat the selected animal is trained in, each with its icon and a bar of its training
// value; pressing a tile shows the feat's name and description beside the grid.
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTimerListener.h"

#include <cstdint>
#include <string>
#include <vector>

struct EventData;
class GuiAnimalStatusFeatEntry;

namespace gui
{
class Button;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiAnimalStatusFeat : public GuiScreen<GuiAnimalStatusFeat>
{
public:
    static constexpr const char* kListenerName = "GuiAnimalStatusFeat::UpdateValues";

    GuiAnimalStatusFeat();
    ~GuiAnimalStatusFeat() override;

    // False when a part is missing or the grid cannot be measured from its "featlistentry"
    // template cells.
    bool OnInit() override;
    // Bars refresh five times a second while the tab is shown; every show starts with no tile
    // chosen and the feats collected anew.
    void OnShow() override;
    // The grid's scroll bar goes back to where the layout put it.
    void FinishShow() override;
    void OnHide() override;
    void Unload() override;

    // The tiles for the animal selected in the animal list, in the order of FeatNeedCodes; none
    // without an animal. Loads a deferred layer first.
    void CollectFeats();
    // "noitem" as the feat's name, no description, no highlight.
    void ClearSelection();
    // The tile alone highlighted, with its feat's name and description.
    void SelectFeat(GuiAnimalStatusFeatEntry* tile);
    // The description from its top.
    void SetDescription(const std::wstring& text);
    // The timer listener: every tile's bar while the tab is up. False, so later listeners get
    // the tick too.
    bool UpdateValues(const EventData& event);
    // Closes this tab and the animal status.
    void OnExit();

    const std::vector<GuiAnimalStatusFeatEntry*>& GetTiles() const { return m_tiles; }
    gui::ScrollableContainer* GetGrid() const { return m_grid; }
    gui::Text* GetFeatName() const { return m_featName; }
    gui::Text* GetDescriptionText() const { return m_description; }

private:
    gui::Text* m_caption = nullptr;
    gui::Button* m_close = nullptr;
    gui::Button* m_exit = nullptr;
    gui::ScrollableContainer* m_grid = nullptr;
    std::vector<GuiAnimalStatusFeatEntry*> m_tiles;
    gui::ScrollableContainer* m_descriptionPane = nullptr;
    gui::Text* m_description = nullptr;
    gui::Text* m_featName = nullptr;
    float m_scrollBarPos[2] = {0.0f, 0.0f};
    std::int32_t m_cellWidth = 0;
    std::int32_t m_cellHeight = 0;
    GuiTimerListener m_timer;
    // A tile that finds its animal gone collects again while a collection may be running.
    bool m_collecting = false;
};

GuiAnimalStatusFeat* GUIANIMALSTATUSFEAT();
