/*
 * Shows the current deposit, temperature, weather and date, and offers buttons for the game speed
 * and the statistics screen. OnInit gathers the controls and fails at the first required one that
 * is missing. OnShow chooses between the read-only deposit text and the editor's edit field, then
 * starts a timer whose UpdateData redraws weather and date until OnHide stops it. The deposit is
 * not on that timer: showing the screen or calling RefreshDeposit redraws it. Text lookups depend
 * on the folder selected in the shared language object, so each drawing method selects its own
 * folder first.
 */
#include "game/screens/GuiDeposit.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/widgets/EditText.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiEditTexts.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>

namespace
{
constexpr float kDepositUpdateSeconds = 1.0f;
// Limits single characters only; whether the minus stands in the right place is checked by
// IsAcceptedDepositText once editing ends.
constexpr const wchar_t* kDepositCharacters = L"-0123456789";
// Indexed by WeatherPicture, so the order here must match that enum: OnInit uses one index for the
// name, the required check and the slot in m_weather.
constexpr const wchar_t* kWeatherNames[GuiDeposit::kWeatherPictureCount] = {
    L"sun", L"cloudysun", L"clouds", L"lightrain", L"lightsnow", L"rain", L"snow", L"storm"};

// A missing application counts as not being in the editor.
bool IsEditorState()
{
    const Application* application = GetApplication();
    return application && application->GetCurrentStateName() == "editor";
}

// Replaces a text only when it changed, after the render thread let go of the old one.
void SetChangedText(gui::Text* text, const std::wstring& value)
{
    if (text && text->text != value)
    {
        gui::WaitForGuiRenderThread();
        text->SetText(value, true);
    }
}

// Swaps the two looks of one button; either pointer may be null.
void ShowOne(gui::Component* shown, gui::Component* hidden)
{
    if (shown)
    {
        shown->SetVisible(true);
    }
    if (hidden)
    {
        hidden->SetVisible(false);
    }
}
} // namespace

GuiDeposit* GUIDEPOSIT()
{
    return GuiDeposit::Access();
}

GuiDeposit::GuiDeposit() : GuiScreen(L"deposit")
{
    startPosMovingIn = {0.0f, -0.5f};
}

GuiDeposit::~GuiDeposit()
{
    // The timer calls back into this object, so it stops before anything else is torn down. The
    // group may already be gone, because Unload resets it.
    m_timer.Stop();
    if (m_timeGroup)
    {
        gui::RadiobuttonGroupRelease(m_timeGroup.get());
    }
}

void GuiDeposit::Unload()
{
    m_timer.Stop();
    // These point at controls found in or created for this container, so they are cleared before
    // the base class unloads. The later null checks then see that nothing is bound.
    m_depositText = nullptr;
    m_statistic = nullptr;
    m_statisticSelected = nullptr;
    m_depositEdit = nullptr;
    m_temperature = nullptr;
    m_date = nullptr;
    m_weather.fill(nullptr);
    m_pause = m_play = m_fast = nullptr;
    if (m_timeGroup)
    {
        gui::RadiobuttonGroupRelease(m_timeGroup.get());
        m_timeGroup.reset();
    }
    GuiAppContainer::Unload();
}

