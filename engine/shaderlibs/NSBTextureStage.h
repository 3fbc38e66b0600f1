#pragma once
// One texture stage of a binary shader pass: which texture it binds, its stage and sampler states
// in the compiler's numbering, and its texture transform.
#include "engine/shaderlibs/NSBStateGroup.h"

#include <cstdint>
#include <memory>
#include <string>

class NSBStreamContext;

class NSBTextureStage
{
public:
    // Direct3D 9 has at most 16 samplers.
    static constexpr std::uint32_t MAX_STAGES = 16;
    // The compiler's texture-stage states run from 0 to 17, its sampler states from 0 to 16.
    static constexpr std::uint32_t STAGE_STATE_LIMIT = 18;
    static constexpr std::uint32_t SAMPLER_STATE_LIMIT = 17;

    NSBTextureStage();

    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& name) { m_kName = name; }
    std::uint32_t GetStage() const { return m_uiStage; }
    void SetStage(std::uint32_t stage) { m_uiStage = stage; }
    std::uint32_t GetTextureFlags() const { return m_uiTextureFlags; }
    void SetTextureFlags(std::uint32_t flags) { m_uiTextureFlags = flags; }
    // Made on first request.
    NSBStateGroup* GetTextureStageGroup();
    NSBStateGroup* GetSamplerStageGroup();
    const NSBStateGroup* TextureStageGroup() const { return m_pkStageGroup.get(); }
    const NSBStateGroup* SamplerStageGroup() const { return m_pkSamplerGroup.get(); }
    bool GetUseTextureTransformation() const { return m_bUseTextureTransform; }
    void SetUseTextureTransformation(bool use) { m_bUseTextureTransform = use; }
    const float* GetTextureTransformation() const { return m_afTransform; }
    void SetTextureTransformation(const float (&matrix)[16]);
    std::uint32_t GetTextureTransformFlags() const { return m_uiTransformFlags; }
    void SetTextureTransformFlags(std::uint32_t flags) { m_uiTransformFlags = flags; }
    const std::string& GetGlobalName() const { return m_kGlobalName; }
    void SetGlobalName(const std::string& name) { m_kGlobalName = name; }

    bool SaveBinary(NSBStreamContext& context) const;
    // A stage index from 16 up is refused.
    bool LoadBinary(NSBStreamContext& context);

private:
    std::string m_kName;
    std::uint32_t m_uiStage = 0;
    std::uint32_t m_uiTextureFlags = 0;
    std::unique_ptr<NSBStateGroup> m_pkStageGroup;
    std::unique_ptr<NSBStateGroup> m_pkSamplerGroup;
    bool m_bUseTextureTransform = false;
    float m_afTransform[16];
    std::uint32_t m_uiTransformFlags = 0;
    std::string m_kGlobalName;
};
