#pragma once
// The detail panel of the build options grid: the small box beside the hovered item with the
// object's name, costs, gender, its variants and indication cells. The grid opens it on hover
// (ShowForItem, then Show) and pins it when an item with variants is chosen, so that the mouse can
// move into it; an unpinned panel never takes the mouse. Every opening rebuilds its contents from
// a template object of the item's type, never placed or registered, released at the end of each
// update. Main thread only; a panel whose layout failed does nothing and stays hidden.
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiCustomizeBuildData.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gui
{
class Container;
class GuiTexture;
} // namespace gui

class GameObject;
class GuiItem;

// One cell of the indication grid: a fact's icon (its graphic entry's picture, or an icon file),
// its text as tool tip and an optional value.
struct IndicationRow
{
    std::wstring name;
    std::wstring label;
    std::wstring value;
    bool alternativeIcon = false;
    bool useIconFile = false;
    std::wstring iconSubfolder;

    static IndicationRow Plain(const std::wstring& value, const std::wstring& name, const std::wstring& label,
                               bool alternativeIcon)
    {
        return {name, label, value, alternativeIcon, false, std::wstring()};
    }
    static IndicationRow IconFile(const std::wstring& subfolder, const std::wstring& name, const std::wstring& label,
                                  const std::wstring& value)
    {
        return {name, label, value, false, true, subfolder};
    }
};
// Each group begins on a new line of the grid.
using IndicationGroups = std::vector<std::vector<IndicationRow>>;

// One thing an object offers, summed over the object and its default attachments.
struct OfferRecord
{
    std::wstring name;
    float amount = 0.0f;
    bool showAmount = false;
    std::wstring unit;
};

class GuiBuildoptionsSub : public GuiScreen<GuiBuildoptionsSub>
{
public:
    static constexpr std::size_t kPoolBlock = 50;

    GuiBuildoptionsSub();
    ~GuiBuildoptionsSub() override;

    // Hover states follow the mouse either way; the move counts as taken only while pinned.
    bool MouseMove(std::int32_t x, std::int32_t y, bool handled) override;
    // Unpinned: not taken and not passed on.
    bool MousePressL(std::int32_t x, std::int32_t y, bool handled) override;
    // Back onto the shown grid item keeps the panel; otherwise the grid's pending selection goes
    // and the panel (and an automatically hiding grid the mouse left too) hides.
    void MouseLeave() override;
    // Fails, leaving the panel unloaded, when a child cannot be had or a vector is missing or
    // disagrees with the indication grid. A failed layout stays failed (logged once) until the
    // panel is unloaded: tried again at every hover, each attempt would add its bars as children.
    bool OnInit() override;
    // Nothing while the layout has failed.
    void Show() override;
    void Unload() override;
    void OnShow() override;
    void OnHide() override;
    // The panel shows and hides at once.
    void CreateDefaultControllers() override {}

    // Opens the panel for a grid item at the pixel position: unpinned, the item's folder as the
    // provider's category, the variants and details rebuilt. The caller shows it.
    void ShowForItem(GuiItem* item, std::int32_t x, std::int32_t y);
    // Name, costs and indications of the hovered variant, else of the shown item.
    void UpdateDetails();
    // Both backgrounds, the name, the two unused text pairs, the costs, maintenance and gender.
    void HideDetailChildren();
    // The variant buttons of the shown item (only for a folder and an item that show variants),
    // by build index, laid out in the grid.
    void BuildVariantList();
    // The strips go, the pools rewind and the buttons let go of their parts.
    void ResetVariantGrid();
    void LayoutVariantGrid(const std::vector<GuiBuildItem*>& variants);
    void OnVariantClicked(gui::Component* sender);
    void OnVariantEnter(gui::Component* sender);
    void OnVariantLeave(gui::Component* sender);
    // The cells of the object's rows; false when its builder gave no group (a staff member
    // without a kind).
    bool ShowIndications(const GameObjectPtr& object);
    // Food, herd, abilities and environment of an animal.
    static void AddAnimalRows(GameObject& object, IndicationGroups& groups);
    // A plant's offers, then its environment.
    static void AddPlantRows(GameObject& object, IndicationGroups& groups);
    // The jobs of a staff member's kind; nothing without a kind.
    static void AddStaffRows(GameObject& object, IndicationGroups& groups);
    static void AddOfferRows(GameObject& object, IndicationGroups& groups);
    static void CollectOfferRecords(GameObject& object, std::vector<OfferRecord>& records);
    // Non-zero offers of the object added to the totals by need code (a plant's "toilet" left
    // out).
    static void AddObjectOffers(std::map<int, float>& totals, GameObject& object, bool isPlant);
    // Gender, maintenance and the price, salary or cost per cell; whether anything was shown.
    bool ShowCostRows(const GameObjectPtr& object);

    bool pinned = false;

