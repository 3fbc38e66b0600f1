/*
 * Loads the user's settings, keeps them in descriptors and carries them into the graphics
 * settings, volumes, tooltips and logging. Initialize builds the descriptors with their defaults,
 * then lays the user's value file or a preset over them; StartApply then accepts and applies the
 * result. Each option has a current value, which loading changes and saving writes, and an
 * accepted value, to which a revert returns. Apply goes by name through the framework's own
 * handling first and then to an applier registered from outside.
 */
#include "base/Application/Options.h"

#include "base/Application/AppConfig.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/Application/StartFault.h"
#include "base/Application/ToolTipSwitches.h"
#include "base/data/IniFile.h"
#include "base/data/IniSections.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace
{
// A value file without sections whose keys can be given a single value.
// Read and written with its sections, so that the start options (the bare words, the login
// fields and the "[startoptions]" section) are written back as they were.
class ValueFile : public IniFile
{
public:
    ValueFile() : IniFile(true) {}
    void SetSingle(const std::string& key, const std::string& value)
    {
        // Replaces the key's whole value list in the nameless section; other keys and sections
        // stay as read.
        m_sections[std::string()][key] = ValueList{value};
    }
};

// Text that does not start with a number gives 0.
std::int32_t ToInt(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Options that exist but are read where they are used, not applied.
const std::unordered_set<std::string>& ReadWhereUsed()
{
    // Names here and in the next set are compared with their exact case, so they must match the
    // section names of "options.ini".
    static const std::unordered_set<std::string> names = {
        "Billows",
        "Radarmap",
        "ObjectRenderTexture",
        "ScrollSpeed",
        "LivingMenu",
        "Createbbtextures",
        "CreateAvatarScene",
        "CullShadowBySize",
        "Debug",
        "EventLog",
        "Fullscreen",
        "GraphicQuality",
        "Manenabled",
        "Mirrordrawenvironmentanimals",
        "Mirrorhidedistfactor",
        "Mirrorobjminsize",
        "Replay",
        "Record",
        "Speedtreewindusage",
        "FontSizeScale",
    };
    return names;
}

// Options whose whole effect lies in a system outside the framework: they are applied by the
// applier that system registers, and do nothing while it does not exist.
const std::unordered_set<std::string>& SystemOptions()
{
    static const std::unordered_set<std::string> names = {
        "WeatherParticle", "Grass",           "Grassanimation",
        "Shadow",          "Deepseabubbles",  "Deepseavolumes",
        "Deepseaeffect",   "Clouds",          "Panorama",
        "Skydome",         "LenseFlare",      "ExtAreaGroundEnabled",
        "NormalMapping",   "GroundWireframe", "Fur",
        "LODShader",       "TimeScale",       "PreloadAnimations",
        "AutoSave",
    };
    return names;
}

// Clamped so a value outside the integer range cannot overflow the conversion.
std::int64_t Truncate(double value)
{
    // Infinity and NaN have no integer form, and clamping would let a NaN through to the cast.
    if (!std::isfinite(value))
    {
        return 0;
    }
    // The bounds lie just inside the 64-bit range, which ends near 9.22e18.
    return static_cast<std::int64_t>(std::clamp(value, -9.0e18, 9.0e18));
}
// The sections of a damaged options file that describe no whole option (each needs its default),
// with one logged line naming the file and what is wrong with it.
std::vector<std::string> FindDamagedOptionSections(IniSections& ini, const std::vector<std::string>& sections)
{
    // The damage found by the reader comes first, then the first option without a default, then a
    // stray line; only one reason is logged.
    std::wstring reason = ini.GetDamage();
    std::vector<std::string> damaged;
    for (const std::string& section : sections)
    {
        ini.SelectSection(section);
        // A section counts as whole when it has a default value; other missing keys do not exclude
        // it.
        if (ini.GetValueCount("Defaultvalue") == 0)
        {
            damaged.push_back(section);
        }
    }
    if (reason.empty() && !damaged.empty())
    {
        reason = L"the option \"" + WidenBytes(damaged.front()) + L"\" has no default value";
    }
    if (reason.empty())
    {
        // Lines before the first section belong to no option.
        ini.BeginKeys(std::string());
        std::string key;
        if (ini.NextKey(key))
        {
            reason = L"the line \"" + WidenBytes(key) + L"\" stands outside every option";
        }
    }
    if (!reason.empty())
    {
        LogErrorFormat(LOGSOURCE(), false,
                       L"Options file \"#\" is damaged (#); the options it describes whole are kept", ini.GetPath(),
                       reason);
    }
    return damaged;
}
} // namespace

Options* OPTIONS()
{
    return AccessSingleton<Options>();
}

Options::~Options()
{
    ReleaseSingleton(this);
}

bool Options::Initialize(const std::vector<std::wstring>& initFolders)
{
    return Initialize(initFolders, GetBaseFolder(kBaseFolderSettings, false));
}

// False only for an empty folder list. Every other path returns true, even when neither the user's
// file nor a preset could be read and the options stand on their defaults.
bool Options::Initialize(const std::vector<std::wstring>& initFolders, const std::wstring& userSettingsFolder)
{
    if (initFolders.empty())
    {
        return false;
    }
    m_presetFolder = initFolders.front() + L"\\config";
    m_userSettingsFolder = userSettingsFolder;
    // Lifts the write block that an earlier call may have set for the user's file.
    m_userFileKept = false;
    // Must come before any values are read: LoadValues fills only options that already exist, and
    // the default of "GraphicQuality" names the preset.
    LoadDescriptors(initFolders);

    std::wstring damage;
    // A failed load leaves the options untouched, so the preset name below comes from the default.
    // A value of High, for example, selects "High.ini".
    if (LoadValues(m_userSettingsFolder, m_valueFile, &damage))
    {
        return true;
    }
    const std::wstring presetFile = GetValue("GraphicQuality") + L".ini";
    for (const std::wstring& folder : initFolders)
    {
        // Ends as the folder whose preset was read, or as the last one tried when none was.
        m_presetFolder = folder + L"\\config";
        if (LoadValues(m_presetFolder, presetFile))
        {
            break;
        }
    }
    // A value file that is there but cannot be used holds the player's choices. A damaged one is
    // kept aside before the preset's values are written in its place. One that cannot be read
    // stays where it is (the player who gives back the rights gets every setting back, and a
    // later damaged file kept aside would replace it there), as does one that cannot even be
    // moved; neither is written this run, and the game runs on the preset in memory.
    const std::wstring userFile = m_userSettingsFolder + L"\\" + m_valueFile;
    // Tells a file that is there but unusable from one that does not exist. On a first start there
    // is none, and the preset's values are simply saved as the new user file.
    if (PathIsTaken(userFile))
    {
        const std::wstring unreadable = UnreadableReason(userFile);
        // The load failed although the reader named no damage and the file can be read, so a
        // reason has to be supplied for the report.
        if (damage.empty() && unreadable.empty())
        {
            damage = L"its packed text does not unpack";
        }
        // The order matters: for an unreadable file the left side is already true, so no attempt
        // is made to move it.
        m_userFileKept = !unreadable.empty() || !KeepDamagedFileAside(userFile);
        ReportStartFault(
            L"Options", std::wstring(),
            StartFault{userFile, false, unreadable.empty() ? StartFaultKind::damaged : StartFaultKind::unreadable,
                       unreadable.empty() ? damage : unreadable,
                       m_userFileKept ? StartFaultOutcome::defaultsUsedFileKept : StartFaultOutcome::defaultsUsed});
        // Skips the save that would overwrite the kept file. The flag stays set, so SaveValues
        // refuses this file later too.
        if (m_userFileKept)
        {
            return true;
        }
    }
    SaveValues(m_valueFile);
    return true;
}

// Compares with exact case and returns null for an unknown name. The pointer leads into the
// descriptor list and is invalid once LoadDescriptors runs again.
OptionDescriptor* Options::FindOption(const std::string& name)
{
    for (OptionDescriptor& option : m_descriptors)
    {
        if (option.name == name)
        {
            return &option;
        }
    }
    return nullptr;
}

// An unknown option and one with an empty value both give an empty text.
std::wstring Options::GetValue(const std::string& name)
{
    const OptionDescriptor* option = FindOption(name);
    return option ? WidenBytes(option->value) : std::wstring();
}

// The first folder whose "options.ini" opens supplies all descriptors; files of several folders
// are not merged.
void Options::LoadDescriptors(const std::vector<std::wstring>& initFolders)
{
    m_descriptors.clear();
    IniSections ini;
    bool read = false;
    for (const std::wstring& folder : initFolders)
    {
        if (ini.Open(folder + L"\\options.ini", false, true, false))
        {
            read = true;
            break;
        }
    }
    if (!read)
    {
        // Not an error line: error lines end a running game, and a game without option
        // descriptors still runs (every option reads as empty and is applied as nothing).
        LogConsoleFormat(LOGSOURCE(), L"options.ini not found: no options");
        return;
    }
    std::vector<std::string> sections = ini.SectionNames();
    // Sections come unordered from the reader; by name first, so equal sort indices keep one order.
    std::sort(sections.begin(), sections.end());
    // A damaged or cut file keeps the options it holds whole; the others stay away rather than
    // run on empty values (an empty "Logging" would switch the console log off).
    const std::vector<std::string> damaged = FindDamagedOptionSections(ini, sections);
    for (const std::string& section : sections)
    {
        if (std::find(damaged.begin(), damaged.end(), section) != damaged.end())
        {
            continue;
        }
        OptionDescriptor option;
        option.name = section;
        ini.BeginKeys(section);
        std::vector<std::string> keys;
        std::string key;
        while (ini.NextKey(key))
        {
            keys.push_back(key);
        }
        // The keys are gathered before their values are read, and the section is selected again
        // for each lookup.
        for (const std::string& name : keys)
        {
            ini.SelectSection(section);
            const std::uint32_t count = ini.GetValueCount(name);
            // The mere presence of these two keys sets the flag, whatever value they carry.
            if (name == "NeedRestart")
            {
                option.needRestart = true;
            }
            else if (name == "NeedShaderUpdate")
            {
                option.needShaderUpdate = true;
            }
            // Where an option holds a single text or number, the last value wins; "Values"
            // collects them all. For "ValueRange" the first value is the minimum and a later one
            // the maximum, so 0 and 100 give a range from 0 to 100.
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::string value = ini.GetValue(i);
                if (name == "Ordner")
                {
                    option.folder = value;
                }
                else if (name == "Defaultvalue")
                {
                    option.value = value;
                    // Both values start equal, so a revert before anything is accepted returns to
                    // the default.
                    option.acceptedValue = value;
                }
                else if (name == "Values")
                {
                    option.values.push_back(value);
                }
                else if (name == "GUIElement")
                {
                    option.guiElement = value;
                }
                else if (name == "ValueRange")
                {
                    (i == 0 ? option.rangeMinimum : option.rangeMaximum) = ToInt(value);
                }
                else if (name == "SortIndex")
                {
                    option.sortIndex = ToInt(value);
                }
            }
        }
        m_descriptors.push_back(std::move(option));
    }
    std::stable_sort(m_descriptors.begin(), m_descriptors.end(),
                     [](const OptionDescriptor& a, const OptionDescriptor& b) { return a.sortIndex < b.sortIndex; });
}

