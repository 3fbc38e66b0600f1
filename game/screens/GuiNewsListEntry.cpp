/*
 * Binds the parts of a news row and hands a click on it to the owning list, which keeps the
 * selection; the row itself just shows or hides its highlight. The click goes first to the list,
 * which takes the highlight off the old row, and then lights this one.
 */
#include "game/screens/GuiNewsListEntry.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiNewsList.h"

GuiNewsListEntry::GuiNewsListEntry(GuiNewsList* owner)
    : GuiAppContainer(nullptr, L"newslistentry", gui::GuiTypeContainer), m_owner(owner)
{
    createDefaultControllers = false;
}

bool GuiNewsListEntry::OnInit()
{
    m_news = dynamic_cast<gui::Text*>(FindChild(L"news", gui::GuiTypeText, false, true));
    if (!m_news)
    {
        return false;
    }
    BringChildToFront(m_news);
    m_background = dynamic_cast<gui::Picture*>(FindChild(L"newslistentry", gui::GuiTypePicture, false, true));
    if (!m_background)
    {
        return false;
    }
    m_highlight = dynamic_cast<gui::Picture*>(FindChild(L"selectedentry", gui::GuiTypePicture, false, true));
    if (!m_highlight)
    {
        return false;
    }
    m_highlight->SetVisible(false);
    auto* icon = dynamic_cast<gui::Picture*>(FindChild(L"newsicon", gui::GuiTypePicture, false, true));
    if (!icon)
    {
        return false;
    }
    icon->SetVisible(false);
    // Made in code, over the background's rectangle and in front of the text brought forward
    // above, so that clicks on the text reach it too.
    m_clickButton = new gui::Button(this);
    m_clickButton->name = kClickButtonName;
    m_clickButton->SetPixelRect(m_background->pixelX, m_background->pixelY, m_background->pixelWidth,
                                m_background->pixelHeight, true);
    BringChildToFront(m_clickButton);
    // Selects on the press, not the release; a double click runs the same handler.
    for (const gui::GuiEventId event : {gui::GuiEventMousePressL, gui::GuiEventMouseDoubleClickL})
    {
        m_clickButton->AddEventHandler(
            event, NewCallback<MethodCallback<GuiNewsListEntry, void>>(this, &GuiNewsListEntry::OnClicked));
    }
    for (gui::Component* part : {static_cast<gui::Component*>(m_news), static_cast<gui::Component*>(m_background),
                                 static_cast<gui::Component*>(m_highlight), static_cast<gui::Component*>(icon),
                                 static_cast<gui::Component*>(m_clickButton)})
    {
        part->keepRelativeSize = false;
    }
    // A news row never counts as loaded, also with every part bound; the list asks nothing of it.
    return false;
}

void GuiNewsListEntry::OnClicked()
{
    if (m_owner)
    {
        m_owner->SelectEntry(this);
    }
    // Comes after the call to the list: a click on the row already selected has its highlight
    // taken off there, and this puts it back.
    ShowHighlight(true);
}

void GuiNewsListEntry::ShowHighlight(bool show)
{
    if (m_highlight)
    {
        m_highlight->SetVisible(show);
    }
}
