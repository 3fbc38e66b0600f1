#pragma once
// The store of every user setting. Which options exist, their defaults and allowed values come
// from "options.ini"; the chosen values live in "config.ini" in the user settings folder, made
// from a quality preset ("low.ini", "middle.ini", "high.ini") on first start. Applying an option
// pushes its value into the system it concerns; systems that are not part of the framework
// register an applier for their options once they exist.
#include "base/Application/GraphicSettings.h"
#include "base/Application/OptionDescriptor.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct AppConfig;

class Options
{
public:
    using Applier = std::function<void(OptionDescriptor&)>;

    Options() = default;
    ~Options();
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // False only for an empty folder list. The user settings folder is the base folder of the
    // settings unless given.
    bool Initialize(const std::vector<std::wstring>& initFolders);
    bool Initialize(const std::vector<std::wstring>& initFolders, const std::wstring& userSettingsFolder);

    OptionDescriptor* FindOption(const std::string& name);
    std::wstring GetValue(const std::string& name);
    const std::vector<OptionDescriptor>& GetDescriptors() const { return m_descriptors; }

    void LoadDescriptors(const std::vector<std::wstring>& initFolders);
    // False when the file cannot be opened, and when damage is given and the file is damaged
    // (then damage says how, and no value is taken from it).
    bool LoadValues(const std::wstring& folder, const std::wstring& fileName, std::wstring* damage = nullptr);
    // Never writes the value file the start found but could neither read nor keep aside.
    bool SaveValues(const std::wstring& fileName);
    bool ReloadValues();
    bool Save();

    // Loads a quality preset ("low.ini" ...) from the first init folder's "config" folder that
    // holds it, and accepts it.
    bool LoadPreset(const std::vector<std::wstring>& initFolders, const std::wstring& presetFile);

    void Apply(const std::string& name);
    void Commit();
    void RevertAndApplyAll();
    void StartApply();

    void FillScreenResolutionValues();
    void FillAnisotropicFilterValues();

    // The record the display options read (accepted sizes, maximum anisotropy); not owned.
    void SetAppConfig(AppConfig* config) { m_appConfig = config; }
    // The system behind an option hands over how it takes the option's value.
    void SetApplier(const std::string& name, Applier applier);

    GraphicSettings& GetGraphicSettings() { return m_graphics; }
    bool IsShaderUpdatePending() const { return m_shaderUpdatePending; }
    void ClearShaderUpdatePending() { m_shaderUpdatePending = false; }
    const std::wstring& GetUserSettingsFolder() const { return m_userSettingsFolder; }
    const std::wstring& GetPresetFolder() const { return m_presetFolder; }

private:
    bool ApplyFrameworkOption(OptionDescriptor& option);
    void ApplyWaterReflection(OptionDescriptor& option);
    float Volume(const OptionDescriptor& option) const;

    std::vector<OptionDescriptor> m_descriptors;
    std::wstring m_valueFile = L"config.ini";
    std::wstring m_userSettingsFolder;
    std::wstring m_presetFolder;
    // The player's value file could neither be read nor kept aside: it stays as it was found.
    bool m_userFileKept = false;
    bool m_shaderUpdatePending = false;
    GraphicSettings m_graphics;
    AppConfig* m_appConfig = nullptr;
    std::unordered_map<std::string, Applier> m_appliers;
};

Options* OPTIONS();
