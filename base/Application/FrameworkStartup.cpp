/*
 * Passes the settings held by the Application object on to the resource-file registry, the object
 * folders and the options. Each function is one start-up step and relies on the caller for the
 * order; only InitOptions can report failure.
 */
#include "base/Application/FrameworkStartup.h"

#include "base/Application/Application.h"
#include "base/Application/EncryptionImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/Application/Options.h"
#include "base/Application/StartSwitches.h"
#include "base/utils/LogFormat.h"

namespace FrameworkStartup
{
void ConfigureResourceFiles(const Application& application)
{
    const std::string& key = application.GetScrambleKey();
    std::wstring wideKey;
    for (char ch : key)
    {
        // The step through unsigned char keeps bytes from 128 up in the range 128 to 255. A signed
        // char of -1 would otherwise widen to 0xFFFF instead of 0x00FF and change the key.
        wideKey.push_back(static_cast<wchar_t>(static_cast<unsigned char>(ch)));
    }
    ENCRYPTION()->Initialize(application.GetScrambledFileTypes(), application.IsScrambling(), wideKey);
}

void InitObjectFolders(const Application& application)
{
    // Without "folder.ini" the built-in folders stay; that is no failure.
    InitFolders(application.GetInitFolders());
}

bool InitOptions(const Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init OPTIONS");
    if (!OPTIONS()->Initialize(application.GetInitFolders()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"OPTIONS().Initialize() failed!");
        return false;
    }
    return true;
}

bool ReadDisplayConfig(Application& application)
{
    AppConfig& config = application.GetConfig();
    config.ReadResolutions();
    Options* options = OPTIONS();
    options->SetAppConfig(&config);
    ReadStartSwitches(*options, config);
    options->FillScreenResolutionValues();
    options->FillAnisotropicFilterValues();
    return true;
}

void ApplyOptions()
{
    OPTIONS()->StartApply();
}
} // namespace FrameworkStartup
