// The line that tells the player how to leave a replay: centred at the bottom of the screen,
// pulsing between red and dark red. The manager updates and draws it only while the event
// system plays a replay file.
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"

namespace gui
{
namespace
{
constexpr std::int32_t kReplayNoticeHalfPeriod = 15;
} // namespace

void Manager::CreateReplayNotice()
{
    DeleteReplayNotice();
    // Without a parent the text spans the whole screen.
    auto* notice = new Text();
    notice->SetText(L"Press ESC to stop replay", true);
    notice->SetAlignmentFlags(kAlignCenter | kAlignBottom);
    notice->SetColor(1.0f, 0.0f, 0.0f, 1.0f, true);
    auto* pulse = new ControllerSirenColor(notice);
    pulse->halfPeriod = kReplayNoticeHalfPeriod;
    pulse->firstTarget.color = GuiColor{1.0f, 0.0f, 0.0f, 1.0f};
    pulse->secondTarget.color = GuiColor{0.5f, 0.0f, 0.0f, 1.0f};
    replayNotice = notice;
}

void Manager::DeleteReplayNotice()
{
    Text* notice = replayNotice;
    replayNotice = nullptr;
    delete notice;
}
} // namespace gui