bool GuiDeposit::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_depositText = dynamic_cast<gui::Text*>(FindChild(L"deposit", gui::GuiTypeText, false, true));
    if (!m_depositText)
    {
        return false;
    }
    // Stays hidden until OnShow decides whether the text or the edit field is seen.
    m_depositText->SetVisible(false);

    // The binder would make an empty placeholder for a missing button.
    for (const wchar_t* part : {L"statistic", L"statistic_selected"})
    {
        if (!FindChild(part, gui::GuiTypeButton, false, true))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"statistic", m_statistic,
                       NewCallback<MethodCallback<GuiDeposit, void>>(this, &GuiDeposit::OnStatisticClicked),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"statistic_selected", m_statisticSelected,
                       NewCallback<MethodCallback<GuiDeposit, void>>(this, &GuiDeposit::OnStatisticClicked),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // Both buttons run the same toggle; only one is visible at a time, and the plain one stands
    // for a closed statistics screen.
    m_statisticSelected->SetVisible(false);

    UpdateDeposit();

    // Each time button is built from its two looks, "<name>_on" (checked) and "<name>_off".
    m_timeGroup = std::make_shared<gui::RadiobuttonGroup>();
    // Ties each name to the member that receives the button and to its click handler. For example
    // "pause" looks for "pause_on" and "pause_off", fills m_pause and calls OnPause.
    const struct
    {
        const wchar_t* name;
        gui::Radiobutton* GuiDeposit::*button;
        void (GuiDeposit::*handler)();
    } timeButtons[] = {{L"pause", &GuiDeposit::m_pause, &GuiDeposit::OnPause},
                       {L"play", &GuiDeposit::m_play, &GuiDeposit::OnPlay},
                       {L"fast", &GuiDeposit::m_fast, &GuiDeposit::OnFast}};
    for (const auto& time : timeButtons)
    {
        const std::wstring name = time.name;
        if (!GuiBindRadioButton(this, name + L"_on", name + L"_off", m_timeGroup, false, this->*time.button,
                                NewCallback<MethodCallback<GuiDeposit, void>>(this, time.handler)))
        {
            return false;
        }
        (this->*time.button)->SetName(name);
    }
    CheckTimeButton(m_play);

    m_temperature = dynamic_cast<gui::Text*>(FindChild(L"temperature", gui::GuiTypeText, false, true));
    m_date = dynamic_cast<gui::Text*>(FindChild(L"date", gui::GuiTypeText, false, true));
    if (!m_temperature || !m_date)
    {
        return false;
    }
    for (gui::Text* text : {m_temperature, m_date})
    {
        text->SetText(L"0", true);
        BringChildToFront(text);
    }

    for (std::size_t i = 0; i < kWeatherPictureCount; ++i)
    {
        const bool required = i == kSun || i == kRain || i == kSnow;
        m_weather[i] = dynamic_cast<gui::Picture*>(FindChild(kWeatherNames[i], gui::GuiTypePicture, false, required));
        if (required && !m_weather[i])
        {
            return false;
        }
    }
    const struct
    {
        WeatherPicture picture;
        WeatherPicture fallback;
    } fallbacks[] = {{kCloudySun, kSun}, {kClouds, kSun}, {kLightRain, kRain}, {kLightSnow, kSnow}};
    for (const auto& fallback : fallbacks)
    {
        if (!m_weather[fallback.picture])
        {
            m_weather[fallback.picture] = m_weather[fallback.fallback];
        }
    }
    for (gui::Picture* picture : m_weather)
    {
        if (picture)
        {
            picture->SetVisible(false);
        }
    }

    if (!GuiCreateEditText(this, m_depositText, m_depositEdit) || !m_depositEdit)
    {
        return false;
    }
    m_depositEdit->SetVisible(false);
    m_depositEdit->SetMaxLines(1);
    m_depositEdit->SetMaxLength(kDepositMaxLength);
    // The list is emptied first so that, in accept-only mode, exactly the characters of
    // kDepositCharacters can be typed.
    m_depositEdit->charList.clear();
    for (const wchar_t character : std::wstring(kDepositCharacters))
    {
        m_depositEdit->charList.push_back(static_cast<std::uint16_t>(character));
    }
    m_depositEdit->listMode = gui::EditText::kListAcceptsOnly;
    m_depositEdit->SetText(L"0");
    // The amount is taken over when the field is deactivated, not at each key, so half-typed
    // numbers never reach the deposit.
    m_depositEdit->AddEventHandler(gui::GuiEventDeactivate,
                                   NewCallback<MethodCallback<GuiDeposit, void>>(this, &GuiDeposit::OnDepositEdited));
    return true;
}

// Checking a button from code goes through here so that the rest of its group is unchecked too; a
// null button is ignored.
void GuiDeposit::CheckTimeButton(gui::Radiobutton* button)
{
    if (!button)
    {
        return;
    }
    button->SetChecked(true);
    gui::RadiobuttonGroupUncheckOthers(m_timeGroup.get(), button);
}

