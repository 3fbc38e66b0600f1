// The grid of the build options screen: its cell templates read at initialisation, the pooled
// item buttons with their icons, selection frames, captions, row backgrounds and attractiveness
// bars, and the refill from the current provider.
#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

namespace
{
// Column comes before row in the part names: "item", 1, 0 gives "item_1_0".
std::wstring GridCellName(const std::wstring& baseName, std::int32_t column, std::int32_t row)
{
    return baseName + L"_" + std::to_wstring(column) + L"_" + std::to_wstring(row);
}

// Converts before dividing, since an integer division would cut the fraction off: 110 pixels of a
// 100 pixel cell give 1.1, and an offset of -5 pixels gives -0.05.
float GridFraction(std::int32_t pixels, std::int32_t whole)
{
    return whole > 0 ? static_cast<float>(pixels) / static_cast<float>(whole) : 0.0f;
}

// The block counts of a template cell; a cell that is no part of a block counts as one cell.
void GridBlockCounts(const gui::Component& cell, std::int32_t& columns, std::int32_t& rows)
{
    if (!cell.GetVectorIndex(columns, rows))
    {
        columns = 1;
        rows = 1;
    }
}

bool GridDeveloperMode()
{
    Application* application = GetApplication();
    return application && application->IsDeveloperMode();
}
} // namespace

// The cast turns -1 into 4294967295, so indices 7, -1, 3 sort as 3, 7, -1. Equal indices answer
// false both ways, which is what lets the stable sort in Fill keep their order.
bool CompareBuildIndex(const GuiItem* a, const GuiItem* b)
{
    if (!a || !b)
    {
        return false;
    }
    return static_cast<std::uint32_t>(a->buildIndex) < static_cast<std::uint32_t>(b->buildIndex);
}

gui::Component* GuiBuildoptions::FindLayoutPart(const std::wstring& partName, gui::GuiTypeId type, bool warn)
{
    // Callers dynamic_cast the result; the cast passes null through, so their one null check
    // covers a missing part as well as one of another class.
    gui::Component* part = FindChild(partName, type, false, false);
    if (!part && warn)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", name, partName);
    }
    return part;
}

// Measures a block of numbered cells and reduces it to one copy. The pitch is the distance between
// neighbouring cells: relX values of 0.1 and 0.3 give a column pitch of 0.2. It stays 0 when the
// block has a single column or row, or when the neighbour is not found. The caller takes over the
// returned picture and has to parent, hold or delete it.
gui::Picture* GuiBuildoptions::ReadGridTemplate(const std::wstring& baseName, std::int32_t& columns, std::int32_t& rows,
                                                float& columnPitch, float& rowPitch)
{
    columns = 0;
    rows = 0;
    columnPitch = 0.0f;
    rowPitch = 0.0f;
    auto* first = dynamic_cast<gui::Picture*>(FindLayoutPart(GridCellName(baseName, 0, 0), gui::GuiTypePicture, true));
    if (!first)
    {
        return nullptr;
    }
    GridBlockCounts(*first, columns, rows);
    if (columns < 0 || rows < 0)
    {
        return nullptr;
    }
    if (columns >= 2)
    {
        if (gui::Component* next = GuiFindNamedPart(this, GridCellName(baseName, 1, 0)))
        {
            columnPitch = next->relX - first->relX;
        }
    }
    if (rows >= 2)
    {
        if (gui::Component* below = GuiFindNamedPart(this, GridCellName(baseName, 0, 1)))
        {
            rowPitch = below->relY - first->relY;
        }
    }
    // The copy must be made before the loop below, which deletes the cells including the first
    // one, whose position and size are still read here.
    gui::Picture* copy = gui::ClonePicture(*first);
    copy->relX = first->relX;
    copy->relY = first->relY;
    copy->relWidth = first->relWidth;
    copy->relHeight = first->relHeight;
    for (std::int32_t row = 0; row < rows; ++row)
    {
        for (std::int32_t column = 0; column < columns; ++column)
        {
            // A gap in the block does no harm, because deleting null does nothing.
            delete GuiFindNamedPart(this, GridCellName(baseName, column, row));
        }
    }
    return copy;
}

