#pragma once
// The Direct3D shader a binary shader file produces: passes, stages, states, constant maps and
// declaration come from the chosen implementation. It loads the passes' programs by the names the
// file stores, chooses skinning transforms by the implementation's bone settings, makes an alpha
// property from its blend and test states and keeps a time-sync controller on geometry whose
// constants read the time.
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/shaderlibs/NSBUserDefinedDataSet.h"

#include <cstdint>
#include <vector>

class NiBinaryShader : public NiD3DShader
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

    NiBinaryShader();
    ~NiBinaryShader() override;

    // Loads each pass's vertex and pixel program; a program that cannot be loaded is left out.
    bool Initialize(NiD3DRendererServices* renderer) override;
    // The alpha property of the blend and test states, a time-sync controller for time constants
    // (one per geometry, however often it is set up), the declaration's software flag, then the
    // base's set-up.
    bool SetupGeometry(NiGeometry* geometry) override;
    std::uint32_t SetupTransformations(NiGeometry* geometry, NiSkinInstance* skin,
                                       NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                                       NiPropertyState* properties, NiDynamicEffectState* effects,
                                       const Transform& world, const BoundSphere& bound) override;

    std::uint32_t GetBonesPerPartition() const { return m_uiBonesPerPartition; }
    void SetBonesPerPartition(std::uint32_t bones) { m_uiBonesPerPartition = bones; }
    std::uint32_t GetBoneMatrixRegisters() const { return m_uiBoneMatrixRegisters; }
    void SetBoneMatrixRegisters(std::uint32_t registers) { m_uiBoneMatrixRegisters = registers; }
    std::uint32_t GetBoneCalcMethod() const { return m_uiBoneCalcMethod; }
    void SetBoneCalcMethod(std::uint32_t method) { m_uiBoneCalcMethod = method; }
    std::uint32_t GetBinormalTangentMethod() const { return m_uiBinormalTangentMethod; }
    void SetBinormalTangentMethod(std::uint32_t method) { m_uiBinormalTangentMethod = method; }

    // For the application; the shader never reads them.
    NSBUserDefinedDataSet* GetShaderUserDefinedDataSet() const { return m_spShaderUserData; }
    void SetShaderUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spShaderUserData = set; }
    NSBUserDefinedDataSet* GetImplementationUserDefinedDataSet() const { return m_spImplementationUserData; }
    void SetImplementationUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spImplementationUserData = set; }
    NSBUserDefinedDataSet* GetPassUserDefinedDataSet(std::uint32_t pass) const;
    void SetPassUserDefinedDataSet(std::uint32_t pass, NSBUserDefinedDataSet* set);

    // The file a pass program is looked for (the stored name's file name and extension, with the
    // default extension when it has none) and the name it is known by ("file##entry").
    static std::string ProgramFile(const char* stored, const char* defaultExtension);
    static std::string ProgramName(const char* stored, const char* entryPoint);

private:
    void LoadPassPrograms(NiD3DPass& pass);
    bool UsesTimeConstants() const;

    std::uint32_t m_uiBonesPerPartition = 0;
    std::uint32_t m_uiBoneMatrixRegisters = 0;
    std::uint32_t m_uiBoneCalcMethod = 0;
    std::uint32_t m_uiBinormalTangentMethod = 0;
    NSBUserDefinedDataSetPtr m_spShaderUserData;
    NSBUserDefinedDataSetPtr m_spImplementationUserData;
    std::vector<NSBUserDefinedDataSetPtr> m_kPassUserData;
};

using NiBinaryShaderPtr = NiPointer<NiBinaryShader>;