void GuiDeposit::OnShow()
{
    if (!loaded)
    {
        return;
    }
    const bool editor = IsEditorState();
    // In the editor the deposit can be typed and only the pause button stays enabled; elsewhere
    // the amount is read-only and all three speeds can be chosen.
    m_depositText->SetVisible(!editor);
    m_depositEdit->SetVisible(editor);
    m_pause->SetEnabled(true);
    m_play->SetEnabled(!editor);
    m_fast->SetEnabled(!editor);
    UpdateDeposit();
    m_timer.Start(kListenerName, this, &GuiDeposit::UpdateData, GuiTimerListener::TicksIn(kDepositUpdateSeconds), 0);
    CheckTimeButton(AITIME()->m_Speed > 0 ? m_play : m_pause);
    Container::Show();
}

void GuiDeposit::OnHide()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Stop();
    Container::Hide();
}

std::int64_t GuiDeposit::GetShownDeposit() const
{
    // The amount last handed to RefreshDeposit is the starting value, and it stands if
    // GetScreenDeposit leaves it unchanged.
    std::int64_t deposit = m_handedDeposit;
    GetScreenDeposit(deposit);
    return deposit;
}

void GuiDeposit::RefreshDeposit(std::int64_t deposit)
{
    // Stored before drawing, so an amount handed over while the screen is not loaded is kept for a
    // later UpdateDeposit.
    m_handedDeposit = deposit;
    ++m_refreshCount;
    UpdateDeposit();
}

void GuiDeposit::UpdateDeposit()
{
    if (!loaded || !SingletonExists<LanguageImpl>())
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"deposit");
    const std::int64_t deposit = GetShownDeposit();
    SetChangedText(m_depositText, language->GetTextWithValue(L"money", WStringFromInt64(deposit)));
    // A field being typed in is left alone, otherwise a refresh would overwrite the unfinished
    // input. It gets bare digits, not the "money" wording, so that OnDepositEdited can parse its
    // content again.
    if (m_depositEdit && !m_depositEdit->IsActive())
    {
        const std::wstring plain = WStringFromInt64(deposit);
        if (m_depositEdit->GetText() != plain)
        {
            gui::WaitForGuiRenderThread();
            m_depositEdit->SetText(plain);
        }
    }
}

void GuiDeposit::ToggleNewsList()
{
    if (!loaded)
    {
        return;
    }
    GuiAppContainer* news = FindGuiScreen(L"newslist");
    if (!news)
    {
        return;
    }
    // A list still being shown counts as open, so a second call hides it.
    if (news->IsShown() || news->IsShowing())
    {
        news->Hide();
    }
    else
    {
        news->Show();
    }
}

bool GuiDeposit::UpdateData(const EventData& /*event*/)
{
    if (!loaded)
    {
        return false;
    }
    UpdateWeather();
    UpdateDate();
    return false;
}

// Each band excludes its upper limit: 0.25 is already kCloudySun. At 0.8 and -3 degrees the result
// is kLightSnow, at 0.87 kSnow, and from 0.9 up kStorm if that picture exists.
GuiDeposit::WeatherPicture GuiDeposit::SelectWeatherPicture(float weather, float temperature, bool hasStormPicture)
{
    if (weather < 0.25f)
    {
        return kSun;
    }
    if (weather < 0.5f)
    {
        return kCloudySun;
    }
    if (weather < 0.75f)
    {
        return kClouds;
    }
    if (weather < 0.85f)
    {
        return temperature < 0.0f ? kLightSnow : kLightRain;
    }
    if (weather < 0.9f)
    {
        return temperature < 0.0f ? kSnow : kRain;
    }
    if (hasStormPicture)
    {
        return kStorm;
    }
    // Uses the rounded temperature, the same figure UpdateWeather displays: -0.4 rounds to 0 and
    // gives rain, -0.6 rounds to -1 and gives snow.
    return std::floor(temperature + 0.5f) < 0.0f ? kSnow : kRain;
}

void GuiDeposit::UpdateWeather()
{
    if (!SingletonExists<CAIWeatherSystemImpl>())
    {
        return;
    }
    const CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    const float temperature = weather->m_Temperature;
    // Rounds to the nearest whole degree with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
    const float rounded = std::floor(temperature + 0.5f);
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"global");
        SetChangedText(m_temperature, WStringFromFloat(rounded) + language->GetText(L"celsius").textual);
    }
    // All pictures are hidden before one is shown. Slots may share a picture, so hiding the
    // unselected slots afterwards could hide the selected one again.
    for (gui::Picture* picture : m_weather)
    {
        if (picture)
        {
            picture->SetVisible(false);
        }
    }
    if (gui::Picture* shown =
            m_weather[SelectWeatherPicture(weather->m_Weather, temperature, m_weather[kStorm] != nullptr)])
    {
        shown->SetVisible(true);
    }
}