// Sets current values only, and options the file does not mention keep theirs. A caller that
// passes damage has a damaged file refused with the reason; without it, whatever could be read is
// used.
bool Options::LoadValues(const std::wstring& folder, const std::wstring& fileName, std::wstring* damage)
{
    IniFile ini(false);
    if (!ini.Open(folder + L"\\" + fileName, false, false, false))
    {
        return false;
    }
    if (damage && !ini.GetDamage().empty())
    {
        *damage = ini.GetDamage();
        return false;
    }
    for (OptionDescriptor& option : m_descriptors)
    {
        // Value files use lower-cased names, so "ScreenResolution" is looked up as
        // "screenresolution". SaveValues writes the same form, and the two must stay alike.
        if (ini.GetValueCount(OptionWord(option.name)) > 0)
        {
            option.value = ini.GetValue(0);
        }
    }
    return true;
}

bool Options::SaveValues(const std::wstring& fileName)
{
    const std::wstring path = m_userSettingsFolder + L"\\" + fileName;
    // Only the user's own value file is protected; saving under another file name still goes
    // ahead.
    if (m_userFileKept && fileName == m_valueFile)
    {
        LogConsoleFormat(LOGSOURCE(), L"Options not saved: \"#\" is kept as it was found", path);
        return false;
    }
    ValueFile ini;
    // Keys of other programs or versions in the file are kept.
    ini.Open(path, false, true, false);
    for (const OptionDescriptor& option : m_descriptors)
    {
        // Writes the current value, not the accepted one, so a change not yet committed reaches
        // the file as well.
        ini.SetSingle(OptionWord(option.name), option.value);
    }
    return ini.Write(path, true);
}

