// The variant grid of the build option detail panel: one pooled button per variant of the shown
// item, with its icon (or animated icon), selection overlay, caption and attractiveness bar.
#include "base/gui/components/Container.h"
#include "base/gui/controls/Button.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/utils/Callback.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiBuildoptionsItemRecord.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiIcons.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// Hands the whole texture to the picture; nothing without one.
void UseWholeTexture(gui::Picture* picture, gui::GuiTexture* texture)
{
    if (texture)
    {
        picture->SetTexture(texture, 1.0f, 1.0f);
    }
}

// A pooled part taken again: free of its last user's parent and animation.
void Detach(gui::Component* part)
{
    part->parent = nullptr;
    // Keeps a container that deletes its children from deleting a part that belongs to a pool.
    part->ownedByParent = false;
    part->ResetControllers();
}
} // namespace

// Turns the provider's records into pooled buttons, sorts them and passes them to
// LayoutVariantGrid. The layout also runs with an empty list, which is how the previous grid is
// cleared when the item has no variants to show.
void GuiBuildoptionsSub::BuildVariantList()
{
    if (!loaded)
    {
        return;
    }
    std::vector<GuiBuildItem*> variants;
    if (m_shownItem && GuiBuildoptions::FolderShowsVariants(m_shownItem->folder))
    {
        std::vector<GuiBuildoptionsItemRecord> records;
        std::set<std::wstring> categories;
        m_provider.CollectItems(records, categories, std::string(), std::vector<std::string>());
        // Without the highlight the list stays empty and the call below merely clears the grid.
        if (m_shownItem->IsHighlighted())
        {
            variants.reserve(records.size());
            for (const GuiBuildoptionsItemRecord& record : records)
            {
                GuiBuildItem* button = m_buttonPool.Get();
                // The button may still hold the data of an earlier variant, so it is reset before
                // the new record is written into it.
                button->Reset();
                button->objectName = record.objectName;
                button->name = record.objectName;
                button->folder = record.folder;
                button->alternativeIcon = record.path;
                // When the record has no icon name, iconPath is not set here, and
                // LayoutVariantGrid uses alternativeIcon wherever iconPath is empty.
                if (!record.iconName.empty())
                {
                    button->iconPath = record.iconName;
                }
                button->buildIndex = static_cast<std::int32_t>(record.buildIndex);
                button->objectId = static_cast<std::uint32_t>(record.objectId);
                button->attractiveness = record.attractiveness;
                button->selectable = !record.locked;
                button->hasVariants = false;
                variants.push_back(button);
            }
            // The position in the sorted list decides the cell. std::sort does not keep the order
            // of elements that compare equal.
            std::sort(variants.begin(), variants.end(),
                      [](const GuiBuildItem* a, const GuiBuildItem* b) { return CompareBuildIndex(a, b); });
        }
    }
    LayoutVariantGrid(variants);
    // Counts all the variants found, including those that did not fit into the grid's rows.
    m_variantCount = static_cast<std::int32_t>(variants.size());
}

// Empties the grid and makes the pooled parts available again. BuildVariantList has already taken
// its buttons by then, so rewinding the button pool takes effect for the next build, while
// pictures, animations and texts are taken afresh by the layout that follows.
void GuiBuildoptionsSub::ResetVariantGrid()
{
    if (m_variantContainer)
    {
        m_variantContainer->DeleteChildren();
    }
    // The lowest value the content top can have. LayoutVariantGrid raises it for each row it
    // fills, and ShowIndications places its container at the result.
    m_contentTop = m_captionBackground ? m_captionBackground->relY : 0.0f;
    m_picturePool.Rewind();
    m_animationPool.Rewind();
    m_textPool.Rewind();
    m_buttonPool.Rewind();
    m_buttonPool.ForEach(
        [](GuiBuildItem& button)
        {
            // The children belong to the pools or to m_barCopies, so they are only unlinked, not
            // deleted. Their parent pointers go first, since the list that leads to them is
            // cleared next.
            for (gui::Component* child : button.children)
            {
                child->parent = nullptr;
            }
            button.children.clear();
        });
}