// Drops the first two digits of a four-digit year and keeps leading zeros: 2005 gives "05". One or
// two digits stay as they are.
std::wstring GuiDeposit::YearDigits(std::int32_t year)
{
    std::wstring digits = WStringFromInt(year);
    if (digits.size() >= 3)
    {
        digits.erase(0, 2);
    }
    return digits;
}

void GuiDeposit::UpdateDate()
{
    if (!m_date || !SingletonExists<LanguageImpl>())
    {
        return;
    }
    const CDateImpl* date = GLOBALDATE();
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    // The month number is part of the text key, so month 3 is looked up as "month3".
    const std::wstring month = language->GetText(L"month" + WStringFromInt(date->m_Month)).textual;
    const std::wstring year = language->GetText(L"year").textual;
    SetChangedText(m_date, month + L" " + year + L" " + YearDigits(date->m_Year));
}

void GuiDeposit::OnStatisticClicked()
{
    if (!loaded)
    {
        return;
    }
    GuiStatistics* statistics = GUISTATISTICS();
    if (statistics->IsShown())
    {
        statistics->Hide();
        ShowOne(m_statistic, m_statisticSelected);
        return;
    }
    statistics->Show();
    // The finances page is chosen after the screen has been shown, and the selected look then
    // marks it as open.
    statistics->ShowFinances();
    ShowOne(m_statisticSelected, m_statistic);
}

// Restores the plain button without touching the statistics screen, for when that screen was
// closed by other means than this button.
void GuiDeposit::OnStatisticsHidden()
{
    if (loaded)
    {
        ShowOne(m_statistic, m_statisticSelected);
    }
}

void GuiDeposit::SetTickStep(std::int32_t step)
{
    AITime* time = AITIME();
    // Choosing the current speed again changes nothing and logs nothing, so each console line
    // marks a real change.
    if (time->m_Speed == step)
    {
        return;
    }
    time->m_Speed = step;
    // The console tells a replay's reader (and a tester) which speed the buttons chose.
    LogConsoleFormat(LOGSOURCE(), L"GuiDeposit: tick step #", step);
}

void GuiDeposit::OnPause()
{
    SetTickStep(0);
}

void GuiDeposit::OnPlay()
{
    SetTickStep(1);
}

void GuiDeposit::OnFast()
{
    SetTickStep(2);
}

// Looks at the last minus: if that one is at the front, there is no other. "-250" passes, while
// "-", "2-5" and "--5" fail. Empty text would pass, but OnDepositEdited returns before asking.
bool GuiDeposit::IsAcceptedDepositText(const std::wstring& text)
{
    const std::size_t minus = text.rfind(L'-');
    return minus == std::wstring::npos || (minus == 0 && text.size() > 1);
}

// With a deposit of 500, typing "700" sets 700, typing "500" sets nothing, and typing "5-0" is
// logged and replaced by 500. Empty input leaves the deposit as it was.
void GuiDeposit::OnDepositEdited()
{
    if (!loaded || !m_depositEdit)
    {
        return;
    }
    const std::wstring text = m_depositEdit->GetText();
    if (text.empty())
    {
        return;
    }
    // Compared with the bank's deposit, not the amount last drawn: a reset that drew nothing
    // must not turn typing the old amount into no change.
    const std::int64_t deposit = GetShownDeposit();
    std::int64_t value = 0;
    // The conversion can still fail on text with acceptable characters, such as a number it cannot
    // convert; that too ends in the reset below.
    if (IsAcceptedDepositText(text) && WStringToInt64(text, value))
    {
        if (value != deposit)
        {
            SetScreenDeposit(value);
        }
        return;
    }
    LogDebugFormat(LOGSOURCE(), L"GuiDeposit: # is not a deposit", text);
    m_depositEdit->SetText(WStringFromInt64(deposit));
}
