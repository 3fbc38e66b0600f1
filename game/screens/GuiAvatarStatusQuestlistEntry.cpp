/*
 * Binds the parts of one quest row from its layout, fills them from the quest system and answers
 * presses. The row keeps only a quest id and an objective index, so Update and OnClicked look the
 * quest up afresh and cope with it being gone. OnInit has to succeed first: it finds the parts,
 * settles which lies in front, hooks up the presses, loads the icon and runs the first Update. The
 * texts come through the shared language object, whose selected folder is state that the code here
 * switches as it goes.
 */
#include "game/screens/GuiAvatarStatusQuestlistEntry.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiDebugBtn.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiSetText.h"

namespace
{
constexpr const wchar_t* kQuestFolder = L"quest";

// The third argument asks FindChild not to create a missing child. The result is null both when
// the child is absent and when it is of another class, so one null test covers both.
template <class T> T* QuestRowFind(gui::Container* row, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(row->FindChild(name, type, false, true));
}

// The checks run in this order so that QUESTSYSTEM() is not touched before the singleton exists.
// The handle itself is tested last, so a true result means the caller may dereference it.
bool FindRowQuest(std::int32_t id, QuestHandle& out)
{
    return SingletonExists<QuestSystem>() && QUESTSYSTEM()->FindQuest(id, out) && out;
}

// The folder stays selected on the shared language object after the return. Read the texts before
// anything else selects another folder, and test the result, which is null while there is no
// language object.
LanguageImpl* QuestRowLanguage(const wchar_t* folder)
{
    if (!SingletonExists<LanguageImpl>())
    {
        return nullptr;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder);
    return language;
}
} // namespace

GuiAvatarStatusQuestlistEntry::GuiAvatarStatusQuestlistEntry(std::int32_t questId, std::uint32_t objectiveIndex)
    : GuiAppContainer(nullptr, L"objectivelistentry", gui::GuiTypeContainer), m_questId(questId),
      m_objectiveIndex(objectiveIndex)
{
    createDefaultControllers = false;
}

