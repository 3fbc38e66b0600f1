#pragma once
// One way of drawing a binary shader: what hardware it needs, which packing it draws with, its
// render states, shader-wide constant maps and its passes.
#include "engine/shaderlibs/NSBConstantMap.h"
#include "engine/shaderlibs/NSBHardwareRequirements.h"
#include "engine/shaderlibs/NSBPass.h"
#include "engine/shaderlibs/NSBStateGroup.h"
#include "engine/shaderlibs/NSBUserDefinedDataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSBStreamContext;

class NSBImplementation
{
public:
    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& name) { m_kName = name; }
    const std::string& GetDescription() const { return m_kDescription; }
    void SetDescription(const std::string& text) { m_kDescription = text; }
    // A shader class to make instead of the binary shader; empty for none.
    const std::string& GetClassName() const { return m_kClassName; }
    void SetClassName(const std::string& name) { m_kClassName = name; }
    std::uint32_t GetIndex() const { return m_uiIndex; }
    void SetIndex(std::uint32_t index) { m_uiIndex = index; }
    // Made (all zero) on first request.
    NSBHardwareRequirements* GetRequirements();
    const NSBHardwareRequirements* Requirements() const { return m_pkRequirements.get(); }
    NSBUserDefinedDataSet* GetUserDefinedDataSet() const { return m_spUserData; }
    void SetUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spUserData = set; }
    const std::string& GetPackingDef() const { return m_kPackingDef; }
    void SetPackingDef(const std::string& name) { m_kPackingDef = name; }
    NSBStateGroup* GetRenderStateGroup();
    const NSBStateGroup* RenderStateGroup() const { return m_pkRenderStates.get(); }
    NSBConstantMap* GetPixelConstantMap();
    NSBConstantMap* GetVertexConstantMap();
    NSBConstantMap* PixelConstantMap() const { return m_spPixelMap; }
    NSBConstantMap* VertexConstantMap() const { return m_spVertexMap; }
    bool GetSoftwareVP() const { return m_bSoftwareVP; }
    void SetSoftwareVP(bool software) { m_bSoftwareVP = software; }

    // The pass in slot n; with `create` the slots up to n are filled first.
    NSBPass* GetPass(std::uint32_t index, bool create);
    std::uint32_t GetPassCount() const { return static_cast<std::uint32_t>(m_kPasses.size()); }

    bool SaveBinary(NSBStreamContext& context) const;
    bool LoadBinary(NSBStreamContext& context);

private:
    std::string m_kName;
    std::string m_kDescription;
    std::string m_kClassName;
    std::uint32_t m_uiIndex = 0xFFFFFFFF;
    std::unique_ptr<NSBHardwareRequirements> m_pkRequirements;
    NSBUserDefinedDataSetPtr m_spUserData;
    std::string m_kPackingDef;
    std::unique_ptr<NSBStateGroup> m_pkRenderStates;
    NSBConstantMapPtr m_spPixelMap;
    NSBConstantMapPtr m_spVertexMap;
    std::vector<std::unique_ptr<NSBPass>> m_kPasses;
    bool m_bSoftwareVP = false;
};
