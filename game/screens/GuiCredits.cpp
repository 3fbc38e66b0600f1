/*
 * Plays the credits and then ends the program. OnShow reads the language's text, splits it into
 * blocks and feeds two looping countdowns, one for titles and one for names, with equal timings so
 * that both parts of a block appear together. The release handlers all go through Leave, which
 * hides the screen and asks the application to exit. OnInit must have succeeded first, because
 * OnShow and Leave do nothing until the screen is loaded.
 */
#include "game/screens/GuiCredits.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/data/Config.h"
#include "base/data/DatabaseFile.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/widgets/Countdown.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiScreenRegistry.h"

namespace
{
constexpr std::int32_t kCreditsTitleFontSize = 32;
constexpr std::int32_t kCreditsNameFontSize = 22;

// Leaves the value untouched when the key is missing, so the member's default stays in force. The
// same helper also reads the two height fractions, which are not seconds.
void ReadCreditsSeconds(const char* key, const DataObjectRef& config, float& value)
{
    if (Config::HasFloat(key, config))
    {
        value = Config::GetFloat(key, config, nullptr, value);
    }
}

// The caller receives a new sequence and gives it to the layer with AddChild.
gui::Countdown* NewCreditsSequence()
{
    auto* sequence = new gui::Countdown();
    sequence->loop = true;
    return sequence;
}

void ExitAfterCredits()
{
    if (Application* application = GetApplication())
    {
        application->Exit(false, false, false);
    }
}
} // namespace

GuiCredits::GuiCredits() : GuiScreen(L"credits") {}

GuiCredits::~GuiCredits() = default;

bool GuiCredits::ReadCustomConfig(const DataObjectRef& config)
{
    ReadCreditsSeconds("guicreditsopeningtime", config, openingTime);
    ReadCreditsSeconds("guicreditsdisplayingtime", config, displayingTime);
    ReadCreditsSeconds("guicreditsclosingtime", config, closingTime);
    ReadCreditsSeconds("guicreditswaitingtime", config, waitingTime);
    ReadCreditsSeconds("guicreditstitleheightoffset", config, titleHeightOffset);
    ReadCreditsSeconds("guicreditsnameheightoffset", config, nameHeightOffset);
    // No key is required, so a configuration without any of them is accepted and the defaults
    // apply.
    return true;
}

bool GuiCredits::OnInit()
{
    m_background = dynamic_cast<gui::Picture*>(FindChild(L"creditsbackscreen", gui::GuiTypePicture, false, true));
    if (!m_background)
    {
        return false;
    }
    // Applies a flag that may have been set before the picture was found.
    m_background->SetVisible(m_backgroundVisible);
    return true;
}

void GuiCredits::SetBackgroundVisible(bool flag)
{
    // Stored even while there is no picture yet; OnInit then applies it.
    m_backgroundVisible = flag;
    if (m_background)
    {
        m_background->SetVisible(flag);
    }
}

std::wstring GuiCredits::FindCreditsText()
{
    LanguageImpl* language = LANGUAGE();
    // For a language named "en" the file is "credits_en.txt", looked for in one language folder
    // after the other. A missing or empty file yields empty text, so the search goes on with the
    // next folder.
    const std::wstring file = L"credits_" + language->GetLanguage() + L".txt";
    for (const std::wstring& folder : language->GetFolders())
    {
        std::wstring text = ReadWideTextFile(folder + L"\\" + file);
        if (!text.empty())
        {
            return text;
        }
    }
    return std::wstring();
}

void GuiCredits::OnShow()
{
    if (!loaded)
    {
        return;
    }
    const std::wstring text = FindCreditsText();
    if (text.empty())
    {
        // Without text there is nothing to show, so the program is asked to exit and the main menu
        // is not hidden.
        ExitAfterCredits();
        return;
    }
    m_titles = NewCreditsSequence();
    m_names = NewCreditsSequence();
    std::vector<std::wstring> titles;
    std::vector<std::wstring> names;
    // Each block adds one entry to both lists, so index i is the same block in titles and in
    // names. Skipping an empty part in just one list would pair the later titles with the wrong
    // names.
    for (CreditsBlock& block : SplitCreditsBlocks(text))
    {
        titles.push_back(std::move(block.title));
        names.push_back(std::move(block.names));
    }
    // The fonts stay 0 when there is no renderer, and the sequences are started all the same.
    std::int32_t titleFont = 0;
    std::int32_t nameFont = 0;
    if (gui::IGuiRenderer* renderer = gui::GetGuiRenderer())
    {
        titleFont = renderer->AddFont(L"Arial", kCreditsTitleFontSize, false);
        nameFont = renderer->AddFont(L"Arial", kCreditsNameFontSize, false);
    }
    const gui::Manager* manager = gui::GUIMANAGER();
    const std::int32_t width = manager->screenWidth;
    const std::int32_t height = manager->screenHeight;
    // The fractions become pixels: on a screen 1000 pixels high the defaults 0.35 and 0.45 put the
    // titles at 350 and the names at 450. The values are computed here once and do not follow a
    // later change of the screen size.
    const gui::GuiTextRect titleRect{0, static_cast<std::int32_t>(static_cast<float>(height) * titleHeightOffset),
                                     width, height};
    const gui::GuiTextRect nameRect{0, static_cast<std::int32_t>(static_cast<float>(height) * nameHeightOffset), width,
                                    height};
    AddChild(m_titles, true, false);
    AddChild(m_names, true, false);
    // Both sequences get the same four times in the same order. Different times would let titles
    // and names drift apart over the loop.
    m_titles->StartWithRects(titles, openingTime, displayingTime, closingTime, waitingTime,
                             std::vector<gui::GuiTextRect>(titles.size(), titleRect), textColor, titleFont, false);
    m_names->StartWithRects(names, openingTime, displayingTime, closingTime, waitingTime,
                            std::vector<gui::GuiTextRect>(names.size(), nameRect), textColor, nameFont, false);
    HideGuiScreenByName(L"mainmenu");
    gui::Container::Show();
    LogConsoleFormat(LOGSOURCE(), L"Credits shown: # blocks", static_cast<std::int32_t>(titles.size()));
}

void GuiCredits::Leave()
{
    // A release that arrives while the credits are not visible must not end the program.
    if (!loaded || !visible)
    {
        return;
    }
    LogConsoleFormat(LOGSOURCE(), L"Credits left by the player");
    Hide();
    ExitAfterCredits();
}

bool GuiCredits::MouseReleaseL(std::int32_t, std::int32_t, bool)
{
    Leave();
    return false;
}

bool GuiCredits::MouseReleaseM(std::int32_t, std::int32_t, bool)
{
    Leave();
    return false;
}

bool GuiCredits::MouseReleaseR(std::int32_t, std::int32_t, bool)
{
    Leave();
    return false;
}

// The key is not looked at, so the release of any key that reaches this handler leaves the
// credits.
bool GuiCredits::KeyRelease(std::uint16_t, bool)
{
    Leave();
    return false;
}

// This and the following handlers replace the base class's reaction without calling it. A press
// therefore has no effect here, and leaving waits for the release.
bool GuiCredits::MousePressL(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool GuiCredits::MousePressR(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool GuiCredits::MouseDoubleClickL(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool GuiCredits::MouseDoubleClickR(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool GuiCredits::KeyPressChar(std::uint16_t, bool)
{
    return false;
}

bool GuiCredits::KeyPress(std::uint16_t, bool)
{
    return false;
}

bool GuiCredits::KeyRepeat(std::uint16_t, bool)
{
    return false;
}

GuiCredits* GUICREDITS()
{
    return GuiCredits::Access();
}
