/*
 * Finds the settings screen's controls in its layout, opens and closes the screen, switches
 * categories and handles presets, Ok and Cancel. OnInit has to succeed first: it sets loaded,
 * without which Open, Hide, Update and the handlers return at once. A category change goes through
 * ShowCategory, which stores the folder and calls BuildRows to refill the list. Open takes a
 * snapshot of the options that need a restart or a shader update, OnOk compares the current values
 * with it, and Hide clears it.
 */
#include "game/screens/GuiSettings.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/Options.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiDropDownLists.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiScrollBars.h"

#include <cmath>

namespace
{
constexpr std::uint16_t kOkKey = 13;
constexpr std::uint16_t kCancelKey = 27;
constexpr const char* kPresets[] = {"Low", "Middle", "High", "Custom"};

// Null both when no child has the name and when the child found is of another class, because
// dynamic_cast turns either case into null. Callers decide whether the part is required.
template <class T> T* FindPart(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, true, true));
}

// A button of the layout with the house style and a click handler.
gui::Button* BindButton(GuiSettings* screen, const wchar_t* name, void (GuiSettings::*handler)())
{
    auto* button = FindPart<gui::Button>(screen, name, gui::GuiTypeButton);
    if (!button)
    {
        // OnInit gives up over a missing ok or cancel button but accepts a missing exit or popup
        // button, so null can be a normal result.
        return nullptr;
    }
    screen->BringChildToFront(button);
    gui::AddStandardButtonControllers(button);
    button->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiSettings, void>>(screen, handler));
    button->SetEnabled(true);
    return button;
}

// A hidden template button that hits by its rectangle, not by its texture's alpha.
gui::Button* FindButtonTemplate(GuiSettings* screen, const wchar_t* name)
{
    auto* button = FindPart<gui::Button>(screen, name, gui::GuiTypeButton);
    if (button)
    {
        button->SetVisible(false);
        button->SetAlphaSensitive(false);
    }
    return button;
}

// A preset button's handler carries its preset name.
class PresetChoice : public Callback<void>
{
public:
    // Keeps a raw pointer to the screen, which must outlive the button, and its own string, since
    // the name is needed long after OnInit's loop has ended.
    PresetChoice(GuiSettings* screen, std::string preset) : m_screen(screen), m_preset(std::move(preset)) {}
    void Invoke() override { m_screen->OnPresetChosen(m_preset); }
    void Execute() override { Invoke(); }

private:
    GuiSettings* m_screen;
    std::string m_preset;
};

// Open and OnOk share this test: an option left out here gets no snapshot entry and cannot lead to
// the restart question.
bool IsRestartOption(const OptionDescriptor& option)
{
    return option.needRestart || option.needShaderUpdate;
}
} // namespace

GuiSettings* GUISETTINGS()
{
    return GuiSettings::Access();
}

GuiSettings::GuiSettings() : GuiScreen(L"settings")
{
    showOnTop = true;
}

GuiSettings::~GuiSettings() = default;

