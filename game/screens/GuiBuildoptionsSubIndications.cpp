// The indication grid of the build option detail panel: the rows of the object's builder laid
// out line by line, each group from a new line.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Container.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/drawing/GuiTexture.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiGraphicPictures.h"
#include "game/screens/GuiIcons.h"

#include <memory>
#include <vector>

namespace
{
// The copy made from the source on its first need, else refilled from it: what a new copy would
// take (name, tool tip, texture, texel rectangle, rectangle, switches), in the records the copy
// already holds. The copy is the panel's, never its container's.
gui::Picture& RefillCopy(std::unique_ptr<gui::Picture>& copy, const gui::Picture& source)
{
    if (!copy)
    {
        copy.reset(gui::ClonePicture(source));
        copy->ownedByParent = false;
        return *copy;
    }
    copy->name = source.name;
    copy->layoutName = source.layoutName;
    copy->SetToolTip(source.GetToolTip());
    copy->texture = source.texture;
    if (source.texelRect)
    {
        copy->SetTexelRect(*source.texelRect);
    }
    else if (copy->texelRect)
    {
        // The whole texture, as no rectangle draws it.
        copy->SetTexelRect({0, 0, source.texture ? static_cast<std::int32_t>(source.texture->GetWidth()) : 0,
                            source.texture ? static_cast<std::int32_t>(source.texture->GetHeight()) : 0});
    }
    copy->SetRectFrom(&source, true);
    copy->alphaSensitive = source.alphaSensitive;
    copy->smoothFiltering = source.smoothFiltering;
    return *copy;
}

// The slot's copy, made on its first need.
std::unique_ptr<gui::Picture>& Slot(std::vector<std::unique_ptr<gui::Picture>>& copies, std::size_t index)
{
    if (copies.size() <= index)
    {
        copies.resize(index + 1);
    }
    return copies[index];
}
} // namespace

// The cell's icon: the row's icon file, or the picture of its name's graphic entry, in the cell's
// own icon copy. Without either the cell shows its background, tool tip and value alone.
gui::Picture* GuiBuildoptionsSub::MakeIndicationIcon(const IndicationRow& row, std::size_t index)
{
    std::unique_ptr<gui::Picture>& copy = Slot(m_iconCopies, index);
    if (!row.useIconFile)
    {
        const gui::Picture* picture = GuiFindGraphicPicture(row.name, row.alternativeIcon);
        return picture ? &RefillCopy(copy, *picture) : nullptr;
    }
    float u = 1.0f;
    float v = 1.0f;
    gui::GuiTexture* texture = GuiLoadIconTexture(row.iconSubfolder, u, row.name, v, L"icon");
    if (!texture)
    {
        return nullptr;
    }
    if (!copy)
    {
        copy = std::make_unique<gui::Picture>();
        copy->ownedByParent = false;
    }
    copy->name.clear();
    copy->layoutName.clear();
    copy->SetTexture(texture, u, v);
    return copy.get();
}

bool GuiBuildoptionsSub::ShowIndications(const GameObjectPtr& object)
{
    if (!m_indicationContainer || m_indicationColumns < 1)
    {
        return false;
    }
    // The values go; the pictures are the panel's copies, refilled below (each picture copied anew
    // took a texel rectangle and a quad record that the GUI's pools never give back).
    m_indicationContainer->DeleteChildren();
    m_indicationContainer->SetRectFrom(this, true);

    IndicationGroups groups;
    if (FlagIsSet(*object, ANIMAL))
    {
        AddAnimalRows(*object, groups);
    }
    else if (FlagIsSet(*object, PLANT))
    {
        AddPlantRows(*object, groups);
    }
    else if (FlagIsSet(*object, STAFF))
    {
        AddStaffRows(*object, groups);
    }
    else
    {
        AddOfferRows(*object, groups);
    }

    const std::size_t columns = static_cast<std::size_t>(m_indicationColumns);
    std::int32_t line = 0;
    for (const std::vector<IndicationRow>& group : groups)
    {
        if (line >= m_indicationLines)
        {
            break;
        }
        for (std::size_t h = 0; h < group.size(); ++h)
        {
            if (h > 0 && h % columns == 0)
            {
                ++line;
            }
            if (line >= m_indicationLines)
            {
                break;
            }
            const IndicationRow& row = group[h];
            const std::size_t column = h % columns;
            const std::size_t index = column + columns * static_cast<std::size_t>(line);
            if (column == 0 && static_cast<std::size_t>(line) < m_lineBackgrounds.size() && m_lineBackgrounds[line])
            {
                gui::Picture& back =
                    RefillCopy(Slot(m_lineCopies, static_cast<std::size_t>(line)), *m_lineBackgrounds[line]);
                back.SetVisible(true);
                // Each part goes in front of those before it: the front child is drawn last, so
                // a line's background stays under its cells, a cell under its icon and value.
                m_indicationContainer->AddChild(&back, true, true);
            }
            gui::Picture* cellTemplate = m_indicationCells[index];
            if (cellTemplate)
            {
                gui::Picture& cell = RefillCopy(Slot(m_cellCopies, index), *cellTemplate);
                cell.SetVisible(true);
                cell.SetToolTip(row.label);
                m_indicationContainer->AddChild(&cell, true, true);
            }
            if (gui::Picture* icon = MakeIndicationIcon(row, index))
            {
                icon->SetVisible(true);
                icon->SetToolTip(row.label);
                m_indicationContainer->AddChild(icon, true, true);
                if (cellTemplate)
                {
                    icon->SetRectFrom(cellTemplate, true);
                }
            }
            if (!row.value.empty() && m_indicationValues[index])
            {
                gui::Text* value = m_indicationValues[index]->Clone();
                if (value->GetText() != row.value)
                {
                    gui::WaitForGuiRenderThread();
                    value->SetText(row.value, true);
                }
                value->SetVisible(true);
                m_indicationContainer->AddChild(value, true, true);
            }
        }
        if (!group.empty())
        {
            ++line;
        }
    }
    m_indicationContainer->SetRelPos(m_indicationContainer->relX, m_contentTop, true);
    return !groups.empty();
}