    GuiItem* GetShownItem() const { return m_shownItem; }
    GuiBuildItem* GetHoveredVariant() const { return m_hoveredVariant; }
    void SetHoveredVariant(GuiBuildItem* variant) { m_hoveredVariant = variant; }
    std::int32_t GetVariantColumns() const { return m_variantColumns; }
    std::int32_t GetVariantRows() const { return m_variantRows; }
    std::int32_t GetIndicationColumns() const { return m_indicationColumns; }
    std::int32_t GetIndicationLines() const { return m_indicationLines; }
    std::int32_t GetVariantCount() const { return m_variantCount; }
    float GetRowSpacing() const { return m_rowSpacing; }
    float GetContentTop() const { return m_contentTop; }
    GuiCustomizeBuildData& GetProvider() { return m_provider; }
    gui::Container* GetVariantContainer() const { return m_variantContainer; }
    gui::Container* GetIndicationContainer() const { return m_indicationContainer; }
    const gui::ObjectPool<GuiBuildItem>& GetButtonPool() const { return m_buttonPool; }
    std::size_t GetBarCopyCount() const { return m_barCopies.size(); }
    std::size_t GetStripCopyCount() const { return m_stripCopies.size(); }
    // The line background, cell and icon copies the indication grid has made so far.
    std::size_t GetIndicationCopyCount() const
    {
        return m_lineCopies.size() + m_cellCopies.size() + m_iconCopies.size();
    }
    gui::Picture* GetFullBackground() const { return m_fullBackground; }
    gui::Picture* GetCaptionBackground() const { return m_captionBackground; }
    gui::Text* GetNameText() const { return m_nameText; }
    gui::Text* GetCostsText() const { return m_costsText; }
    gui::Text* GetMaintenanceText() const { return m_maintenanceText; }
    gui::Picture* GetMalePicture() const { return m_malePicture; }
    gui::Picture* GetFemalePicture() const { return m_femalePicture; }

private:
    // The named child of the type, made empty (with the toolkit's warning) when the layout lacks
    // it.
    gui::Picture* FindPicture(const std::wstring& name);
    gui::Text* FindText(const std::wstring& name);
    bool LoadParts();
    // The pooled buttons let go of their parts and both containers of their cells.
    void ReleaseGridParts();
    bool InitVariantCells();
    bool InitIndicationCells();
    gui::Picture* MakeIndicationIcon(const IndicationRow& row, std::size_t index);
    void ClearTables();

    bool m_layoutFailed = false;
    GuiItem* m_shownItem = nullptr;
    GuiBuildItem* m_hoveredVariant = nullptr;
    GuiCustomizeBuildData m_provider;

    gui::ObjectPool<GuiBuildItem> m_buttonPool{kPoolBlock};
    gui::ObjectPool<gui::Picture> m_picturePool{kPoolBlock};
    gui::ObjectPool<gui::Animation> m_animationPool{kPoolBlock};
    gui::ObjectPool<gui::Text> m_textPool{kPoolBlock};
    // One attractiveness bar and background per pooled button, made on its first need and
    // reused at every opening: the copies leave the buttons at each rewind, and made anew each
    // time they would pile up with every hover.
    struct BarCopies
    {
        std::unique_ptr<gui::Picture> background;
        std::unique_ptr<gui::LifeBar> bar;
    };
    std::unordered_map<const GuiBuildItem*, BarCopies> m_barCopies;
    // The background strip of each variant row, made on its first need and reused.
    std::vector<std::unique_ptr<gui::Picture>> m_stripCopies;

    gui::Picture* m_fullBackground = nullptr;
    gui::Picture* m_captionBackground = nullptr;
    gui::Text* m_nameText = nullptr;
    // Required by the layout, never filled.
    gui::Text* m_unusedTexts[4] = {nullptr, nullptr, nullptr, nullptr};
    gui::Text* m_costsText = nullptr;
    gui::Text* m_maintenanceText = nullptr;
    gui::Picture* m_costsPicture = nullptr;
    gui::Picture* m_maintenancePicture = nullptr;
    gui::Picture* m_malePicture = nullptr;
    gui::Picture* m_femalePicture = nullptr;

    // The variant grid.
    std::int32_t m_variantColumns = -1;
    std::int32_t m_variantRows = -1;
    gui::GuiTexture* m_fallbackTexture = nullptr;
    gui::GuiTexture* m_selectionTexture = nullptr;
    // [column][row]; a cell without a bar template stays null.
    std::vector<std::vector<gui::Picture*>> m_barBackgrounds;
    std::vector<std::vector<gui::LifeBar*>> m_bars;
    float m_rowSpacing = 0.0f;
    float m_contentTop = 0.0f;
    gui::Container* m_variantContainer = nullptr;
    std::int32_t m_variantCount = 0;

    // The indication grid: cells and values by line × columns + column, backgrounds by line.
    gui::Container* m_indicationContainer = nullptr;
    std::int32_t m_indicationColumns = 0;
    std::int32_t m_indicationLines = 0;
    std::vector<gui::Picture*> m_indicationCells;
    std::vector<gui::Text*> m_indicationValues;
    std::vector<gui::Picture*> m_lineBackgrounds;
    // The copies the grid shows of its line backgrounds (by line), cells and icons (by cell), made
    // on their first need and refilled at every opening, as the strips are.
    std::vector<std::unique_ptr<gui::Picture>> m_lineCopies;
    std::vector<std::unique_ptr<gui::Picture>> m_cellCopies;
    std::vector<std::unique_ptr<gui::Picture>> m_iconCopies;
};

GuiBuildoptionsSub* GUIBUILDOPTIONSSUB();
