/*
 * Turns the configured sizes and option words into values the start-up can use. ReadResolutions
 * keeps those configured sizes that availableModes also holds, so that list must be filled first,
 * and leaves the result in acceptedModes. ChooseFallbackResolution then takes the selected size
 * from acceptedModes. The free functions map option words and numbers to settings and answer a
 * default for input they do not know.
 */
#include "base/Application/AppConfig.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"

namespace
{
bool HasMode(const std::vector<DisplayMode>& modes, std::int32_t width, std::int32_t height)
{
    for (const DisplayMode& mode : modes)
    {
        if (mode.width == width && mode.height == height)
        {
            return true;
        }
    }
    return false;
}

// The new entry has an empty rendererModes, so ChooseFallbackResolution does not prefer it until
// that list is filled.
void AddMode(std::vector<DisplayMode>& modes, std::int32_t width, std::int32_t height)
{
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    modes.push_back(mode);
}
} // namespace

bool AppConfig::ReadResolutions()
{
    std::wstring error;
    DataObjectRef resolution(L"resolution", L"config");
    if (!resolution)
    {
        error = L"Resolution.ini not found!";
    }
    else
    {
        bool found = false;
        const std::vector<std::uint32_t>* list = resolution->GetULongListByName("resolutions", &found);
        // An odd count refuses the whole list, because the last width would have no height: 800,
        // 600, 1024 leads to the fallback sizes below.
        if (!found || !list || list->size() < 2 || list->size() % 2 != 0)
        {
            error = L"Resolution.ini: The number of resolution arguments must NOT be odd or < 2!";
            // A list that is missing for want of its type is the type file's fault: say so.
            const std::string type = DATA()->GetParameterType("resolutions");
            if (!found && type.empty())
            {
                LogErrorFormat(LOGSOURCE(), false,
                               L"\"datatypes.ini\" gives the parameter \"resolutions\" no data type");
            }
            else if (!found && type != "ulong_vector")
            {
                LogErrorFormat(LOGSOURCE(), false,
                               L"\"datatypes.ini\" gives the parameter \"resolutions\" the data type \"#\", not "
                               L"\"ulong_vector\"",
                               type);
            }
        }
        else
        {
            // With 800, 600, 1024, 768, 800, 600 the passes run at i = 0, 2 and 4; the third adds
            // nothing, as 800x600 is already accepted.
            for (std::size_t i = 0; i + 1 < list->size(); i += 2)
            {
                const auto width = static_cast<std::int32_t>((*list)[i]);
                const auto height = static_cast<std::int32_t>((*list)[i + 1]);
                // An adapter lists one size at several refresh rates: accept each size once.
                if (HasMode(availableModes, width, height) && !HasMode(acceptedModes, width, height))
                {
                    AddMode(acceptedModes, width, height);
                    LogConsoleFormat(LOGSOURCE(), L"Added resolution #*#", width, height);
                }
            }
            // If the adapter offers none of the listed sizes, its first mode stands in, so the
            // list stays empty only without adapter modes.
            if (acceptedModes.empty() && !availableModes.empty())
            {
                acceptedModes.push_back(availableModes.front());
            }
            return true;
        }
    }

    LogErrorFormat(LOGSOURCE(), false, error);
    // The smaller size goes in first: ChooseFallbackResolution searches from the back and so
    // prefers 1024x768 when both have renderer modes.
    if (HasMode(availableModes, 800, 600))
    {
        AddMode(acceptedModes, 800, 600);
    }
    if (HasMode(availableModes, 1024, 768))
    {
        AddMode(acceptedModes, 1024, 768);
    }
    if (acceptedModes.empty() && !availableModes.empty())
    {
        acceptedModes.push_back(availableModes.front());
    }
    return true;
}

void AppConfig::ChooseFallbackResolution()
{
    // With nothing accepted the selected size stays as it is.
    if (acceptedModes.empty())
    {
        return;
    }
    const DisplayMode* chosen = &acceptedModes.front();
    for (auto it = acceptedModes.rbegin(); it != acceptedModes.rend(); ++it)
    {
        if (!it->rendererModes.empty())
        {
            chosen = &*it;
            break;
        }
    }
    screenWidth = static_cast<std::uint32_t>(chosen->width);
    screenHeight = static_cast<std::uint32_t>(chosen->height);
}

std::uint32_t AntialiasingFromName(const std::string& word)
{
    if (word == "simple")
    {
        return 1;
    }
    // The match is exact: "8x" gives 8, while "1x", "17x" and "8X" fall through to 0.
    for (std::uint32_t n = 2; n <= 16; ++n)
    {
        if (word == std::to_string(n) + "x")
        {
            return n;
        }
    }
    return 0;
}

std::uint32_t MultisampleTypeFromNumber(std::uint32_t number)
{
    // 1 becomes 0x80000000, 0 and 2 to 16 stay as they are, and 17 or more gives 0.
    return number == 1 ? 0x80000000u : (number <= 16 ? number : 0u);
}

std::uint32_t TextureFilterFromName(const std::string& word)
{
    std::string lowered = word;
    // Only the letters A to Z are changed, whatever the locale.
    for (char& ch : lowered)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    if (lowered == "trilinear")
    {
        return 2;
    }
    if (lowered == "none")
    {
        return 0;
    }
    return 1;
}