bool GuiSettings::OnInit()
{
    if (loaded)
    {
        return true;
    }
    // Without it the screen would have no controls for Open and the handlers to use: it stays
    // unloaded instead.
    if (!DataObjectExists(L"resolution", L"config"))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load # Ini ", std::wstring(L"resolution"));
        return false;
    }
    LANGUAGE()->SelectFolder(L"settings");
    m_okButton = BindButton(this, L"ok", &GuiSettings::OnOk);
    m_cancelButton = BindButton(this, L"cancel", &GuiSettings::OnCancel);
    if (!m_okButton || !m_cancelButton)
    {
        return false;
    }
    m_okButton->AddHotKey(kOkKey);
    m_cancelButton->AddHotKey(kCancelKey);
    m_caption = FindPart<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    if (m_caption)
    {
        m_caption->SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
        BringChildToFront(m_caption);
    }
    m_textTemplate = FindPart<gui::Text>(this, L"text1", gui::GuiTypeText);
    if (auto* valueTemplate = FindPart<gui::Text>(this, L"value1", gui::GuiTypeText))
    {
        valueTemplate->SetVisible(false);
    }
    m_increaseTemplate = FindButtonTemplate(this, L"increase");
    m_decreaseTemplate = FindButtonTemplate(this, L"decrease");
    m_disableTemplate = FindButtonTemplate(this, L"disable");
    m_enableTemplate = FindButtonTemplate(this, L"enable");
    m_backgroundTemplate = FindPart<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    if (!m_textTemplate || !m_increaseTemplate || !m_decreaseTemplate || !m_disableTemplate || !m_enableTemplate ||
        !m_backgroundTemplate)
    {
        return false;
    }
    m_textTemplate->SetVisible(false);
    m_backgroundTemplate->SetVisible(false);
    m_exitButton = BindButton(this, L"exit", &GuiSettings::OnCancel);

    auto group = std::make_shared<gui::RadiobuttonGroup>();
    const auto radio = [&](const wchar_t* off, const wchar_t* on, gui::Radiobutton*& out, void (GuiSettings::*show)())
    {
        return GuiBindRadioButton(this, off, on, group, false, out,
                                  NewCallback<MethodCallback<GuiSettings, void>>(this, show));
    };
    if (!radio(L"graphicsettings_off", L"graphicsettings_on", m_graphicsRadio, &GuiSettings::ShowGraphicsSettings) ||
        !radio(L"audiosettings_off", L"audiosettings_on", m_soundRadio, &GuiSettings::ShowSoundSettings) ||
        !radio(L"interfacesettings_off", L"interfacesettings_on", m_interfaceRadio,
               &GuiSettings::ShowInterfaceSettings))
    {
        return false;
    }
    m_graphicsRadio->SetChecked(true);

    m_popupTemplate = BindButton(this, L"popup", &GuiSettings::TogglePresetList);
    if (m_popupTemplate)
    {
        m_popupTemplate->SetVisible(false);
    }
    for (const char* preset : kPresets)
    {
        gui::Button* button =
            GuiCreateTextButton(std::wstring(preset, preset + std::char_traits<char>::length(preset)));
        button->AddEventHandler(gui::GuiEventClicked, NewCallback<PresetChoice>(this, preset));
        m_presetButtons[preset] = button;
    }
    if (!m_presetListOwner)
    {
        // The loop above must have filled the map, or the index operator would insert a null
        // button for "Custom".
        m_presetListOwner.reset(GuiCreateDropDownList(m_presetButtons["Custom"]));
    }
    m_presetList = m_presetListOwner.get();
    if (!m_presetList)
    {
        return false;
    }
    // The unique_ptr deletes the drop-down, so a parent that also deleted it would free it twice.
    m_presetList->ownedByParent = false;
    for (const char* preset : kPresets)
    {
        m_presetList->AddToGrid(m_presetButtons[preset], false, true);
    }

    m_list = FindPart<gui::ScrollableContainer>(this, L"settings", gui::GuiTypeScrollableContainer);
    // The thumb has to be a picture here; a button of that name, which GuiAttachScrollBar could
    // use, is not enough.
    if (!m_list || !FindChild(L"optionsscroll_thumb", gui::GuiTypePicture, false, false) ||
        !GuiAttachScrollBar(m_list, this, L"optionsscroll_top", L"optionsscroll_bottom", L"optionsscroll_back",
                            L"optionsscroll_thumb", false))
    {
        return false;
    }
    // The layout loader puts containers behind the plain pictures: the list comes to the front,
    // the category buttons too.
    BringChildToFront(m_list);
    for (gui::Radiobutton* radio : {m_graphicsRadio, m_soundRadio, m_interfaceRadio})
    {
        if (radio && radio->parent == this)
        {
            BringChildToFront(radio);
        }
    }
    // Captions a layout lays over its buttons stay over them and let the clicks through.
    for (const wchar_t* caption : {L"oktext", L"canceltext"})
    {
        if (auto* text = dynamic_cast<gui::Text*>(FindChild(caption, gui::GuiTypeText, false, false)))
        {
            text->acceptsClicks = false;
            BringChildToFront(text);
        }
    }
    // The left arrow goes in as the down button and the right one as the up button, with both
    // orientations 0 where a vertical bar has 1. The template is optional: without it slider rows
    // show only their label.
    m_sliderTemplate = GuiCreateScrollBar(this, L"scroll_left", L"scroll_back", L"scroll_thumb", L"scroll_right", 0, 0);
    if (m_sliderTemplate)
    {
        m_sliderTemplate->SetVisible(false);
    }

    // The grid: the label column ends where the slider template begins.
    m_list->gridLeft = m_textTemplate->relX - m_backgroundTemplate->relX;
    m_list->gridTop = m_textTemplate->relY - m_backgroundTemplate->relY;
    m_list->SetNrColls(2);
    // Both positions are fractions of the screen, so dividing by the list's width gives a fraction
    // of the list: a slider at 0.5 and a list at 0.2 that is 0.6 wide give 0.5. Without a slider,
    // or with a zero width, the columns are halves.
    const float firstColumn =
        m_sliderTemplate && m_list->relWidth > 0.0f ? (m_sliderTemplate->relX - m_list->relX) / m_list->relWidth : 0.5f;
    m_list->columnWidths[0] = firstColumn;
    m_list->columnWidths[1] = 1.0f - firstColumn;
    // The same conversion for heights: a strip 0.05 high in a list 0.5 high makes rows of 0.1, ten
    // to the list's height.
    m_list->rowHeight = m_list->relHeight > 0.0f ? m_backgroundTemplate->relHeight / m_list->relHeight : 0.1f;
    m_list->columnSpacing = 0.0f;
    m_list->rowSpacing = 0.0f;

    loaded = true;
    gui::Container::Update();
    m_presetList->SetPixelSize(static_cast<std::int32_t>(std::lround(m_list->pixelWidth * m_list->columnWidths[1])),
                               m_presetList->pixelHeight, true);
    return true;
}

