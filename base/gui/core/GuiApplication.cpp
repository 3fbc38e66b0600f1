/*
 * Answers the GUI's questions about screen size and folders by forwarding them to the application,
 * with 0 or an empty list while there is none. The current interface is a plain pointer kept apart
 * from the singleton, so another implementation can take its place.
 */
#include "base/gui/core/GuiApplication.h"

#include "base/Application/Application.h"
#include "base/utils/Singleton.h"

namespace gui
{
namespace
{
IGuiApplication* g_guiApplication = nullptr;
} // namespace

GuiApplicationWin::~GuiApplicationWin()
{
    // An interface installed by someone else stays current when this object goes.
    if (g_guiApplication == this)
    {
        g_guiApplication = nullptr;
    }
    ReleaseSingleton(this);
}

std::int32_t GuiApplicationWin::GetScreenWidth() const
{
    const Application* application = GetApplication();
    return application ? application->GetScreenWidth() : 0;
}

std::int32_t GuiApplicationWin::GetScreenHeight() const
{
    const Application* application = GetApplication();
    return application ? application->GetScreenHeight() : 0;
}

std::vector<std::wstring> GuiApplicationWin::GetLayoutFolders() const
{
    Application* application = GetApplication();
    return application ? application->GetGuiLayoutIndex().folders : std::vector<std::wstring>();
}

std::vector<std::wstring> GuiApplicationWin::GetTextureFolders() const
{
    const Application* application = GetApplication();
    return application ? application->GetCastFolders() : std::vector<std::wstring>();
}

GuiApplicationWin* GUIAPPLICATION()
{
    // This must be asked before AccessSingleton, which creates the object. Later calls then leave
    // an interface set through SetGuiApplication in place.
    const bool made = !SingletonExists<GuiApplicationWin>();
    GuiApplicationWin* application = AccessSingleton<GuiApplicationWin>();
    if (made)
    {
        g_guiApplication = application;
    }
    return application;
}

IGuiApplication* GetGuiApplication()
{
    return g_guiApplication;
}

void SetGuiApplication(IGuiApplication* application)
{
    g_guiApplication = application;
}
} // namespace gui