// Fills the grid row by row from the sorted list, then adds the background strips in a second
// pass. Each button receives its icon or animation, overlay, rectangle, bar and caption in that
// order, because later parts copy the rectangle set before them.
void GuiBuildoptionsSub::LayoutVariantGrid(const std::vector<GuiBuildItem*>& variants)
{
    ResetVariantGrid();
    if (m_variantColumns < 1 || m_variantRows < 1)
    {
        // The old grid is already gone at this point, so a layout without cells leaves the
        // container empty.
        return;
    }
    const std::wstring iconBase = GuiIconFolder();
    std::vector<std::int32_t> stripRows;
    for (std::size_t d = 0; d < variants.size(); ++d)
    {
        GuiBuildItem* button = variants[d];
        if (!button)
        {
            // The index still advances, so a null entry leaves its cell free and does not shift
            // the variants after it.
            continue;
        }
        // With 4 columns, index 6 lands in column 2 of row 1.
        const std::int32_t column = static_cast<std::int32_t>(d % static_cast<std::size_t>(m_variantColumns));
        const std::int32_t row = static_cast<std::int32_t>(d / static_cast<std::size_t>(m_variantColumns));
        if (row >= m_variantRows)
        {
            // Rows only grow with the index, so nothing after this variant could fit either.
            break;
        }
        const std::wstring iconPath =
            iconBase + (button->iconPath.empty() ? button->alternativeIcon : button->iconPath);
        // Numbered textures for the object's name make the icon an animation; otherwise a single
        // picture is used.
        const bool animated = gui::NumberedTextureExists(iconPath, button->objectName);
        gui::Text* caption = m_textPool.Get();
        gui::Picture* icon = m_picturePool.Get();
        gui::Picture* selection = m_picturePool.Get();
        gui::Animation* animation = animated ? m_animationPool.Get() : nullptr;
        Detach(icon);
        Detach(selection);
        Detach(caption);
        icon->SetAlphaSensitive(false);
        selection->SetAlphaSensitive(false);

        if (animation)
        {
            // The still picture serves only as the background here; the frames go into the
            // button's picture slot.
            UseWholeTexture(icon, m_fallbackTexture);
            button->SetBackground(icon);
            Detach(animation);
            animation->LoadFrames(button->objectName, iconPath);
            button->SetPicture(animation);
        }
        else
        {
            // The object's own name and folder are the defaults. An icon path overrides them with
            // the parts it is split into.
            std::wstring name = button->objectName;
            std::wstring folder = button->folder;
            if (!button->iconPath.empty())
            {
                SplitFilePath(name, button->iconPath, folder, true);
            }
            if (!GuiCreateIconPicture(icon, name, folder, nullptr, nullptr, L"icon"))
            {
                UseWholeTexture(icon, m_fallbackTexture);
            }
            icon->SetVisible(true);
            button->SetBackground(icon);
            // Clears the slot that the other branch fills with an animation, as this button may
            // have shown one in an earlier use.
            button->SetPicture(nullptr);
        }

        UseWholeTexture(selection, m_selectionTexture);
        selection->SetVisible(false);
        button->overlay = selection;
        button->AddChild(selection, true, true);
        // Relative to the button, so the overlay covers it whatever rectangle it gets below.
        selection->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);

        // The layout names its cells by column first, then row: "selecteditem_2_1" is the third
        // cell of the second row.
        if (gui::Component* cell = FindChild(L"selecteditem_" + std::to_wstring(column) + L"_" + std::to_wstring(row),
                                             gui::GuiTypePicture, true, true))
        {
            button->SetRectFrom(cell, true);
        }
        // Has to follow the button's own placement, whose rectangle is copied here.
        icon->SetRectFrom(button, true);
        if (animation)
        {
            animation->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
        }

        float attractiveness = 0.0f;
        gui::Picture* barBackground = m_barBackgrounds[column][row];
        gui::LifeBar* bar = m_bars[column][row];
        // The bar needs both a value from the variant and the two template parts in the layout for
        // this cell.
        if (button->GetAttractiveness(attractiveness) && barBackground && bar)
        {
            // The copies are kept per pooled button and made once, so building the grid again does
            // not clone them again.
            BarCopies& copies = m_barCopies[button];
            if (!copies.background)
            {
                copies.background.reset(gui::ClonePicture(*barBackground));
                copies.background->ownedByParent = false;
                copies.bar.reset(bar->Clone());
                copies.bar->ownedByParent = false;
            }
            // Taken anew each time, because the same button may sit in another cell than when its
            // copies were made.
            copies.background->SetRectFrom(barBackground, true);
            copies.bar->SetRectFrom(bar, true);
            copies.background->SetVisible(true);
            copies.bar->SetVisible(true);
            // The button gets plain pointers; m_barCopies remains the owner.
            button->attractivenessBackground = copies.background.get();
            button->attractivenessBar = copies.bar.get();
            button->UpdateAttractivenessBar();
            button->AddChild(copies.background.get(), true, false);
            button->AddChild(copies.bar.get(), true, false);
        }
        else
        {
            // Otherwise a reused button could still point at the bar of the variant it showed
            // before.
            button->attractivenessBackground = nullptr;
            button->attractivenessBar = nullptr;
        }

        m_variantContainer->AddChild(button, true, false);

        // Done once per row, at its first cell. With a row spacing of 60, row 1 raises the content
        // top to 120 unless it is already lower down the panel.
        if (column == 0)
        {
            stripRows.push_back(row);
            m_contentTop = std::max(m_contentTop, static_cast<float>(row + 1) * m_rowSpacing);
        }

        caption->SetText(std::wstring(), true);
        caption->SetColor(0.0f, 0.0f, 0.0f, 1.0f, true);
        button->SetTextComponent(caption);
        gui::WaitForGuiRenderThread();
        caption->SetAlignmentFlags(gui::kAlignCenter | gui::kAlignBottom);
        caption->SetRectFrom(button, true);
        caption->SetVisible(!animated);

        // A pooled button that still has its controllers must not receive a second set.
        if (button->controllers.empty())
        {
            button->Setup(m_shownItem, 0, itemsResizeOver, itemsResizePressed, itemsResizeTime, itemsShowing);
        }
        // The handlers stay with the pooled button: attached on its first use only.
        if (button->CountEventHandlers() < 2)
        {
            using Handler = MethodCallback1Param<GuiBuildoptionsSub, void, gui::Component*>;
            // The callbacks hold a pointer to this panel, so the buttons must not raise events
            // once it is gone.
            button->AddEventHandlerWithSender(gui::GuiEventClicked,
                                              NewCallback<Handler>(this, &GuiBuildoptionsSub::OnVariantClicked));
            button->AddEventHandlerWithSender(gui::GuiEventMouseLeave,
                                              NewCallback<Handler>(this, &GuiBuildoptionsSub::OnVariantLeave));
            button->AddEventHandlerWithSender(gui::GuiEventMouseEnter,
                                              NewCallback<Handler>(this, &GuiBuildoptionsSub::OnVariantEnter));
        }
    }
    // The strips go behind every button: a container draws its last children first, and a strip
    // added between the buttons of its row covered all but the first. One copy per row is made on
    // its first need and reused: every copy takes a texel rectangle the GUI never gives back.
    for (const std::int32_t row : stripRows)
    {
        // A layout without a strip for this row gets none; the grid goes on.
        auto* strip = dynamic_cast<gui::Picture*>(
            FindChild(L"buildoptionssubback_0_" + std::to_wstring(row), gui::GuiTypePicture, false, false));
        if (!strip)
        {
            continue;
        }
        if (m_stripCopies.size() <= static_cast<std::size_t>(row))
        {
            // Indexed by row, with null for rows that have had no strip yet. Growing moves only
            // the owning pointers, so the pictures stay where they are, but a reference into the
            // vector must be taken afterwards.
            m_stripCopies.resize(static_cast<std::size_t>(row) + 1);
        }
        std::unique_ptr<gui::Picture>& copy = m_stripCopies[static_cast<std::size_t>(row)];
        if (!copy)
        {
            copy.reset(gui::ClonePicture(*strip));
            copy->ownedByParent = false;
        }
        copy->SetVisible(true);
        m_variantContainer->AddChild(copy.get(), true, false);
        copy->SetRectFrom(strip, true);
    }
    m_variantContainer->SetTextColors(textColor, textShadowColor);
}

void GuiBuildoptionsSub::OnVariantClicked(gui::Component* sender)
{
    // The sender must be a button, and the singleton is checked first so that it is accessed only
    // while it exists.
    if (dynamic_cast<gui::Button*>(sender) && SingletonExists<GuiBuildoptions>())
    {
        GUIBUILDOPTIONS()->SelectItem(sender);
    }
}

void GuiBuildoptionsSub::OnVariantEnter(gui::Component* sender)
{
    if (auto* variant = dynamic_cast<GuiBuildItem*>(sender))
    {
        // The hovered variant is stored before the refresh, so that UpdateDetails runs with the
        // new state.
        m_hoveredVariant = variant;
        UpdateDetails();
    }
}

void GuiBuildoptionsSub::OnVariantLeave(gui::Component* sender)
{
    auto* variant = dynamic_cast<GuiBuildItem*>(sender);
    // The enter event of the next button may come before the leave event of the last. If B is
    // entered first, leaving A no longer matches and B stays hovered.
    if (variant && variant == m_hoveredVariant)
    {
        m_hoveredVariant = nullptr;
        UpdateDetails();
    }
}
