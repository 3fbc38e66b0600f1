#pragma once
// A binary shader as its file holds it: name and description, attribute tables, packing
// definitions and implementations. It loads and saves itself, describes itself to the library and
// builds a Direct3D shader from the implementation that suits the device (NSBShaderBuild.cpp).
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/shaderlibs/NSBAttributeList.h"
#include "engine/shaderlibs/NSBImplementation.h"
#include "engine/shaderlibs/NSBPackingDef.h"
#include "engine/shaderlibs/NSBUserDefinedDataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NiBinaryStream;
class NiD3DRendererServices;
class NiD3DShader;
class NSBHardwareCaps;
class NSBStreamContext;

class NSBShader : public NiRefObject
{
public:
    // Makes the shader object for an implementation's class name; null lets the binary shader be
    // made.
    using CreateClassFunction = NiD3DShader* (*)(const char* className);

    NSBShader() = default;
    ~NSBShader() override;

    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& name) { m_kName = name; }
    const std::string& GetDescription() const { return m_kDescription; }
    void SetDescription(const std::string& text) { m_kDescription = text; }

    // Ranges over the loaded implementations' requirements.
    std::uint32_t GetMinPixelShaderVersion() const { return m_uiMinPSVersion; }
    std::uint32_t GetMaxPixelShaderVersion() const { return m_uiMaxPSVersion; }
    std::uint32_t GetMinVertexShaderVersion() const { return m_uiMinVSVersion; }
    std::uint32_t GetMaxVertexShaderVersion() const { return m_uiMaxVSVersion; }
    std::uint32_t GetMinUserVersion() const { return m_uiMinUserVersion; }
    std::uint32_t GetMaxUserVersion() const { return m_uiMaxUserVersion; }
    std::uint32_t GetPlatformFlags() const { return m_uiPlatformFlags; }
    // Widens the ranges by the requirements.
    void IncludeRequirements(const NSBHardwareRequirements& requirements);

    NSBUserDefinedDataSet* GetUserDefinedDataSet() const { return m_spUserData; }
    void SetUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spUserData = set; }
    NSBAttributeList& GlobalAttributes() { return m_kGlobalAttributes; }
    NSBAttributeList& Attributes() { return m_kAttributes; }

    // The definition of that name (case-sensitive); with `create` a missing one is made.
    NSBPackingDef* GetPackingDef(const std::string& name, bool create);
    // Stores the definition under its name, replacing one of the same name.
    void PutPackingDef(std::unique_ptr<NSBPackingDef> definition);
    std::uint32_t GetPackingDefCount() const { return static_cast<std::uint32_t>(m_kPackingDefs.size()); }

    // The implementation of that name (case-sensitive); with `create` a missing one is made at
    // the index.
    NSBImplementation* GetImplementation(const std::string& name, bool create, std::uint32_t index);
    NSBImplementation* GetImplementationByIndex(std::uint32_t index) const
    {
        return index < m_kImplementations.size() ? m_kImplementations[index].get() : nullptr;
    }
    std::uint32_t GetImplementationCount() const { return static_cast<std::uint32_t>(m_kImplementations.size()); }

    // The file in the current layout; false at the first short write.
    bool SaveBinary(NiBinaryStream& stream) const;
    // The file in an older layout, as earlier tools wrote it (for converters and tests).
    bool SaveBinary(NiBinaryStream& stream, std::uint32_t version) const;
    bool LoadBinary(NiBinaryStream& stream);
    // Replaces the file at the path only once the whole file is written.
    bool Save(const char* path) const;
    bool Load(const char* path);
    // A path found by a folder search, opened through the wide file calls.
    bool Load(const std::wstring& path);
    // Why the last load failed ("" after a success).
    const std::string& GetLoadError() const { return m_kLoadError; }

    // The description of the shader and its implementations, built on the first call.
    NiShaderDesc* BuildDescription();

    // The class-creation hook for implementations that name a class; null restores the default,
    // which makes nothing.
    static void SetCreateClassFunction(CreateClassFunction function);
    static NiD3DShader* DefaultCreateNiBinaryShader(const char* className);

    // 0 unusable, 1 usable, 2 matching the device exactly; a usable implementation that needs
    // software vertex processing is marked for it.
    static std::uint32_t TestHardware(NSBImplementation* implementation, const NSBHardwareCaps& caps);
    // The first usable implementation within the device's current versions, or null.
    NSBImplementation* FindBestImplementation(const NSBHardwareCaps& caps);
    // A new Direct3D shader from the requested implementation when the device can run it, else
    // from the best one; null when none can be set up.
    NiD3DShader* GetD3DShader(NiD3DRendererServices* renderer, std::uint32_t implementation);
    // The debug messages of the last GetD3DShader.
    const std::string& GetBuildMessages() const { return m_kBuildMessages; }

private:
    bool LoadRecords(NSBStreamContext& context);

    std::string m_kName;
    std::string m_kDescription;
    std::uint32_t m_uiMinPSVersion = 0xFFFFFFFF;
    std::uint32_t m_uiMaxPSVersion = 0;
    std::uint32_t m_uiMinVSVersion = 0xFFFFFFFF;
    std::uint32_t m_uiMaxVSVersion = 0;
    std::uint32_t m_uiMinUserVersion = 0xFFFFFFFF;
    std::uint32_t m_uiMaxUserVersion = 0;
    std::uint32_t m_uiPlatformFlags = 0;
    NSBUserDefinedDataSetPtr m_spUserData;
    NSBAttributeList m_kGlobalAttributes;
    NSBAttributeList m_kAttributes;
    // In insertion order, so that a file is written back as it was read.
    std::vector<std::unique_ptr<NSBPackingDef>> m_kPackingDefs;
    std::vector<std::unique_ptr<NSBImplementation>> m_kImplementations;
    NiShaderDescPtr m_spDescription;
    std::string m_kLoadError;
    std::string m_kBuildMessages;
};

using NSBShaderPtr = NiPointer<NSBShader>;
