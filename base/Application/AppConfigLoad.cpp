// Application::LoadConfig and InitResolutions: the player's configuration turned into the start
// settings and the graphic configuration record.
#include "base/Application/Application.h"
#include "base/Application/FrameworkStartup.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/Options.h"
#include "base/Application/ShaderRequirementsText.h"
#include "base/Application/SystemCheck.h"
#include "base/Application/SystemDescription.h"
#include "base/data/IniFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/MessageBox.h"

namespace
{
constexpr float kLeastShaderVersion = 1.1f;

std::string OptionValue(const std::string& name)
{
    const OptionDescriptor* option = OPTIONS()->FindOption(name);
    return option ? option->value : std::string();
}

// The platform's own list, for a machine where Direct3D cannot describe its adapter.
void AddPlatformModes(AppConfig& config)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    for (DWORD index = 0; EnumDisplaySettingsW(nullptr, index, &mode); ++index)
    {
        if (static_cast<std::int32_t>(mode.dmBitsPerPel) == config.colourDepth)
        {
            DisplayMode available;
            available.width = static_cast<std::int32_t>(mode.dmPelsWidth);
            available.height = static_cast<std::int32_t>(mode.dmPelsHeight);
            config.availableModes.push_back(available);
        }
    }
}
} // namespace

void Application::InitResolutions(AppConfig& config)
{
    LogConsoleFormat(LOGSOURCE(), L"Init Resolutions: Getting GFX Description:");
    const std::optional<SystemDescription> system =
        DescribeSystem(!config.fullscreen, config.colourDepth, config.stencil);
    if (!system)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not get System Description");
        LogConsoleFormat(LOGSOURCE(), L"Screen sizes taken from the display instead");
        AddPlatformModes(config);
        return;
    }
    if (!system->hasAdapter)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not get Adapter Description");
        return;
    }
    for (const AdapterMode& mode : system->modes)
    {
        if (mode.bitsPerPixel == config.colourDepth)
        {
            DisplayMode available;
            available.width = static_cast<std::int32_t>(mode.width);
            available.height = static_cast<std::int32_t>(mode.height);
            config.availableModes.push_back(available);
        }
    }
}

bool Application::LoadConfig()
{
    LogConsoleFormat(LOGSOURCE(), L"Reading supported resolutions from hardware");
    m_config.availableModes.clear();
    InitResolutions(m_config);

    // The accepted sizes ("config\resolution") and the start switches of the options.
    LogConsoleFormat(LOGSOURCE(), L"Reading ini data for config file");
    // The audio system takes the version file's audio folders from the application when it
    // starts; the line keeps the reading's account complete.
    LogConsoleFormat(LOGSOURCE(), L"Reading audio config");
    LogConsoleFormat(LOGSOURCE(), L"Reading application config");
    if (!FrameworkStartup::ReadDisplayConfig(*this))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not load ini data for config file");
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Reading graphic config");
    GraphicConfig& graphics = *GRAPHICCONFIG();
    graphics.initFolders.insert(graphics.initFolders.end(), m_initFolders.begin(), m_initFolders.end());
    graphics.castFolders.insert(graphics.castFolders.end(), m_castFolders.begin(), m_castFolders.end());
    graphics.shaderFolders.insert(graphics.shaderFolders.end(), m_shaderFolders.begin(), m_shaderFolders.end());
    // An empty option keeps the record's own usage ("sw").
    if (const std::string windUsage = OptionValue("Speedtreewindusage"); !windUsage.empty())
    {
        graphics.windUsage = ToWide(windUsage);
    }
    ReadGraphicOptions(graphics, OptionValue);

    LogConsoleFormat(LOGSOURCE(), L"Doing System Check");
    SystemCheck(m_config);
    // The check may have taken sizes off the list.
    OPTIONS()->FillScreenResolutionValues();

    if (m_config.vertexShaderVersion < kLeastShaderVersion || m_config.pixelShaderVersion < kLeastShaderVersion)
    {
        // The player learns it once, and the game goes on in a window.
        m_config.fullscreen = false;
        LANGUAGE()->SelectFolder(L"Error");
        const std::wstring caption = LANGUAGE()->GetText(L"Warning").textual;
        const std::wstring text =
            BuildShaderRequirementsText(L"#", m_config.vertexShaderVersion, m_config.pixelShaderVersion);
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    }

    ApplyDeviceFeatures(graphics, OptionValue, m_config.vertexShaderVersion, m_config.pixelShaderVersion,
                        m_config.renderTargetCount, ReadDepthMapTargetAllowance(L"init\\graphicsettings.ini"));
    return true;
}
