#include "base/gui/manager/LoadBar.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventData.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSet.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/manager/LoadBarLayer.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

namespace gui
{
namespace load_bar
{
constexpr std::int32_t kWaitCursor = 5;
constexpr std::int32_t kFadeFrames = 20;
// The fade-in ends after about kFadeFrames updates; a screen that never finishes showing (its
// controllers removed) must not hold the start-up forever.
constexpr std::int32_t kMaxFadeInUpdates = 50 * kFadeFrames;

void SetWaitCursor(bool force)
{
    SetCursorShape(kWaitCursor, force);
}

// counter / total of the extent, cut to an integer; 0 while total is 0. A start announces fewer
// steps than it takes (29 announced, 33 taken): the bar stops full at its end.
std::int32_t Part(std::int32_t extent, std::int32_t counter, std::int32_t total)
{
    if (total <= 0 || counter <= 0)
    {
        return 0;
    }
    counter = std::min(counter, total);
    return static_cast<std::int32_t>(static_cast<float>(extent) / static_cast<float>(total) *
                                     static_cast<float>(counter));
}

// A fade that finished with no update of the bar since still counts as finished, and a show
// begun then would never finish: the bar closed and begun again at once (a quit right after a
// state change) drew all kMaxFadeInUpdates frames. Every show starts the fades afresh.
void RestartFades(const std::vector<Controller*>& controllers)
{
    for (Controller* controller : controllers)
    {
        if (auto* fade = dynamic_cast<ControllerSet*>(controller))
        {
            fade->started = false;
            fade->finished = false;
        }
    }
}

// Takes the part out of the layer to the front of the load bar's children.
template <class T> T* Move(LoadBar& loadBar, Component* part)
{
    loadBar.BringChildToFront(part);
    return dynamic_cast<T*>(part);
}
} // namespace load_bar

LoadBar::LoadBar(Container* parent) : Container(parent, GuiTypeLoadBar) {}

LoadBar::~LoadBar() = default;

void LoadBar::Hide()
{
    if (loaded && (IsShown() || IsShowing()))
    {
        LogConsoleFormat(LOGSOURCE(), L"Load bar hidden at step # of # ('#')", counter, total, label);
    }
    running = false;
    EventData event;
    event.type = evtMouseMove;
    GUIMANAGER()->MouseMove(event);
    Container::Hide();
}

bool LoadBar::Load()
{
    using load_bar::Move;
    if (loaded)
    {
        return true;
    }
    GUIMANAGER()->BringChildToFront(this);
    layer = new LoadBarLayer(this, L"loadscreen", GuiTypeContainer);
    if (!layer->Init(false))
    {
        delete layer;
        layer = nullptr;
        return false;
    }
    bar = Move<Picture>(*this, layer->FindChild(L"loadscreenbar", GuiTypePicture, true, true));
    if (bar)
    {
        barX = bar->pixelX;
        barY = bar->pixelY;
        barWidth = bar->pixelWidth;
        barHeight = bar->pixelHeight;
        if (bar->texelRect)
        {
            barTexelWidth = bar->texelRect->texelRight - bar->texelRect->texelLeft;
        }
        else if (bar->texture)
        {
            barTexelWidth = static_cast<std::int32_t>(bar->texture->GetWidth());
        }
    }
    for (const wchar_t* cap : {L"initial_right", L"initial_left"})
    {
        if (Component* part = layer->FindChild(cap, GuiTypePicture, false, false))
        {
            BringChildToFront(part);
        }
    }
    Move<Picture>(*this, layer->FindChild(L"loadingtext", GuiTypePicture, true, true));
    Move<Picture>(*this, layer->FindChild(L"versiontext", GuiTypePicture, true, true));
    loadingText = Move<Text>(*this, layer->FindChild(L"loadingtext", GuiTypeText, true, true));
    versionText = Move<Text>(*this, layer->FindChild(L"versiontext", GuiTypeText, true, true));
    for (Text* text : {loadingText, versionText})
    {
        if (text)
        {
            text->SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
        }
    }
    AddFadeShowHideControllers(this, 1.0f, load_bar::kFadeFrames, load_bar::kFadeFrames);
    UpdateBar();
    loaded = true;
    // Loaded means hidden until the first Begin.
    visible = false;
    return true;
}

void LoadBar::UpdateBar()
{
    if (!bar)
    {
        return;
    }
    bar->SetPixelSize(load_bar::Part(barWidth, counter, total), barHeight, true);
    if (bar->texelRect)
    {
        GuiTexelRect rect = *bar->texelRect;
        rect.texelRight = rect.texelLeft + load_bar::Part(barTexelWidth, counter, total);
        bar->SetTexelRect(rect);
    }
}

void LoadBar::RunHooks()
{
    if (updateHook)
    {
        updateHook->Execute();
    }
    if (renderHook)
    {
        renderHook->Execute();
    }
}

void LoadBar::Begin(std::int32_t steps)
{
    if (!loaded)
    {
        return;
    }
    total = steps;
    counter = 0;
    label.clear();
    running = true;
    LogConsoleFormat(LOGSOURCE(), L"Load bar shown for # steps", steps);
    if (loadingText)
    {
        loadingText->SetText(L"", true);
    }
    if (!IsShowing() && !IsShown())
    {
        load_bar::RestartFades(controllers);
    }
    LifeGuard self(lifeMark);
    Show();
    if (self.Destroyed())
    {
        return;
    }
    Update();
    UpdateBar();
    RunHooks();
    load_bar::SetWaitCursor(true);
    for (std::int32_t i = 0; i < load_bar::kMaxFadeInUpdates && !self.Destroyed() && IsShowing(); ++i)
    {
        load_bar::SetWaitCursor(true);
        Update();
        if (!self.Destroyed())
        {
            RunHooks();
        }
    }
    load_bar::SetWaitCursor(false);
}

void LoadBar::Advance(const std::wstring& text, const std::wstring& value)
{
    SetLoadingText(text, value);
    load_bar::SetWaitCursor(true);
    ++counter;
    UpdateBar();
    Update();
    RunHooks();
}

void LoadBar::SetLoadingText(const std::wstring& text, const std::wstring& value)
{
    label = text;
    load_bar::SetWaitCursor(false);
    if (loadingText)
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"loadscreen");
        loadingText->SetText(language->GetTextWithValue(text, value), true);
    }
    RunHooks();
}
} // namespace gui
