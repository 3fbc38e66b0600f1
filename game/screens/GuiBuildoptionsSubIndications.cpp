// The indication grid of the build option detail panel: the rows of the object's builder laid
// out line by line, each group from a new line.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Container.h"
#include "base/gui/core/RenderThreadWait.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiGraphicPictures.h"
#include "game/screens/GuiIcons.h"

// The cell's icon in the container: the row's icon file, or the picture of its name's graphic
// entry. Without either the cell shows its background, tool tip and value alone.
gui::Picture* GuiBuildoptionsSub::MakeIndicationIcon(const IndicationRow& row, gui::Container* container)
{
    if (!row.useIconFile)
    {
        return GuiGetGraphicPicture(row.name, row.alternativeIcon, container);
    }
    float u = 1.0f;
    float v = 1.0f;
    gui::GuiTexture* texture = GuiLoadIconTexture(row.iconSubfolder, u, row.name, v, L"icon");
    if (!texture)
    {
        return nullptr;
    }
    auto* icon = new gui::Picture(gui::GuiTypePicture, container);
    icon->SetTexture(texture, u, v);
    return icon;
}

bool GuiBuildoptionsSub::ShowIndications(const GameObjectPtr& object)
{
    if (!m_indicationContainer || m_indicationColumns < 1)
    {
        return false;
    }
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
                gui::Picture* back = gui::ClonePicture(*m_lineBackgrounds[line]);
                back->SetVisible(true);
                // Each part goes in front of those before it: the front child is drawn last, so
                // a line's background stays under its cells, a cell under its icon and value.
                m_indicationContainer->AddChild(back, true, true);
            }
            gui::Picture* cellTemplate = m_indicationCells[index];
            if (cellTemplate)
            {
                gui::Picture* cell = gui::ClonePicture(*cellTemplate);
                cell->SetVisible(true);
                cell->SetToolTip(row.label);
                m_indicationContainer->AddChild(cell, true, true);
            }
            if (gui::Picture* icon = MakeIndicationIcon(row, m_indicationContainer))
            {
                icon->SetVisible(true);
                icon->SetToolTip(row.label);
                icon->ownedByParent = true;
                m_indicationContainer->BringChildToFront(icon);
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
