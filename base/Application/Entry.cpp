/*
 * Runs the program from start to exit code. WinMain brings up the Steam library, builds the
 * application through the given factory, initializes it and loops until its running flag falls. It
 * then shuts the application down, deletes it and destroys the singletons, in that order. An
 * exception that gets this far is shown in a message box and turned into kExitException.
 */
#include "base/Application/Entry.h"

#include "base/Application/Application.h"
#include "base/utils/Singleton.h"
#include "platform/steam/SteamApi.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/WindowApi.h"

#include <exception>
#include <new>
#include <sstream>

namespace
{
HINSTANCE g_instance = nullptr;

void ForwardWarning(int, const char* text)
{
    OutputDebugStringA(text);
}

void ListDownloadableContent()
{
    ISteamApps* apps = SteamApps();
    if (!apps)
    {
        return;
    }
    std::wostringstream out;
    const int count = apps->GetDLCCount();
    out << L"\nThere are " << count << L" DLCs created within steam\n";
    for (int i = 0; i < count; ++i)
    {
        AppId_t appId = 0;
        bool available = false;
        char name[256] = {};
        // An entry that cannot be read is left out, so the printed numbers may have gaps.
        if (!apps->BGetDLCDataByIndex(i, &appId, &available, name, sizeof(name)))
        {
            continue;
        }
        // The call succeeded but gave no name, so a placeholder is printed in place of the
        // availability and install state.
        if (name[0] == '\0')
        {
            out << L"DLC #" << i << L": steam package information?!";
        }
        else
        {
            out << L"DLC #" << i << L": '" << name << L"' exists," << L" it is "
                << (available ? L"'available'" : L"'not available'") << L" and "
                << (apps->BIsDlcInstalled(appId) ? L"'installed'" : L"'not installed'");
        }
        out << L"\n";
    }
    out << L"\n";
    OutputDebugStringW(out.str().c_str());
}
} // namespace

HINSTANCE GetInstanceHandle()
{
    return g_instance;
}

int WinMain(HINSTANCE instance, HINSTANCE, char*, int, ApplicationFactory factory)
{
    // Offline the platform library always comes up; were it not to, the game runs without it.
    SteamAPI_Init();
    if (ISteamClient* client = SteamClient())
    {
        client->SetWarningMessageHook(&ForwardWarning);
    }
    if (ISteamUtils* utils = SteamUtils())
    {
        utils->SetOverlayNotificationPosition(k_EPositionTopRight);
    }
    // The list goes only to the debugger's output, so it is not gathered when no debugger is
    // attached.
    if (IsDebuggerPresent())
    {
        ListDownloadableContent();
    }

    try
    {
        g_instance = instance;
        Application* application = factory ? factory() : nullptr;
        if (!application)
        {
            // A missing factory and a factory that returns null both end here and leave through
            // the handlers below.
            throw BadAllocation();
        }
        // Registered before Initialize, so that GetBaseApplication and HasAppModeFlag already
        // answer for this application during its start.
        SetBaseApplication(application);
        if (!application->Initialize())
        {
            application->Shutdown();
            delete application;
            DestroySingletons();
            return kExitStartFailed;
        }
        // The flag starts out false, and the loop below runs only while it is set; Quit clears it.
        application->SetRunning(true);
        while (application->IsRunning())
        {
            // As long as ProcessMessages returns true the loop comes back here without a frame, so
            // messages go before drawing. The running flag is tested again between them, which
            // lets a quit take effect without another frame.
            if (!application->ProcessMessages())
            {
                application->UpdateFrame();
            }
        }
        // A capture left by the last frame would keep the mouse bound to a window going away.
        ReleaseCapture();
        application->Shutdown();
        delete application;
        // Comes after the delete, because the application's own shutdown and destructor may still
        // use singletons.
        DestroySingletons();
        SteamAPI_Shutdown();
        return kExitSuccess;
    }
    catch (const std::bad_alloc& error)
    {
        // This handler must stand before the one for std::exception, which is the base of
        // bad_alloc and would otherwise take it.
        OutputDebugStringW(L"bad stuff happened!");
        OutputDebugStringA(error.what());
        MessageBoxA(nullptr, error.what(), "bad alloc exception raised", MB_OK | MB_ICONERROR);
    }
    catch (const std::exception& error)
    {
        OutputDebugStringW(L"bad stuff happened!\n");
        OutputDebugStringA(error.what());
        MessageBoxA(nullptr, error.what(), "exception raised.", MB_OK | MB_ICONERROR);
    }
    catch (...)
    {
        OutputDebugStringW(L"bad stuff happened!\n");
        MessageBoxA(nullptr, "unknown exception occured, programm is terminated. sorry :<", "unknown exception raised.",
                    MB_OK | MB_ICONERROR);
    }
    // Reached only from the handlers, since the paths inside the try block return on their own.
    SteamAPI_Shutdown();
    return kExitException;
}
