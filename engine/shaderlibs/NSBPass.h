#pragma once
// One pass of a binary shader implementation: its render states, the pixel and vertex programs by
// file name per platform with entry point and target, their constant maps and its texture stages.
#include "engine/shaderlibs/NSBConstantMap.h"
#include "engine/shaderlibs/NSBStateGroup.h"
#include "engine/shaderlibs/NSBTextureStage.h"
#include "engine/shaderlibs/NSBUserDefinedDataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSBStreamContext;

class NSBPass
{
public:
    // The compiler's render states number 0 to 198.
    static constexpr std::uint32_t RENDER_STATE_LIMIT = 199;

    enum ProgramPlatform : std::uint32_t
    {
        PROGRAM_XBOX = 0,
        PROGRAM_DX8 = 1,
        PROGRAM_DX9 = 2
    };
    struct ProgramNames
    {
        std::string m_akFile[3];
        std::string m_kEntryPoint;
        std::string m_kTarget;
    };

    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& name) { m_kName = name; }
    NSBUserDefinedDataSet* GetUserDefinedDataSet() const { return m_spUserData; }
    void SetUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spUserData = set; }
    // Made on first request.
    NSBStateGroup* GetRenderStateGroup();
    const NSBStateGroup* RenderStateGroup() const { return m_pkRenderStates.get(); }
    ProgramNames& PixelProgram() { return m_kPixelProgram; }
    const ProgramNames& PixelProgram() const { return m_kPixelProgram; }
    ProgramNames& VertexProgram() { return m_kVertexProgram; }
    const ProgramNames& VertexProgram() const { return m_kVertexProgram; }
    // Made on first request with program type 1 (pixel) or 2 (vertex).
    NSBConstantMap* GetPixelConstantMap();
    NSBConstantMap* GetVertexConstantMap();
    NSBConstantMap* PixelConstantMap() const { return m_spPixelMap; }
    NSBConstantMap* VertexConstantMap() const { return m_spVertexMap; }
    bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
    void SetSoftwareVertexProcessing(bool software) { m_bSoftwareVP = software; }

    // The stage in slot n; with `create`, slots up to n are appended first, each numbered by its
    // slot. Null without `create` beyond the slots.
    NSBTextureStage* GetStage(std::uint32_t index, bool create);
    std::uint32_t GetStageCount() const { return static_cast<std::uint32_t>(m_kStages.size()); }

    bool SaveBinary(NSBStreamContext& context) const;
    bool LoadBinary(NSBStreamContext& context);

private:
    std::string m_kName;
    NSBUserDefinedDataSetPtr m_spUserData;
    std::unique_ptr<NSBStateGroup> m_pkRenderStates;
    ProgramNames m_kPixelProgram;
    NSBConstantMapPtr m_spPixelMap;
    ProgramNames m_kVertexProgram;
    NSBConstantMapPtr m_spVertexMap;
    bool m_bSoftwareVP = false;
    std::vector<std::unique_ptr<NSBTextureStage>> m_kStages;
};
