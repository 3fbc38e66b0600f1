/*
 * Keeps one process-wide pointer to the application and the default handling of messages and
 * quitting. The pointer owns nothing: the destructor clears it only when it still names the dying
 * object, so a replacement registered earlier survives.
 */
#include "base/Application/BaseApplication.h"

#include "platform/win32/MessageBox.h"

namespace
{
BaseApplication* g_baseApplication = nullptr;
}

BaseApplication::~BaseApplication()
{
    if (g_baseApplication == this)
    {
        g_baseApplication = nullptr;
    }
}

bool BaseApplication::ProcessMessages()
{
    // False tells the main loop that no message was handled, so it goes on to a frame.
    return false;
}

void BaseApplication::Quit(bool confirm)
{
    if (m_running && confirm)
    {
        if (MessageBoxW(nullptr, L"Really want to quit?", L"Quit?", MB_YESNO) == IDNO)
        {
            return;
        }
    }
    m_running = false;
}

BaseApplication* GetBaseApplication()
{
    return g_baseApplication;
}

void SetBaseApplication(BaseApplication* application)
{
    g_baseApplication = application;
}

bool HasAppModeFlag(std::uint32_t mask)
{
    return g_baseApplication && (g_baseApplication->GetAppModeFlags() & mask) != 0;
}