// Returns true only for a complete first pass; a row already loaded gets false, just like one with
// a part missing. The members are assigned before they are checked, so after a failure some may be
// set and others null.
bool GuiAvatarStatusQuestlistEntry::OnInit()
{
    if (loaded)
    {
        return false;
    }
    // Selected here but read further down for the two tooltips. A folder change put in between
    // would make the hints come from the wrong place.
    LanguageImpl* language = QuestRowLanguage(L"objectivelistentry");
    m_oneLineText = QuestRowFind<gui::Text>(this, L"questtext", gui::GuiTypeText);
    m_background = QuestRowFind<gui::Picture>(this, L"objectivelistentry", gui::GuiTypePicture);
    m_icon = QuestRowFind<gui::Picture>(this, L"questicon", gui::GuiTypePicture);
    m_highlight = QuestRowFind<gui::Picture>(this, L"selecteditem", gui::GuiTypePicture);
    m_twoLineText = QuestRowFind<gui::Text>(this, L"questtext_2lines", gui::GuiTypeText);
    m_statusText = QuestRowFind<gui::Text>(this, L"status", gui::GuiTypeText);
    m_valueText = QuestRowFind<gui::Text>(this, L"value", gui::GuiTypeText);
    m_solved = QuestRowFind<gui::Picture>(this, L"solved", gui::GuiTypePicture);
    m_unsolved = QuestRowFind<gui::Picture>(this, L"unsolved", gui::GuiTypePicture);
    // Everything is checked before anything is changed. "readmore" is only tested for presence
    // here, and m_readMore is filled by GuiBindButton below.
    if (!m_oneLineText || !m_background || !m_icon || !m_highlight || !m_twoLineText || !m_statusText || !m_valueText ||
        !m_solved || !m_unsolved || !FindChild(L"readmore", gui::GuiTypeButton, false, true))
    {
        return false;
    }
    m_twoLineText->SetVisible(false);
    // The background is left out on purpose of this list, so that texts, icon and highlight end up
    // in front of it.
    for (gui::Component* part : {static_cast<gui::Component*>(m_oneLineText), static_cast<gui::Component*>(m_icon),
                                 static_cast<gui::Component*>(m_highlight), static_cast<gui::Component*>(m_twoLineText),
                                 static_cast<gui::Component*>(m_statusText), static_cast<gui::Component*>(m_valueText)})
    {
        BringChildToFront(part);
    }
    if (language)
    {
        m_solved->SetToolTip(language->GetText(L"solved").hint);
        m_unsolved->SetToolTip(language->GetText(L"unsolved").hint);
    }
    // The row starts out as unsolved: of the two state pictures just one is to be seen, and Update
    // swaps them.
    m_solved->SetVisible(false);
    // The state pictures need handlers of their own because Update brings the shown one to the
    // front, over the row button, where it would otherwise take the press without an effect.
    for (gui::Picture* state : {m_solved, m_unsolved})
    {
        for (const gui::GuiEventId event : {gui::GuiEventMousePressL, gui::GuiEventMouseDoubleClickL})
        {
            state->AddEventHandler(event, NewCallback<MethodCallback<GuiAvatarStatusQuestlistEntry, void>>(
                                              this, &GuiAvatarStatusQuestlistEntry::OnClicked));
        }
    }
    m_highlight->SetVisible(false);
    if (!GuiBindButton(this, L"readmore", m_readMore,
                       NewCallback<MethodCallback<GuiAvatarStatusQuestlistEntry, void>>(
                           this, &GuiAvatarStatusQuestlistEntry::OnClicked),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // The layout loader puts buttons behind the pictures listed before them.
    BringChildToFront(m_readMore);
    // The row button lies over the whole row, in front, so a press anywhere on it reaches the row.
    m_rowButton = new GuiDebugBtn(this);
    m_rowButton->name = kRowButtonName;
    // Takes the background's pixel rectangle as it is now, so the button covers exactly the
    // visible row.
    m_rowButton->SetPixelRect(m_background->pixelX, m_background->pixelY, m_background->pixelWidth,
                              m_background->pixelHeight, true);
    for (const gui::GuiEventId event : {gui::GuiEventMousePressL, gui::GuiEventMouseDoubleClickL})
    {
        m_rowButton->AddEventHandler(event, NewCallback<MethodCallback<GuiAvatarStatusQuestlistEntry, void>>(
                                                this, &GuiAvatarStatusQuestlistEntry::OnClicked));
    }
    BringChildToFront(m_rowButton);
    for (gui::Component* part : {static_cast<gui::Component*>(m_oneLineText),
                                 static_cast<gui::Component*>(m_background), static_cast<gui::Component*>(m_icon),
                                 static_cast<gui::Component*>(m_highlight), static_cast<gui::Component*>(m_twoLineText),
                                 static_cast<gui::Component*>(m_statusText), static_cast<gui::Component*>(m_valueText),
                                 static_cast<gui::Component*>(m_solved), static_cast<gui::Component*>(m_unsolved),
                                 static_cast<gui::Component*>(m_readMore), static_cast<gui::Component*>(m_rowButton)})
    {
        part->keepRelativeSize = false;
    }
    ShowObjectiveLayout();
    QuestHandle quest;
    // A row with id 0 or an unknown quest still initialises, but keeps its layout contents. The
    // icon is loaded only here, while Update can run again and again without touching it.
    if (m_questId != 0 && FindRowQuest(m_questId, quest))
    {
        LoadObjectiveIcon(*quest);
        Update();
    }
    return true;
}

Objective* GuiAvatarStatusQuestlistEntry::FindObjective(Quest& quest) const
{
    const std::vector<Objective*>& objectives = quest.GetObjectives();
    // The index is unsigned, so one bound is enough: with two objectives 0 and 1 are found and 2
    // gives null.
    return m_objectiveIndex < objectives.size() ? objectives[m_objectiveIndex] : nullptr;
}

// Tries up to three sources: the objective's own icon, the one of its keyword, then "default". If
// none loads, the picture keeps the texture it has.
void GuiAvatarStatusQuestlistEntry::LoadObjectiveIcon(Quest& quest)
{
    Objective* objective = FindObjective(quest);
    if (!m_icon || !objective)
    {
        return;
    }
    std::wstring name;
    std::wstring folder;
    if (!objective->GetIcon(name, folder))
    {
        // Without an icon of its own an objective shows the icon of its keyword.
        name = ToWide(QuestFactory::GetObjectiveKeyword(objective->GetEffectiveKeywordCode()));
        folder = kQuestFolder;
    }
    // Working copies for the loader; SetTexture below gets the picture's own sizes.
    float u = m_icon->uvWidth;
    float v = m_icon->uvHeight;
    gui::GuiTexture* texture = GuiLoadIconTexture(folder, u, name, v, L"icon");
    if (!texture)
    {
        texture = GuiLoadIconTexture(kQuestFolder, u, L"default", v, L"icon");
    }
    if (texture)
    {
        m_icon->SetTexture(texture, m_icon->uvWidth, m_icon->uvHeight);
    }
}

// Switches from the one-line text to the two-line text with status and value. Each part is tested,
// since a failed OnInit can leave some of them null.
void GuiAvatarStatusQuestlistEntry::ShowObjectiveLayout()
{
    if (m_oneLineText)
    {
        m_oneLineText->SetVisible(false);
    }
    for (gui::Text* text : {m_twoLineText, m_statusText, m_valueText})
    {
        if (text)
        {
            text->SetVisible(true);
        }
    }
}

void GuiAvatarStatusQuestlistEntry::Update()
{
    QuestHandle quest;
    if (!FindRowQuest(m_questId, quest))
    {
        LogConsoleFormat(LOGSOURCE(), L"Quest with id # doesn't exist!", m_questId);
        return;
    }
    ShowObjectiveLayout();
    Objective* objective = FindObjective(*quest);
    std::wstring text = objective ? objective->GetText() : std::wstring();
    // An objective without text, or a missing one, shows the quest's translated name instead.
    if (text.empty())
    {
        if (LanguageImpl* language = QuestRowLanguage(kQuestFolder))
        {
            text = language->GetText(quest->name).textual;
        }
    }
    GuiSetTextIfChanged(m_twoLineText, text);
    GuiSetTextIfChanged(m_valueText, objective ? objective->GetValueText() : std::wstring());
    // The folder is selected again at this point because the fallback above may have left the
    // quest folder selected.
    if (LanguageImpl* language = QuestRowLanguage(L"objectivelist"))
    {
        GuiSetTextIfChanged(m_statusText, language->GetText(L"status").textual);
    }
    if (!m_solved || !m_unsolved)
    {
        return;
    }
    // A missing objective counts as unsolved. When fulfilled, m_unsolved is hidden first and
    // m_solved is then shown and raised.
    const bool fulfilled = objective && objective->IsShownFullfilled();
    gui::Picture* shownState = fulfilled ? m_solved : m_unsolved;
    (fulfilled ? m_unsolved : m_solved)->SetVisible(false);
    shownState->SetVisible(true);
    BringChildToFront(shownState);
}

// Only the instruction text and the objective's refresh depend on the quest. The row is selected
// and highlighted even when the quest is gone.
void GuiAvatarStatusQuestlistEntry::OnClicked()
{
    QuestHandle quest;
    if (FindRowQuest(m_questId, quest))
    {
        GUIINSTRUCTIONPANEL()->ShowInstruction(quest->GetTextW());
        if (Objective* objective = FindObjective(*quest))
        {
            objective->Refresh();
        }
    }
    GUIAVATARSTATUSQUESTLIST()->SelectEntry(this);
    ShowHighlight(true);
}

void GuiAvatarStatusQuestlistEntry::ShowHighlight(bool show)
{
    if (m_highlight)
    {
        m_highlight->SetVisible(show);
    }
}