// Reads the layout once and keeps what PlaceItems needs to build the grid. The item cell comes
// first because the selection frame and the detail offset are measured against it. The item cell,
// the selection frame, the scroll container, its scroll bar and the grid set-up are required, and
// a failure in one of them returns false; row backgrounds, attractiveness bars and the detail
// anchor are optional and simply stay absent.
bool GuiBuildoptions::InitGrid()
{
    auto* cell = dynamic_cast<gui::Picture*>(FindLayoutPart(L"item_0_0", gui::GuiTypePicture, true));
    if (!cell)
    {
        return false;
    }
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    GridBlockCounts(*cell, columns, rows);
    if (columns < 0 || rows < 0)
    {
        return false;
    }
    m_columnCount = columns;
    m_rowCount = rows;
    // Kept for PlaceItems, which draws it behind animated icons and in place of an icon that could
    // not be made.
    m_cellTexture = cell->texture;
    m_cellTexelSize = {cell->uvWidth, cell->uvHeight};
    const std::array<std::int32_t, 4> cellPixels{cell->pixelX, cell->pixelY, cell->pixelWidth, cell->pixelHeight};

    auto* selection = dynamic_cast<gui::Picture*>(FindLayoutPart(L"selecteditem_0_0", gui::GuiTypePicture, true));
    if (!selection)
    {
        return false;
    }
    m_selectionTexture = selection->texture;
    m_selectionTexelSize = {selection->uvWidth, selection->uvHeight};
    // The frame's rectangle in the cell: width, height, x, y (a zero-size cell gives zeros).
    m_selectionFrameRect = {GridFraction(selection->pixelWidth, cellPixels[2]),
                            GridFraction(selection->pixelHeight, cellPixels[3]),
                            GridFraction(selection->pixelX - cellPixels[0], cellPixels[2]),
                            GridFraction(selection->pixelY - cellPixels[1], cellPixels[3])};

    std::int32_t templateColumns = 0;
    std::int32_t templateRows = 0;
    float columnPitch = 0.0f;
    // Only the row pitch is kept, as PlaceItems makes one background per row. The template is not
    // added to the screen; it belongs to the unique_ptr and serves only as a source for clones.
    // The template counts are overwritten by the next reads, since the item block alone decides
    // the number of columns.
    m_rowBackTemplate.reset(ReadGridTemplate(L"itemback", templateColumns, templateRows, columnPitch, m_rowPitch));

    float backRowPitch = 0.0f;
    m_barBackTemplate =
        ReadGridTemplate(L"attractivenesslevelback", templateColumns, templateRows, m_barBackPitch[0], backRowPitch);
    m_barBackPitch[1] = backRowPitch;
    if (m_barBackTemplate)
    {
        // The template is a hidden child of the screen, so clones of it have to be made visible.
        m_barBackTemplate->SetVisible(false);
        AddChild(m_barBackTemplate, true, false);
    }

    float barRowPitch = 0.0f;
    gui::Picture* full =
        ReadGridTemplate(L"attractivenesslevel_full", templateColumns, templateRows, m_barPitch[0], barRowPitch);
    m_barPitch[1] = barRowPitch;
    float unusedPitch = 0.0f;
    // The spacing of the empty pictures is ignored; the bars are spaced by the pitch of the full
    // ones.
    gui::Picture* empty =
        ReadGridTemplate(L"attractivenesslevel_empty", templateColumns, templateRows, unusedPitch, unusedPitch);
    // A bar needs both pictures. With only one of them that one is deleted and no bar template is
    // made, so the items are placed without bars.
    if (full && empty)
    {
        // Read before the pictures are handed to the bar's creation, then put back on the finished
        // template, because PlaceItems adds the column and row offsets to this position.
        const float x = empty->relX;
        const float y = empty->relY;
        m_barTemplate = GuiCreateLifeBarFrom(empty, this, full, 0, gui::LifeBar::kFromLeft);
        if (m_barTemplate)
        {
            m_barTemplate->relX = x;
            m_barTemplate->relY = y;
            m_barTemplate->SetVisible(false);
        }
    }
    else
    {
        delete full;
        delete empty;
    }

    m_grid = dynamic_cast<gui::ScrollableContainer*>(FindLayoutPart(L"item", gui::GuiTypeScrollableContainer, true));
    if (!m_grid || !GuiAttachScrollBar(m_grid, this, L"scrollitem_top", L"scrollitem_bottom", L"scrollitem_back",
                                       L"scrollitem_thumb", true))
    {
        return false;
    }
    if (gui::Component* anchor = GuiFindNamedPart(this, L"setposition_buildoptionssub_0_0"))
    {
        // Pixels from the first item cell to the anchor: an anchor at x 300 and a cell at x 100
        // give 200. Without an anchor the offset keeps its value.
        m_detailOffset = {anchor->pixelX - cellPixels[0], anchor->pixelY - cellPixels[1]};
    }
    // The cells go with the grid's set-up: cell is gone afterwards.
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    if (!GuiSetupGridFromTemplates(m_grid, this, L"item", cellWidth, cellHeight))
    {
        return false;
    }
    if (m_grid->verticalBar)
    {
        m_scrollBarStart = {m_grid->verticalBar->relX, m_grid->verticalBar->relY};
    }
    DeleteGridTemplates();
    return true;
}