gui::Button* GuiSettings::GetPresetButton(const std::string& preset) const
{
    const auto found = m_presetButtons.find(preset);
    return found == m_presetButtons.end() ? nullptr : found->second;
}

// Starts each visit from the same state: graphics checked, no restart noted, drop-down closed. The
// snapshot is taken before the user can change a value, so it holds what OnOk has to compare with.
void GuiSettings::Open(bool fromGame)
{
    if (!loaded)
    {
        return;
    }
    m_fromGame = fromGame;
    m_restartNeeded = false;
    m_graphicsRadio->SetChecked(true);
    m_soundRadio->SetChecked(false);
    m_interfaceRadio->SetChecked(false);
    m_snapshot.clear();
    for (const OptionDescriptor& option : OPTIONS()->GetDescriptors())
    {
        if (IsRestartOption(option))
        {
            m_snapshot[option.name] = option.value;
        }
    }
    ShowGraphicsSettings();
    m_presetList->SetVisible(false);
    gui::Container::Show();
}

void GuiSettings::Hide()
{
    if (!loaded)
    {
        return;
    }
    m_snapshot.clear();
    gui::Container::Hide();
}

void GuiSettings::ShowCategory(const char* folder, const wchar_t* caption)
{
    if (!loaded)
    {
        return;
    }
    m_category = folder;
    BuildRows();
    if (m_caption)
    {
        LanguageImpl* language = LANGUAGE();
        // Selected again after BuildRows: an AutoSave value in minutes makes ValueCaption select
        // "global", and the caption would then be looked up there.
        language->SelectFolder(L"settings");
        m_caption->SetText(language->GetText(caption).textual, true);
    }
}

void GuiSettings::ShowGraphicsSettings()
{
    ShowCategory(kGraphics, L"graphicsettings");
}

void GuiSettings::ShowSoundSettings()
{
    ShowCategory(kAudio, L"audiosettings");
}

void GuiSettings::ShowInterfaceSettings()
{
    ShowCategory(kInterface, L"interfacesettings");
}

