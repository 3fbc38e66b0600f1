#include "base/Application/StartSwitches.h"

#include "base/Application/AppConfig.h"
#include "base/Application/Options.h"
#include "base/utils/ErrorImpl.h"

#include <cstdlib>

namespace
{
std::string Text(Options& options, const char* name)
{
    const OptionDescriptor* option = options.FindOption(name);
    return option ? option->value : std::string();
}

bool Flag(Options& options, const char* name)
{
    return OptionFlag(Text(options, name));
}

// A switch whose option is not described at all (its descriptor file is missing or damaged)
// keeps the log's own default instead of reading as off.
bool LogSwitch(Options& options, const char* name, bool byDefault)
{
    return options.FindOption(name) ? Flag(options, name) : byDefault;
}
} // namespace

void ReadStartSwitches(Options& options, AppConfig& config)
{
    config.logging = LogSwitch(options, "Logging", true);
    ERROR()->consoleEnabled = config.logging;
    config.fullscreen = Flag(options, "Fullscreen");
    config.debug = Flag(options, "Debug");
    if (config.debug)
    {
        // A debugged game keeps running without focus, which only a window allows.
        config.fullscreen = false;
    }
    ERROR()->debugEnabled = config.debug;
    config.textureQuality = OptionWord(Text(options, "TextureQuality"));
    config.eventLog = Text(options, "EventLog");
    config.record = Text(options, "Record");
    config.replay = Text(options, "Replay");
    config.noNpc = Flag(options, "NoNPC");
    config.noPreload = Flag(options, "NoPreload");
    config.manEnabled = Flag(options, "Manenabled");

    const std::string size = Text(options, "ScreenResolution");
    const std::size_t x = size.find('x');
    if (x != std::string::npos)
    {
        config.screenWidth = static_cast<std::uint32_t>(std::strtoul(size.substr(0, x).c_str(), nullptr, 10));
        config.screenHeight = static_cast<std::uint32_t>(std::strtoul(size.substr(x + 1).c_str(), nullptr, 10));
    }
    config.multisampleType = 0;
}