// Has to run after InitGrid has measured the selection frame and the anchor, which are among the
// parts deleted here. The item block's counts set the range: 4 columns and 3 rows reach from
// selecteditem_0_0 to selecteditem_3_2.
void GuiBuildoptions::DeleteGridTemplates()
{
    for (std::int32_t row = 0; row < m_rowCount; ++row)
    {
        for (std::int32_t column = 0; column < m_columnCount; ++column)
        {
            delete GuiFindNamedPart(this, GridCellName(L"selecteditem", column, row));
            delete GuiFindNamedPart(this, GridCellName(L"setposition_buildoptionssub", column, row));
        }
    }
}

// Empties the grid without destroying the pooled components. The selection and the list of shown
// items are dropped because their pointers refer to items about to be reused. The grid lets go of
// its items before the pools are rewound, so that the next refill does not hand out components
// that are still in the grid.
void GuiBuildoptions::ReleaseItems(bool resetCategory)
{
    if (!loaded)
    {
        return;
    }
    m_selected = nullptr;
    if (m_grid)
    {
        m_grid->DeleteItems();
    }
    m_listed.clear();
    m_itemPool.Rewind();
    m_picturePool.Rewind();
    m_animationPool.Rewind();
    m_textPool.Rewind();
    // The pooled pictures, animations and captions of an item stay in their pools. The item's
    // Reset would remove their controllers with its own, but they leave the item here first: left
    // on them, every refill added a set more to the pooled pictures.
    m_itemPool.ForEach(
        [](GuiBuildItem& item)
        {
            std::vector<gui::Component*> children;
            // The swap empties the item's own list at once, so it no longer names children whose
            // parent link is cut below.
            children.swap(item.children);
            for (gui::Component* child : children)
            {
                child->parent = nullptr;
                child->ResetControllers();
            }
            // The bars were the grid's and went with its items.
            item.attractivenessBar = nullptr;
            item.attractivenessBackground = nullptr;
        });
    if (resetCategory)
    {
        // An empty category makes the next CollectItems call run without a category filter.
        m_currentCategory.clear();
        // The language object may not exist yet or any more, so this is checked before LANGUAGE()
        // is used.
        if (SingletonExists<LanguageImpl>())
        {
            LANGUAGE()->SelectFolder(L"buildoptions");
        }
    }
}