void GuiSettings::TogglePresetList()
{
    if (loaded)
    {
        m_presetList->SetVisible(!m_presetList->visible);
    }
}

// Only stores the quality and marks the preset as pending. The rebuild waits for Update, because
// BuildRows takes the drop-down out of the list and deletes the rows, which should not happen
// while one of the drop-down's buttons is still handling its click.
void GuiSettings::OnPresetChosen(const std::string& preset)
{
    if (!loaded)
    {
        return;
    }
    m_presetList->SetVisible(false);
    m_presetPending = true;
    m_preset = preset;
    if (OptionDescriptor* quality = OPTIONS()->FindOption("GraphicQuality"))
    {
        StoreValue(*quality, preset);
        // "Custom" keeps the present values, so choosing it is no reason for a restart; another
        // preset notes one only if the quality option itself asks for it.
        if (preset != "Custom")
        {
            m_restartNeeded |= quality->needRestart;
        }
    }
}

void GuiSettings::Update()
{
    if (!loaded)
    {
        return;
    }
    gui::Container::Update();
    if (m_presetPending)
    {
        ApplyQualityPreset();
    }
}

void GuiSettings::ApplyQualityPreset()
{
    if (!loaded)
    {
        return;
    }
    // "Custom" has no entry: it loads nothing and only rebuilds the rows, where the stored quality
    // "Custom" now makes every graphics option editable.
    const std::map<std::string, std::wstring> files = {
        {"Low", L"low.ini"}, {"Middle", L"middle.ini"}, {"High", L"high.ini"}};
    const auto file = files.find(m_preset);
    if (file == files.end())
    {
        BuildRows();
        m_presetPending = false;
        return;
    }
    const Application* application = GetApplication();
    Options* options = OPTIONS();
    // A preset in no data folder leaves the values as they were.
    if (application && options->LoadPreset(application->GetInitFolders(), file->second))
    {
        BuildRows();
    }
    // The preset's own file may name another quality; the choice stands.
    if (OptionDescriptor* quality = options->FindOption("GraphicQuality"))
    {
        StoreValue(*quality, m_preset);
    }
    // Cleared also when no file was loaded; otherwise Update would try the preset again in every
    // frame.
    m_presetPending = false;
}

void GuiSettings::OnOk()
{
    if (!loaded)
    {
        return;
    }
    Options* options = OPTIONS();
    bool restart = false;
    if (m_restartNeeded)
    {
        for (const OptionDescriptor& option : options->GetDescriptors())
        {
            const auto before = m_snapshot.find(option.name);
            // An option counts only if its value now differs from the one at Open. Switched from
            // "1" to "0" and back, it has set m_restartNeeded but compares equal, so it causes no
            // restart question.
            restart |= IsRestartOption(option) && before != m_snapshot.end() && before->second != option.value;
        }
    }
    // Written before the question, so the new values are kept whatever the answer is.
    options->Save();
    Hide();
    if (restart)
    {
        const int answer = gui::GUIMANAGER()->ShowMessageBox(L"restartcaption", L"restarttext", gui::kMessageBoxYes,
                                                             gui::kMessageBoxNoButton, gui::kMessageBoxNo);
        if (answer == gui::kMessageBoxYes)
        {
            if (Application* application = GetApplication())
            {
                application->Exit(m_fromGame, true, m_fromGame);
            }
        }
        return;
    }
    // Reached only when no restart is called for; a pending shader update is then carried out in
    // the running program.
    if (options->IsShaderUpdatePending())
    {
        if (Application* application = GetApplication())
        {
            InitExternShaders(*application, false);
        }
    }
}

// Changes were already applied as they were made, so reloading the saved values is not enough:
// StartApply has to put them into effect again. Runs for both the cancel and the exit button.
void GuiSettings::OnCancel()
{
    if (!loaded)
    {
        return;
    }
    Options* options = OPTIONS();
    options->ReloadValues();
    options->StartApply();
    Hide();
}
