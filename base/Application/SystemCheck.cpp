/*
 * Checks the configured screen size against what the graphics device can draw. A description of
 * the adapter and device is copied into the configuration and logged, then used to fill the
 * multisample types of the accepted sizes and to drop listed sizes that get none. If the selected
 * size is no longer usable, the configuration picks a fallback, and SystemCheck stores it in the
 * options. RunSystemCheck takes the description as a plain value, so it does not query the
 * renderer itself.
 */
#include "base/Application/SystemCheck.h"

#include "base/Application/AppConfig.h"
#include "base/Application/Options.h"
#include "base/Application/SystemDescription.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/SystemInformation.h"
#include "platform/win32/Threads.h"

#include <algorithm>

namespace
{
constexpr std::uint64_t kBytesPerMegabyte = 1024 * 1024;

// Names for the processor architecture codes of SYSTEM_INFO. Codes without a case give an empty
// name, while 0xFFFF, the system's own code for unknown, gets a word.
const wchar_t* ArchitectureName(unsigned architecture)
{
    switch (architecture)
    {
    case 0:
        return L"INTEL";
    case 1:
        return L"MIPS";
    case 2:
        return L"ALPHA";
    case 3:
        return L"PPC";
    case 6:
        return L"IA64";
    case 9:
        return L"AMD64";
    case 10:
        return L"IA32_ON_WIN64";
    case 0xFFFF:
        return L"Unknown";
    default:
        return L"";
    }
}

// Digits of a version's major and minor number (2.0 gives 2 and 0).
void VersionDigits(float version, std::uint32_t& major, std::uint32_t& minor)
{
    // Works in rounded tenths because a value such as 1.4 is not exact in a float and plain
    // truncation could lose a tenth: 1.4 becomes 14.5, then 14, which splits into 1 and 4.
    const auto tenths = static_cast<std::uint32_t>(version * 10.0f + 0.5f);
    major = tenths / 10;
    minor = tenths % 10;
}

// Reads the shader versions and memory from the configuration, so RunSystemCheck must fill those
// in before calling it.
void LogReport(const SystemDescription& system, const AppConfig& config)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const std::wstring cpu = CpuArchitectureText(info.wProcessorArchitecture,
                                                 IsProcessorFeaturePresent(PF_3DNOW_INSTRUCTIONS_AVAILABLE) != FALSE,
                                                 IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != FALSE,
                                                 IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != FALSE,
                                                 IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE);
    std::uint32_t vsMajor = 0;
    std::uint32_t vsMinor = 0;
    std::uint32_t psMajor = 0;
    std::uint32_t psMinor = 0;
    VersionDigits(config.vertexShaderVersion, vsMajor, vsMinor);
    VersionDigits(config.pixelShaderVersion, psMajor, psMinor);
    const std::wstring rule = L"========================================================";
    LogConsoleFormat(LOGSOURCE(), rule);
    LogConsoleFormat(LOGSOURCE(), L"- Hardwareinfo");
    LogConsoleFormat(LOGSOURCE(), L"--------------------------------------------------------");
    LogConsoleFormat(LOGSOURCE(), L"- CPU Architecture/Features: #", cpu);
    LogConsoleFormat(LOGSOURCE(), L"- Number of CPUs           : #", info.dwNumberOfProcessors);
    LogConsoleFormat(LOGSOURCE(), L"- GraphicsAdapter          : #", ToWide(system.adapterName));
    LogConsoleFormat(LOGSOURCE(), L"- Vertex shader version    : #.#", vsMajor, vsMinor);
    LogConsoleFormat(LOGSOURCE(), L"- Pixel shader version     : #.#", psMajor, psMinor);
    // The field holds the address space still available to the process, and the division drops any
    // part of a megabyte.
    LogConsoleFormat(LOGSOURCE(), L"- Available virtual memory : # MB", config.totalVirtualMemory / kBytesPerMegabyte);
    LogConsoleFormat(LOGSOURCE(), rule);
}

// Each accepted size the adapter lists at the colour depth gets the types the device can draw
// it with; one that gets none is no longer offered. Sizes the adapter does not list stay.
void ScanMultisampleTypes(const SystemDescription& system, AppConfig& config)
{
    for (const AdapterMode& mode : system.modes)
    {
        if (mode.bitsPerPixel != config.colourDepth)
        {
            continue;
        }
        // The iterator advances only inside the body, because an entry may be erased on the way.
        for (auto it = config.acceptedModes.begin(); it != config.acceptedModes.end();)
        {
            if (static_cast<std::uint32_t>(it->width) != mode.width ||
                static_cast<std::uint32_t>(it->height) != mode.height)
            {
                ++it;
                continue;
            }
            for (std::uint32_t type = 1; type <= 16; ++type)
            {
                // Type n sits in bit n - 1: a mask of 0x000A has bits 1 and 3 set and yields types
                // 2 and 4.
                const bool supported = (mode.multisampleMask & (1u << (type - 1))) != 0;
                // The adapter may list a size more than once at the same depth, so a type already
                // present is not added again.
                if (supported &&
                    std::find(it->rendererModes.begin(), it->rendererModes.end(), type) == it->rendererModes.end())
                {
                    it->rendererModes.push_back(type);
                }
            }
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            // The test looks at the whole list, so an entry that already held types stays even if
            // this mask adds none.
            it = it->rendererModes.empty() ? config.acceptedModes.erase(it) : it + 1;
        }
    }
}