// Replaces current values by those in the user's file. It neither accepts nor applies them, so a
// revert still returns to the accepted ones.
bool Options::ReloadValues()
{
    return LoadValues(m_userSettingsFolder, m_valueFile);
}

bool Options::Save()
{
    return SaveValues(m_valueFile);
}

// Takes the preset from the first folder where it loads and accepts it at once, so a later revert
// returns to the preset. Applying and saving are left to the caller.
bool Options::LoadPreset(const std::vector<std::wstring>& initFolders, const std::wstring& presetFile)
{
    for (const std::wstring& folder : initFolders)
    {
        if (LoadValues(folder + L"\\config", presetFile))
        {
            m_presetFolder = folder + L"\\config";
            Commit();
            return true;
        }
    }
    // The settings screen offers presets while the game runs, where an error line would end it.
    LogConsoleFormat(LOGSOURCE(), L"Preset \"#\" cannot be read; options unchanged", presetFile);
    return false;
}

void Options::Commit()
{
    for (OptionDescriptor& option : m_descriptors)
    {
        option.acceptedValue = option.value;
    }
}

void Options::RevertAndApplyAll()
{
    for (std::size_t i = 0; i < m_descriptors.size(); ++i)
    {
        // The value must be put back before Apply, which reads the current value. Options are
        // applied in sort index order.
        m_descriptors[i].value = m_descriptors[i].acceptedValue;
        Apply(m_descriptors[i].name);
    }
}

