/*
 * Builds and refreshes one feat tile: an icon, a value bar, a highlight and a button that takes
 * the clicks. The feats tab initialises the tile, gives it an animal id and a need code and then
 * calls UpdateEntry for the icon and tool tips; later ticks call UpdateBar alone. The animal is
 * looked up by its id on every refresh, so a vanished one is noticed. A press goes back to the
 * feats tab, which decides which tile is lit.
 */
#include "game/screens/GuiAnimalStatusFeatEntry.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAnimalStatusFeat.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiLifeBars.h"

namespace
{
// GetNameEntry returns a reference, so the empty entry it falls back on has to outlive the call.
const LanguageEntry g_noFeatEntry{};

// Null for id 0, which is what a tile holds before SetAnimal, and while there is no object
// manager.
GameObjectPtr FeatEntryAnimal(std::uint32_t id)
{
    if (id == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(id);
}

gui::Picture* FeatEntryPicture(gui::Container* tile, const wchar_t* name)
{
    return dynamic_cast<gui::Picture*>(tile->FindChild(name, gui::GuiTypePicture, false, false));
}
} // namespace

GuiAnimalStatusFeatEntry::GuiAnimalStatusFeatEntry()
    : gui::Layer(nullptr, L"animalstatus_feat_entry", gui::GuiTypeContainer)
{
    createDefaultControllers = false;
}

bool GuiAnimalStatusFeatEntry::OnInit()
{
    m_highlight = FeatEntryPicture(this, L"selectedfeat");
    // Each lookup depends on the one before, so a single missing picture leaves all later ones
    // null and the test of the last covers all four.
    m_feat = m_highlight ? FeatEntryPicture(this, L"feat") : nullptr;
    gui::Picture* green = m_feat ? FeatEntryPicture(this, L"bargreen") : nullptr;
    gui::Picture* red = green ? FeatEntryPicture(this, L"barred") : nullptr;
    if (!red)
    {
        return false;
    }
    // The red picture is the full-length background, the green one the fill.
    m_bar = GuiCreateLifeBarFrom(red, this, green, 0, gui::LifeBar::kFromLeft);
    // The fill goes over the full-length background (the bar takes both in at its back), and the
    // bar, made after the layout, over the tile's background.
    if (m_bar)
    {
        m_bar->BringChildToFront(green);
    }
    BringChildToFront(m_bar);
    m_button = new gui::Button(this);
    m_button->name = L"featclick";
    // The button takes the rectangle of "feat" and is brought to the front, so it covers the
    // pictures and receives the mouse.
    m_button->SetRectFrom(m_feat, true);
    BringChildToFront(m_button);
    m_button->AddEventHandler(gui::GuiEventMousePressL, NewCallback<MethodCallback<GuiAnimalStatusFeatEntry, void>>(
                                                            this, &GuiAnimalStatusFeatEntry::OnPressed));
    // The double click has the same handler, so a quick second press chooses the tile as well.
    m_button->AddEventHandler(
        gui::GuiEventMouseDoubleClickL,
        NewCallback<MethodCallback<GuiAnimalStatusFeatEntry, void>>(this, &GuiAnimalStatusFeatEntry::OnPressed));
    m_highlight->SetVisible(false);
    return m_bar != nullptr;
}

// The tile does not light itself: the feats tab must first take the highlight off the others and
// then set the name and description.
void GuiAnimalStatusFeatEntry::OnPressed()
{
    if (SingletonExists<GuiAnimalStatusFeat>())
    {
        GUIANIMALSTATUSFEAT()->SelectFeat(this);
    }
}

// "swim" becomes "trainswim", while "trainswim" stays as it is. The search accepts "train" at any
// place in the name.
std::wstring GuiAnimalStatusFeatEntry::IconName(const std::string& needName)
{
    const std::wstring name = ToWide(needName);
    return name.find(L"train") != std::wstring::npos ? name : L"train" + name;
}

void GuiAnimalStatusFeatEntry::UpdateEntry()
{
    if (!loaded)
    {
        return;
    }
    const GameObjectPtr animal = FeatEntryAnimal(m_animalId);
    if (!animal)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty animal entry!");
        // While the tab is already collecting, this call returns at once and the tile survives. In
        // other cases the tile may be deleted here, so no member may be touched afterwards.
        if (SingletonExists<GuiAnimalStatusFeat>())
        {
            // Deletes this tile among the others.
            GUIANIMALSTATUSFEAT()->CollectFeats();
        }
        return;
    }
    // The present icon is passed in and the result stored in its place, so repeated updates go
    // through the same pointer.
    if (gui::Picture* icon =
            GuiCreateIconPicture(m_icon, IconName(NeedCodes::GetName(m_need)), L"item\\train", m_feat, this, L"icon"))
    {
        m_icon = icon;
        BringChildToFront(m_icon);
        // Raising the icon puts it above the button, so the button is raised again to keep
        // receiving the clicks.
        BringChildToFront(m_button);
    }
    else
    {
        const std::wstring animalName =
            animal->HasWString(OBJECTNAME) ? *animal->WStringAt(OBJECTNAME) : animal->GetName();
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Icon for Animallist (#) not found", animalName);
    }
    const std::wstring& tip = GetNameEntry().textual;
    // The tool tip is set on the button, which lies on top, and on the icon if there is one.
    m_button->SetToolTip(tip);
    if (m_icon)
    {
        m_icon->SetToolTip(tip);
    }
    UpdateBar();
}

// Unlike UpdateEntry, a missing animal does not start a new collection here, because the feats tab
// calls this while walking its tiles. A need the animal no longer has counts as 0.
void GuiAnimalStatusFeatEntry::UpdateBar()
{
    if (!loaded)
    {
        return;
    }
    const GameObjectPtr animal = FeatEntryAnimal(m_animalId);
    if (!animal)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty animal entry!");
        return;
    }
    const KeyId key = NeedCodes::GetKey(NeedKey::Need, m_need);
    const float value = key != 0 && animal->HasFloat(key) ? *animal->FloatAt(key) : 0.0f;
    // 0 unless above 0 (a value that is not a number too), 1 unless below 1.
    m_bar->SetFillFraction(value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f);
}

void GuiAnimalStatusFeatEntry::Select()
{
    // The highlight is known to exist only once OnInit has succeeded, hence the test.
    if (loaded)
    {
        m_highlight->SetVisible(true);
    }
}

void GuiAnimalStatusFeatEntry::Deselect()
{
    if (loaded)
    {
        m_highlight->SetVisible(false);
    }
}

// The need's name serves as the key into the folder, and the entry found carries both the shown
// name and the description. The folder is selected on every call because the feats tab selects
// another one on the same language object.
const LanguageEntry& GuiAnimalStatusFeatEntry::GetNameEntry() const
{
    if (!SingletonExists<LanguageImpl>())
    {
        return g_noFeatEntry;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"need");
    return language->GetText(ToWide(NeedCodes::GetName(m_need)));
}

std::wstring GuiAnimalStatusFeatEntry::GetDescription() const
{
    return GetNameEntry().description;
}