// Turns the provider's records into grid items: release the old grid, collect, copy each record
// into a pooled item, update the category buttons, sort, then place. Sorting has to come before
// placing because an item's cell follows from its position in the list. Pointers to items from an
// earlier fill must not be used afterwards, as the same objects now stand for other records.
void GuiBuildoptions::Fill(bool resetCategory)
{
    if (!loaded)
    {
        return;
    }
    ReleaseItems(resetCategory);
    // Read after the release, so that a reset category lists the whole group at once.
    const std::string category = ToNarrow(m_currentCategory);
    std::vector<GuiBuildoptionsItemRecord> records;
    std::set<std::wstring> present;
    // Inventory mode passes an empty list, so hidden categories hold nothing back there; the other
    // modes ask the game.
    const std::vector<std::string> hidden =
        m_mode == kModeInventory
            ? std::vector<std::string>()
            : ScreensHooks::Ask(&ScreensHooks::getHiddenBuildCategories, std::vector<std::string>());
    m_provider->CollectItems(records, present, category, hidden);

    std::vector<GuiBuildItem*> items;
    items.reserve(records.size());
    for (const GuiBuildoptionsItemRecord& record : records)
    {
        GuiBuildItem* item = m_itemPool.Allocate();
        // A pooled item may still carry the state of its last use, so it is reset before the
        // record's values are written.
        item->Reset();
        item->objectName = record.objectName;
        item->folder = record.folder;
        item->buildIndex = static_cast<std::int32_t>(record.buildIndex);
        item->objectId = static_cast<std::uint32_t>(record.objectId);
        item->attractiveness = record.attractiveness;
        item->alternativeIcon = record.path;
        // FindItemByName compares this name, which is how an item can be found again after a
        // refill has changed the pointers.
        item->name = record.objectName;
        // An empty iconPath is meaningful: PlaceItems then looks for the icon by the record's
        // path, folder and object name.
        if (!record.iconName.empty())
        {
            item->iconPath = record.iconName;
        }
        item->selectable = !record.locked;
        item->hasVariants = record.hasVariants;
        items.push_back(item);
    }
    if (!m_provider->GetCategory().empty())
    {
        ShowCategoryGroup(m_provider->GetCategory(), present);
    }
    // Equal indices keep the provider's order, so the same records always give the same grid.
    std::stable_sort(items.begin(), items.end(),
                     [](const GuiBuildItem* a, const GuiBuildItem* b) { return CompareBuildIndex(a, b); });
    PlaceItems(m_grid, items);
    ScreensHooks::Tell(&ScreensHooks::dropUnfixedBuildObject);
}