void Options::StartApply()
{
    // Accepts the loaded values first; without this the revert in the next call would throw them
    // away and apply the defaults.
    Commit();
    RevertAndApplyAll();
    // Applying everything raises this flag for any option that asks for a shader update; at the
    // start that must not remain as a pending request.
    m_shaderUpdatePending = false;
}

// Replaces an earlier applier of the same name. Nothing is called now; the applier first runs at
// the next Apply of that option.
void Options::SetApplier(const std::string& name, Applier applier)
{
    m_appliers[name] = std::move(applier);
}

// A name without a descriptor is ignored silently, while a described option that the framework
// does not know is logged.
void Options::Apply(const std::string& name)
{
    OptionDescriptor* option = FindOption(name);
    if (!option)
    {
        return;
    }
    // Raised before the option is handled and only ever added to, so one option without the need
    // does not cancel another's request.
    m_shaderUpdatePending |= option->needShaderUpdate;
    if (!ApplyFrameworkOption(*option))
    {
        LogConsoleFormat(LOGSOURCE(), L"Unknown Option: #, was tried to set", option->name);
        return;
    }
    // Runs after the framework's part, so an applier sees the value as that part left it, for
    // example the word that ApplyWaterReflection puts in place of a flag. An option the framework
    // does not know never gets here, even with an applier registered.
    const auto applier = m_appliers.find(name);
    if (applier != m_appliers.end() && applier->second)
    {
        applier->second(*option);
    }
}