// A size must be accepted and have at least one type. One the adapter does not list may remain in
// the accepted sizes with an empty list, and then does not count as usable.
bool SelectedSizeUsable(const AppConfig& config)
{
    return std::any_of(config.acceptedModes.begin(), config.acceptedModes.end(),
                       [&](const DisplayMode& mode)
                       {
                           return static_cast<std::uint32_t>(mode.width) == config.screenWidth &&
                                  static_cast<std::uint32_t>(mode.height) == config.screenHeight &&
                                  !mode.rendererModes.empty();
                       });
}
} // namespace

// Code 9 with MMX, SSE and SSE2 gives "AMD64 / MMX SSE SSE2"; a code without a name and no
// features gives just " /".
std::wstring CpuArchitectureText(unsigned architecture, bool threeDNow, bool mmx, bool sse, bool sse2)
{
    std::wstring text = std::wstring(ArchitectureName(architecture)) + L" /";
    if (threeDNow)
    {
        text += L" 3D-Now";
    }
    if (mmx)
    {
        text += L" MMX";
    }
    if (sse)
    {
        text += L" SSE";
    }
    if (sse2)
    {
        text += L" SSE2";
    }
    return text;
}

// False covers both a usable selection and a check that could not finish; true comes back only
// after the fallback was chosen. Stages run from the general to the particular, each relying on
// the one before: system, adapter, device, format.
bool RunSystemCheck(const std::optional<SystemDescription>& system, AppConfig& config)
{
    LogConsoleFormat(LOGSOURCE(), L"SystemCheck: Getting GFX Description:");
    if (!system)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not get System Description");
        return false;
    }
    if (!system->hasAdapter)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not get Adapter Description");
        return false;
    }
    if (!system->hasDevice)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not get Device Description, maybe no Direct3D Device installed?");
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"SystemCheck: Getting D3D Device Caps:");
    // Stored before the report and before the format checks, so these values are set even when the
    // check stops later.
    config.vertexShaderVersion = system->vertexShaderVersion;
    config.pixelShaderVersion = system->pixelShaderVersion;
    config.renderTargetCount = system->renderTargetCount;
    MEMORYSTATUSEX memory{};
    // GlobalMemoryStatusEx fails unless the structure's size is filled in first; a failed call is
    // recorded as 0 bytes.
    memory.dwLength = sizeof(memory);
    config.totalVirtualMemory = GlobalMemoryStatusEx(&memory) ? memory.ullAvailVirtual : 0;

    LogConsoleFormat(LOGSOURCE(), L"SystemCheck: Getting System Description:");
    LogReport(*system, config);

    // Only logged: what decides whether types can be tested is the format information checked
    // next.
    if (!system->hasFrameBufferFormat)
    {
        LogDebugFormat(LOGSOURCE(), L"Unknown Framebuffer Format");
    }
    if (!system->hasFormatInfo)
    {
        // Without the format's information no type can be tested: the sizes stay as they are.
        LogErrorFormat(LOGSOURCE(), false, L"Could not get DisplayFormatInfo");
        return false;
    }
    if (!system->hasDepthStencilFormat)
    {
        LogDebugFormat(LOGSOURCE(), L"Unknown DepthStencilFormat");
    }

    // Must come before the size test, which relies on the type lists filled here.
    ScanMultisampleTypes(*system, config);
    if (SelectedSizeUsable(config))
    {
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Selected Resolution [#,#] is not supported by the renderer", config.screenWidth,
                     config.screenHeight);
    // With no size left to offer the selection stays as it is.
    if (config.acceptedModes.empty())
    {
        return false;
    }
    config.ChooseFallbackResolution();
    return true;
}

bool StoreScreenResolution(Options& options, std::uint32_t width, std::uint32_t height)
{
    OptionDescriptor* option = options.FindOption("ScreenResolution");
    if (!option)
    {
        return false;
    }
    // Written in the form ReadStartSwitches splits at the "x": 1280 and 720 become "1280x720".
    option->value = std::to_string(width) + "x" + std::to_string(height);
    option->acceptedValue = option->value;
    return options.Save();
}

void SystemCheck(AppConfig& config)
{
    // The window mode, colour depth, stencil switch and accepted sizes must already be in the
    // configuration, since they decide which formats are examined and which sizes are checked.
    const bool replaced =
        RunSystemCheck(DescribeSystem(!config.fullscreen, config.colourDepth, config.stencil), config);
    if (replaced)
    {
        StoreScreenResolution(*OPTIONS(), config.screenWidth, config.screenHeight);
    }
}
