#pragma once
// The deposit panel of the in-game frame (layer "deposit"): the player's money (an edit field in
// the level editor), the game date, the temperature with a weather picture, the statistics button
// pair and the three game-speed radio buttons. Date and weather are refreshed once a second while
// the panel is shown. The bank hands the deposit in after every booking (RefreshDeposit), since
// the economy sits above the screens.
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTimerListener.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EventData;

namespace gui
{
class Button;
class EditText;
class Picture;
class Radiobutton;
class Text;
using RadiobuttonGroup = std::vector<Radiobutton*>;
} // namespace gui

class GuiDeposit : public GuiScreen<GuiDeposit>
{
public:
    // The weather pictures in their band order.
    enum WeatherPicture : std::size_t
    {
        kSun = 0,
        kCloudySun,
        kClouds,
        kLightRain,
        kLightSnow,
        kRain,
        kSnow,
        kStorm,
        kWeatherPictureCount
    };
    static constexpr const char* kListenerName = "GuiDeposit::UpdateData";
    static constexpr std::int32_t kDepositMaxLength = 12;

    GuiDeposit();
    ~GuiDeposit() override;

    // False when a required part is missing; missing optional weather pictures fall back.
    bool OnInit() override;
    // Money text or edit field by mode, the time buttons from the AI time, the listener once.
    void OnShow() override;
    void OnHide() override;
    void Unload() override;

    // The bank's redraw after a booking, a set deposit, a reset or a loaded economy: the amount
    // is kept for when the bank cannot be asked, and shown when the panel is loaded.
    void RefreshDeposit(std::int64_t deposit);
    // The money text and, unless it is being edited, the edit field, from the bank's current
    // deposit.
    void UpdateDeposit();
    // Hides the news list when it is up, otherwise shows it; nothing while it does not exist.
    void ToggleNewsList();
    // The timer listener: weather and date. False, so later listeners get the tick too.
    bool UpdateData(const EventData& event);

    void OnStatisticClicked();
    void OnPause();
    void OnPlay();
    void OnFast();
    void OnDepositEdited();
    // The statistics screen closed: the plain statistics button comes back.
    void OnStatisticsHidden();

    // The picture the weather value and the temperature choose (every band ends below its
    // bound); a storm without its own picture shows snow or rain by the rounded temperature.
    static WeatherPicture SelectWeatherPicture(float weather, float temperature, bool hasStormPicture);
    // The date's year digits: the year without its first two digits once it has three or more.
    static std::wstring YearDigits(std::int32_t year);
    // Whether a typed deposit may be read as a number: no minus sign, or a single leading one
    // followed by something.
    static bool IsAcceptedDepositText(const std::wstring& text);

    // The bank's current deposit, or the amount it handed in last while it cannot be asked.
    std::int64_t GetShownDeposit() const;
    std::uint64_t GetRefreshCount() const { return m_refreshCount; }
    gui::Text* GetDepositText() const { return m_depositText; }
    gui::EditText* GetDepositEdit() const { return m_depositEdit; }
    gui::Text* GetTemperatureText() const { return m_temperature; }
    gui::Text* GetDateText() const { return m_date; }
    gui::Button* GetStatisticButton() const { return m_statistic; }
    gui::Button* GetStatisticSelectedButton() const { return m_statisticSelected; }
    gui::Picture* GetWeatherPicture(WeatherPicture which) const { return m_weather[which]; }
    gui::Radiobutton* GetPauseButton() const { return m_pause; }
    gui::Radiobutton* GetPlayButton() const { return m_play; }
    gui::Radiobutton* GetFastButton() const { return m_fast; }
    bool IsListening() const { return m_timer.IsListening(); }

private:
    // The AI time's tick step, with a console line when it changes.
    void SetTickStep(std::int32_t step);
    void UpdateWeather();
    void UpdateDate();
    // Checks the button and unchecks the rest of the group (a disabled button keeps its look).
    void CheckTimeButton(gui::Radiobutton* button);

    GuiTimerListener m_timer;
    gui::Text* m_depositText = nullptr;
    gui::Button* m_statistic = nullptr;
    gui::Button* m_statisticSelected = nullptr;
    gui::EditText* m_depositEdit = nullptr;
    gui::Text* m_temperature = nullptr;
    gui::Text* m_date = nullptr;
    std::array<gui::Picture*, kWeatherPictureCount> m_weather{};
    gui::Radiobutton* m_pause = nullptr;
    gui::Radiobutton* m_play = nullptr;
    gui::Radiobutton* m_fast = nullptr;
    std::shared_ptr<gui::RadiobuttonGroup> m_timeGroup;
    std::int64_t m_handedDeposit = 0;
    std::uint64_t m_refreshCount = 0;
};

GuiDeposit* GUIDEPOSIT();