// Scales to 0 to 1: with a maximum of 100, a value of 50 gives 0.5 and 150 gives 1. Zero, negative
// or unreadable values are silent.
float Options::Volume(const OptionDescriptor& option) const
{
    double volume = OptionNumber(option.value);
    if (volume > 0.0)
    {
        // Without a range the value cannot be scaled; a volume is never louder than full.
        volume = option.rangeMaximum > 0 ? volume / option.rangeMaximum : 1.0;
    }
    return static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

void Options::ApplyWaterReflection(OptionDescriptor& option)
{
    const std::string word = OptionWord(option.value);
    bool on = true;
    if (word == "disable" || word == "none")
    {
        // The level keeps its former value; only the switch goes off.
        on = false;
    }
    else if (word == "low" || word == "medium" || word == "high")
    {
        m_graphics.waterReflectionLevel = word == "low" ? 0 : (word == "medium" ? 1 : 2);
    }
    else
    {
        // Any other text is read as a flag: 1 becomes "High" and everything else "Disable". Both
        // values are rewritten, so saving and reverting use the word from then on.
        on = OptionFlag(option.value);
        m_graphics.waterReflectionLevel = 2;
        option.value = on ? "High" : "Disable";
        option.acceptedValue = option.value;
    }
    m_graphics.waterReflection = on;
}

// Returns whether the name is known, not whether the setting took effect: a feature that is not
// allowed still counts as handled. A new option needs a branch here or an entry in one of the two
// name sets, or Apply logs it as unknown.
bool Options::ApplyFrameworkOption(OptionDescriptor& option)
{
    const std::string& name = option.name;
    const std::string& value = option.value;
    GraphicSettings& g = m_graphics;
    // An empty line of the settings list carries no value to apply.
    if (ReadWhereUsed().count(name) != 0 || SystemOptions().count(name) != 0 || option.guiElement == "ClearLine")
    {
        return true;
    }
    if (name == "Musicvolume")
    {
        TellMusicVolume(Volume(option));
    }
    else if (name == "Soundvolume")
    {
        TellSoundVolume(Volume(option));
    }
    else if (name == "Speechvolume")
    {
        TellSpeechVolume(Volume(option));
    }
    else if (name == "TextureFilter")
    {
        g.textureFilter = TextureFilterFromName(value);
    }
    else if (name == "ShadowDetail")
    {
        const std::string word = OptionWord(value);
        // Falls back step by step: "ultra" without its permission becomes 2 if shadow maps are
        // allowed, otherwise 1. "low" gives 0, and any other word gives 1.
        if (word == "ultra" && g.IsAllowed(GraphicFeature::UltraShadows))
        {
            g.shadowDetail = 3;
        }
        else if ((word == "ultra" || word == "high") && g.IsAllowed(GraphicFeature::ShadowMaps))
        {
            g.shadowDetail = 2;
        }
        else
        {
            g.shadowDetail = word == "low" ? 0 : 1;
        }
    }
    else if (name == "AlphaBlendGrass")
    {
        g.EnableIfAllowed(GraphicFeature::AlphaBlendGrass, OptionFlag(value));
    }
    else if (name == "Batchrendering")
    {
        g.batchRendering = OptionFlag(value);
    }
    else if (name == "Tooltip")
    {
        TOOLTIPSWITCHES()->enabled = OptionFlag(value);
    }
    else if (name == "TooltipDelay")
    {
        // Converts the delay into whole event ticks: 1 at an interval of 0.25 gives 4, and 0.6
        // gives 2. An interval of zero gives no delay instead of a division by zero.
        const float tick = EVENTSYSTEM()->GetTickInterval();
        const double ticks = tick > 0.0f ? OptionNumber(value) / tick : 0.0;
        // Only the low 16 bits are kept, so 70000 ticks would become 4464.
        TOOLTIPSWITCHES()->delay = static_cast<std::uint16_t>(Truncate(ticks) & 0xFFFF);
    }
    else if (name == "Icons")
    {
        g.EnableIfAllowed(GraphicFeature::Icons, OptionFlag(value));
    }
    else if (name == "IconScale")
    {
        // A setting of 10 means a scale of 1.
        g.iconScale = static_cast<float>(OptionNumber(value) * 0.1);
    }
    else if (name == "AnimationObjects")
    {
        g.EnableIfAllowed(GraphicFeature::AnimationObjects, OptionFlag(value));
    }
    else if (name == "ScreenResolution")
    {
        // Applying this option only refreshes the list of choices and the matching mode; no
        // display mode is switched here.
        FillScreenResolutionValues();
    }
    else if (name == "AnisotropicFilter")
    {
        // The choices are written like "16x"; without the first x the text reads as 16.
        std::string text = value;
        const std::size_t x = text.find('x');
        if (x != std::string::npos)
        {
            text.erase(x, 1);
        }
        g.anisotropy = OptionCount(text);
    }
    else if (name == "LODFarDistance")
    {
        g.lodFarDistance = static_cast<float>(OptionNumber(value) * 0.01);
    }
    else if (name == "LODHideDistance")
    {
        // Maps 0 to 100 onto 0.2 to 1, so 50 gives 0.6 and a setting of 0 still leaves a distance.
        g.lodHideDistance = static_cast<float>(OptionNumber(value) * 0.01 * 0.8 + 0.2);
    }
    else if (name == "Logging")
    {
        ERROR()->consoleEnabled = OptionFlag(value);
    }
    else if (name == "Blooming" || name == "DepthOfField" || name == "ScreenSpaceAmbientOcclusion" ||
             name == "VolumeLight")
    {
        const GraphicFeature feature = name == "Blooming"       ? GraphicFeature::Blooming
                                       : name == "DepthOfField" ? GraphicFeature::DepthOfField
                                       : name == "VolumeLight"  ? GraphicFeature::VolumeLight
                                                                : GraphicFeature::AmbientOcclusion;
        // While post-processing is off the option is accepted but changes nothing, so it has to be
        // applied again once post-processing is on.
        if (g.IsEnabled(GraphicFeature::PostProcessing))
        {
            g.EnableIfAllowed(feature, OptionFlag(value));
        }
    }
    else if (name == "ParallaxMapping")
    {
        g.EnableIfAllowed(GraphicFeature::ParallaxMapping, OptionFlag(value));
    }
    else if (name == "WaterReflection")
    {
        ApplyWaterReflection(option);
    }
    else if (name == "FurQuality")
    {
        const std::string word = OptionWord(value);
        g.furQuality = word == "low" ? 1 : (word == "high" ? 10 : 5);
    }
    else if (name == "TerrainResolution")
    {
        g.terrainResolution = OptionCount(value);
    }
    else if (name == "BinaryShaders")
    {
        g.binaryShaders = OptionFlag(value);
    }
    else if (name == "TextureQuality")
    {
        const std::string word = OptionWord(value);
        // A higher number means lower quality: 0 is full, and unknown words count as full.
        g.textureQuality = word == "medium" ? 1 : (word == "low" ? 2 : 0);
    }
    else if (name == "MirrorTextureSize")
    {
        g.mirrorTextureSize = OptionCount(value);
    }
    else if (name == "ShadowTextureSize")
    {
        g.shadowTextureSize = OptionCount(value);
    }
    else if (name == "HighLightType")
    {
        const std::uint16_t type = OptionCount(value);
        // Types above 3 fall back to 0, and only type 1 turns the visualisation on.
        g.highlightType = type > 3 ? 0 : type;
        g.highlightVisualisation = g.highlightType == 1;
    }
    else if (name == "AdvancedShaders")
    {
        g.advancedShaders = OptionFlag(value);
    }
    else if (name == "Antialiasing")
    {
        g.antialiasing = OptionWord(value) == "fxaa" ? 1 : 0;
    }
    else
    {
        return false;
    }
    return true;
}

void Options::FillScreenResolutionValues()
{
    OptionDescriptor* option = FindOption("ScreenResolution");
    // Without the application's configuration the list read from "options.ini" stays as it is.
    if (!m_appConfig || !option)
    {
        return;
    }
    option->values.clear();
    // Cleared first, so a value that matches no accepted mode leaves null and not a mode from an
    // earlier call.
    option->currentDisplayMode = nullptr;
    for (const DisplayMode& mode : m_appConfig->acceptedModes)
    {
        option->values.push_back(std::to_string(mode.width) + "x" + std::to_string(mode.height));
        if (option->values.back() == option->value)
        {
            // Points into the configuration's own list, so this must be filled again whenever that
            // list changes. If several modes share a size, the last one is kept.
            option->currentDisplayMode = &mode;
        }
    }
}

void Options::FillAnisotropicFilterValues()
{
    OptionDescriptor* option = FindOption("AnisotropicFilter");
    if (!option)
    {
        return;
    }
    option->values.clear();
    const std::int64_t maximum = m_appConfig ? m_appConfig->maxAnisotropy : 1;
    // Offers powers of two up to the maximum: 16 gives 1x, 2x, 4x, 8x and 16x, while 12 stops at
    // 8x. Without a configuration only 1x is offered.
    for (std::int64_t n = 1; n <= maximum; n *= 2)
    {
        option->values.push_back(std::to_string(n) + "x");
    }
}