// Adds the items to the grid in the given order and dresses each with its icon, selection frame,
// caption and, where it has a value, attractiveness bar. Icons, frames, captions and animations
// come from the pools, while row backgrounds and bars are fresh clones given to the grid. Items
// are expected to come straight from a release and reset, as Fill does it.
void GuiBuildoptions::PlaceItems(gui::ScrollableContainer* grid, const std::vector<GuiBuildItem*>& items)
{
    if (!grid)
    {
        return;
    }
    m_listed.clear();
    grid->SetVisible(true);
    grid->ResetGrid();
    const std::wstring iconFolder = GuiIconFolder();
    const bool developer = GridDeveloperMode();
    // A block without columns still places its items one per row.
    const std::size_t columns = static_cast<std::size_t>(std::max(m_columnCount, 1));
    // The index alone gives the cell: with 4 columns, item 9 stands in column 9 % 4 = 1 and row 9
    // / 4 = 2.
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        GuiBuildItem* item = items[i];
        const std::wstring& iconName = item->iconPath.empty() ? item->alternativeIcon : item->iconPath;
        const bool animated = HasAnimatedIcon(iconFolder + iconName, item->objectName);
        float attractiveness = 0.0f;
        const bool hasAttractiveness = item->GetAttractiveness(attractiveness);
        gui::Text* caption = m_textPool.Allocate();
        gui::Picture* icon = m_picturePool.Allocate();
        gui::Picture* frame = m_picturePool.Allocate();
        gui::Animation* animation = nullptr;

        if (animated)
        {
            // With an animation the icon picture is only the plain cell behind it, and the frames
            // are shown by the item's picture.
            icon->SetTexture(m_cellTexture, m_cellTexelSize[0], m_cellTexelSize[1]);
            item->SetBackground(icon);
            animation = m_animationPool.Allocate();
            animation->LoadFrames(item->objectName, iconFolder + iconName);
            item->SetPicture(animation);
        }
        else
        {
            // The object's own name and folder are the default; an icon path, when set, is split
            // to replace them.
            std::wstring name = item->objectName;
            std::wstring folder = item->folder;
            if (!item->iconPath.empty())
            {
                SplitFilePath(name, item->iconPath, folder, true);
            }
            if (!GuiCreateIconPicture(icon, name, folder, nullptr, nullptr, L"icon"))
            {
                icon->SetTexture(m_cellTexture, m_cellTexelSize[0], m_cellTexelSize[1]);
            }
            item->SetBackground(icon);
            item->BringChildToFront(icon);
            // The pooled item may have shown an animation in an earlier grid, so its picture is
            // cleared.
            item->SetPicture(nullptr);
        }

        // The item joins the grid before the icon and the caption copy its rectangle further down,
        // so that they take the place it has there.
        grid->AddToGrid(item, true, false);
        item->SetColor(0.5f, 0.5f, 0.5f, 0.0f, true);

        // True for the first item of a row only. The background moves down by whole rows: with a
        // template at 0.05 and a pitch of 0.25, row 2 gets 2 * 0.25 + 0.05 = 0.55.
        if (i % columns == 0 && m_rowBackTemplate)
        {
            gui::Picture* back = gui::ClonePicture(*m_rowBackTemplate);
            back->SetVisible(true);
            grid->AddChild(back, true, false);
            back->SetRelRect(m_rowBackTemplate->relX,
                             static_cast<float>(i / columns) * m_rowPitch + m_rowBackTemplate->relY,
                             m_rowBackTemplate->relWidth, m_rowBackTemplate->relHeight, true);
        }

        frame->SetTexture(m_selectionTexture, m_selectionTexelSize[0], m_selectionTexelSize[1]);
        frame->SetVisible(false);
        item->overlay = frame;
        item->AddChild(frame, true, true);
        // The stored rectangle is width, height, x, y, while SetRelRect takes x, y, width, height,
        // hence the indices 2, 3, 0, 1. The values are fractions of the item, so the frame may
        // reach beyond its edges.
        frame->SetRelRect(m_selectionFrameRect[2], m_selectionFrameRect[3], m_selectionFrameRect[0],
                          m_selectionFrameRect[1], true);
        icon->SetRectFrom(item, true);
        icon->SetVisible(true);
        if (animation)
        {
            animation->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
        }
        // The fade-in plays again.
        item->stepDone = false;
        m_listed.push_back(item);

        // The caption may have served another item, so its old controllers and parent go before it
        // is attached.
        caption->ResetControllers();
        caption->parent = nullptr;
        // Only developer mode shows the object name; otherwise the caption is present but empty.
        caption->SetText(developer ? item->objectName : std::wstring(), true);
        caption->SetColor(0.0f, 0.0f, 0.0f, 1.0f, true);
        item->SetTextComponent(caption);
        // Keep this wait ahead of the alignment and rectangle changes, which touch a caption
        // already attached to an item in the grid.
        gui::WaitForGuiRenderThread();
        caption->SetAlignmentFlags(gui::kAlignCenter | gui::kAlignBottom);
        caption->SetRectFrom(item, true);
        caption->SetVisible(!animated);

        if (hasAttractiveness)
        {
            const float column = static_cast<float>(i % columns);
            const float row = static_cast<float>(i / columns);
            if (m_barBackTemplate)
            {
                // Clones go to the grid and leave with its items, which is why ReleaseItems only
                // clears the item's pointers to them.
                gui::Picture* back = gui::ClonePicture(*m_barBackTemplate);
                back->SetVisible(true);
                grid->AddChild(back, true, true);
                back->SetRelRect(column * m_barBackPitch[0] + m_barBackTemplate->relX,
                                 row * m_barBackPitch[1] + m_barBackTemplate->relY, m_barBackTemplate->relWidth,
                                 m_barBackTemplate->relHeight, true);
                item->attractivenessBackground = back;
            }
            if (m_barTemplate)
            {
                gui::LifeBar* bar = m_barTemplate->Clone();
                bar->SetVisible(true);
                grid->AddChild(bar, true, true);
                bar->SetRelPos(column * m_barPitch[0] + m_barTemplate->relX, row * m_barPitch[1] + m_barTemplate->relY,
                               true);
                // Set before the update, which works on the item's own bar.
                item->attractivenessBar = bar;
                item->UpdateAttractivenessBar();
            }
        }

        // Reset has removed the controllers of an item that comes through Fill, so it is set up
        // anew here; an item that still has some does not get a second set.
        if (item->controllers.empty())
        {
            item->Setup(m_selectionText.get(), 0, itemsResizeOver, itemsResizePressed, itemsResizeTime, itemsShowing);
        }
        // The handlers stay with the pooled item: attached on its first use only.
        if (item->CountEventHandlers() <= 1)
        {
            item->AddEventHandlerWithSender(gui::GuiEventClicked,
                                            NewCallback<MethodCallback1Param<GuiBuildoptions, void, gui::Component*>>(
                                                this, &GuiBuildoptions::OnItemClicked));
            item->AddEventHandlerWithSender(gui::GuiEventMouseDoubleClickL,
                                            NewCallback<MethodCallback1Param<GuiBuildoptions, void, gui::Component*>>(
                                                this, &GuiBuildoptions::OnItemDoubleClicked));
            item->AddEventHandlerWithSender(gui::GuiEventMouseEnter,
                                            NewCallback<MethodCallback1Param<GuiBuildoptions, void, gui::Component*>>(
                                                this, &GuiBuildoptions::OnItemMouseEnter));
            item->AddEventHandlerWithSender(gui::GuiEventMouseLeave,
                                            NewCallback<MethodCallback1Param<GuiBuildoptions, void, gui::Component*>>(
                                                this, &GuiBuildoptions::OnItemMouseLeave));
        }
    }
    // Runs after the loop so that it also reaches the row backgrounds and bars added there.
    for (gui::Component* child : grid->children)
    {
        child->SetTextColors(textColor, textShadowColor);
    }
    grid->ChildrenChanged();
    if (m_fullBackground)
    {
        // Read after ChildrenChanged, so that the background follows the scroll bar's state for
        // the new list; a grid without a bar hides it.
        m_fullBackground->SetVisible(grid->verticalBar && grid->verticalBar->visible);
    }
}

// Remembers failed searches as well as successful ones, so a missing animation costs one look at
// the files. Frames added later go unnoticed while the entry exists. The separator keeps pairs
// apart that would otherwise join to the same key, such as "ab" with "c" and "a" with "bc".
bool GuiBuildoptions::HasAnimatedIcon(const std::wstring& folder, const std::wstring& objectName)
{
    const std::wstring key = folder + L"|" + objectName;
    const auto found = m_animatedIcons.find(key);
    if (found != m_animatedIcons.end())
    {
        return found->second;
    }
    const bool exists = gui::NumberedTextureExists(folder, objectName);
    m_animatedIcons.emplace(key, exists);
    return exists;
}

// Searches in display order and returns the first exact match, so of two items with the same name
// the earlier one wins. The pointer is good only until the next release of the grid.
GuiBuildItem* GuiBuildoptions::FindItemByName(const std::wstring& name) const
{
    if (!loaded)
    {
        return nullptr;
    }
    for (GuiBuildItem* item : m_listed)
    {
        if (item->name == name)
        {
            return item;
        }
    }
    return nullptr;
}
