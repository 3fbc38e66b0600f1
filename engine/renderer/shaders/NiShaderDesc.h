#pragma once
// What a shader library tells of its shaders without making them: names and texts, the hardware
// each implementation needs, the shaders of a library and the attributes of a shader. Binary
// shader files embed these as records (all fields four bytes, little-endian).
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NiBinaryStream;
class NiShaderAttributeDesc;

class NiShaderDescBase : public NiRefObject
{
public:
    virtual const char* NameText() const { return m_kName ? m_kName->c_str() : nullptr; }
    virtual const char* DescriptionText() const { return m_kDescription ? m_kDescription->c_str() : nullptr; }
    // Null or empty leaves no text.
    virtual void ReplaceName(const char* name) { StoreText(m_kName, name); }
    virtual void ReplaceDescription(const char* text) { StoreText(m_kDescription, text); }
    // False as soon as a transfer falls short; what was read before stays.
    virtual bool WriteRecord(NiBinaryStream& stream) const;
    virtual bool ReadRecord(NiBinaryStream& stream);

    // The record's text: a length, then the characters. Reading length 0 keeps the text as it
    // was; a length beyond the stream's bytes fails without allocating it first.
    static bool WriteText(NiBinaryStream& stream, const std::optional<std::string>& text);
    static bool ReadText(NiBinaryStream& stream, std::optional<std::string>& text);
    static bool WriteU32(NiBinaryStream& stream, std::uint32_t value);
    static bool ReadU32(NiBinaryStream& stream, std::uint32_t& value);
    static bool WriteFloats(NiBinaryStream& stream, const float* values, std::uint32_t count);
    static bool ReadFloats(NiBinaryStream& stream, float* values, std::uint32_t count);

protected:
    static void StoreText(std::optional<std::string>& field, const char* text)
    {
        if (text && *text)
        {
            field = text;
        }
        else
        {
            field.reset();
        }
    }

private:
    std::optional<std::string> m_kName;
    std::optional<std::string> m_kDescription;
};

// Platform bits of the requirements.
enum NiShaderPlatform : std::uint32_t
{
    NISHADER_DX8 = 1,
    NISHADER_DX9 = 2,
    NISHADER_XBOX = 4
};

class NiShaderRequirementDesc : public NiShaderDescBase
{
public:
    bool WriteRecord(NiBinaryStream& stream) const override;
    bool ReadRecord(NiBinaryStream& stream) override;

    virtual std::uint32_t LowestPixelShaderVersion() const { return m_uiMinPS; }
    virtual std::uint32_t HighestPixelShaderVersion() const { return m_uiMaxPS; }
    virtual std::uint32_t LowestVertexShaderVersion() const { return m_uiMinVS; }
    virtual std::uint32_t HighestVertexShaderVersion() const { return m_uiMaxVS; }
    virtual std::uint32_t LowestUserVersion() const { return m_uiMinUser; }
    virtual std::uint32_t HighestUserVersion() const { return m_uiMaxUser; }
    virtual std::uint32_t PlatformMask() const { return m_uiPlatforms; }
    virtual bool RunsOnDX8() const { return (m_uiPlatforms & NISHADER_DX8) != 0; }
    virtual bool RunsOnDX9() const { return (m_uiPlatforms & NISHADER_DX9) != 0; }
    virtual bool RunsOnXbox() const { return (m_uiPlatforms & NISHADER_XBOX) != 0; }
    // Widen the (minimum, maximum) pair to include the value.
    virtual void IncludePixelShaderVersion(std::uint32_t version) { Widen(m_uiMinPS, m_uiMaxPS, version); }
    virtual void IncludeVertexShaderVersion(std::uint32_t version) { Widen(m_uiMinVS, m_uiMaxVS, version); }
    virtual void IncludeUserVersion(std::uint32_t version) { Widen(m_uiMinUser, m_uiMaxUser, version); }
    virtual void AllowPlatforms(std::uint32_t mask) { m_uiPlatforms |= mask; }
    virtual void DisallowPlatforms(std::uint32_t mask) { m_uiPlatforms &= ~mask; }
    virtual void EnableDX8(bool on) { SetBit(NISHADER_DX8, on); }
    virtual void EnableDX9(bool on) { SetBit(NISHADER_DX9, on); }
    virtual void EnableXbox(bool on) { SetBit(NISHADER_XBOX, on); }
    virtual void StoreBoneLimit(std::uint32_t bones) { m_uiBonesPerPartition = bones; }
    virtual void StoreTangentFrameMethod(std::uint32_t method) { m_uiTangentMethod = method; }
    virtual void StoreAllowsSoftwareFallback(bool allowed) { m_bSoftwareFallback = allowed; }
    virtual void StoreNeedsSoftwareVertexProcessing(bool needed) { m_bSoftwareRequired = needed; }

    std::uint32_t BoneLimit() const { return m_uiBonesPerPartition; }
    std::uint32_t TangentFrameMethod() const { return m_uiTangentMethod; }
    bool AllowsSoftwareFallback() const { return m_bSoftwareFallback; }
    bool NeedsSoftwareVertexProcessing() const { return m_bSoftwareRequired; }

private:
    static void Widen(std::uint32_t& low, std::uint32_t& high, std::uint32_t value)
    {
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    void SetBit(std::uint32_t bit, bool on) { m_uiPlatforms = on ? (m_uiPlatforms | bit) : (m_uiPlatforms & ~bit); }

    std::uint32_t m_uiMinPS = 0xFFFFFFFF;
    std::uint32_t m_uiMaxPS = 0;
    std::uint32_t m_uiMinVS = 0xFFFFFFFF;
    std::uint32_t m_uiMaxVS = 0;
    std::uint32_t m_uiMinUser = 0xFFFFFFFF;
    std::uint32_t m_uiMaxUser = 0;
    std::uint32_t m_uiPlatforms = 0;
    std::uint32_t m_uiBonesPerPartition = 0;
    std::uint32_t m_uiTangentMethod = 0;
    bool m_bSoftwareFallback = false;
    bool m_bSoftwareRequired = false;
};

using NiShaderRequirementDescPtr = NiPointer<NiShaderRequirementDesc>;

// One shader: the union of its implementations' requirements, each implementation's own, and the
// attributes it exposes.
class NiShaderDesc : public NiShaderRequirementDesc
{
public:
    ~NiShaderDesc() override;

    std::uint32_t ImplementationCount() const { return m_uiImplementations; }
    void StoreImplementationCount(std::uint32_t count) { m_uiImplementations = count; }
    // Owned from then on; the array grows to hold the index.
    void StoreImplementationRequirements(std::uint32_t index, NiShaderRequirementDesc* description);
    NiShaderRequirementDesc* ImplementationRequirements(std::uint32_t index) const
    {
        return index < m_kImplementations.size() ? m_kImplementations[index] : nullptr;
    }

    // Null is ignored.
    void AppendAttribute(NiShaderAttributeDesc* attribute);
    std::uint32_t AttributeCount() const { return static_cast<std::uint32_t>(m_kAttributes.size()); }
    // The walk over the attributes in order; null at the end.
    NiShaderAttributeDesc* FirstAttribute();
    NiShaderAttributeDesc* NextAttribute();
    // The first of that name (case-sensitive), or null.
    NiShaderAttributeDesc* FindAttributeByName(const char* name);

private:
    std::uint32_t m_uiImplementations = 0;
    std::vector<NiShaderRequirementDesc*> m_kImplementations;
    std::size_t m_uiCursor = 0;
    std::vector<NiPointer<NiShaderAttributeDesc>> m_kAttributes;
};

using NiShaderDescPtr = NiPointer<NiShaderDesc>;

// One library: the union of its shaders' requirements and the shaders.
class NiShaderLibraryDesc : public NiShaderRequirementDesc
{
public:
    // False for null.
    bool AppendShaderDescription(NiShaderDesc* shader);
    std::uint32_t ShaderCount() const { return static_cast<std::uint32_t>(m_kShaders.size()); }
    NiShaderDesc* ShaderDescriptionAt(std::uint32_t index) const
    {
        return index < m_kShaders.size() ? m_kShaders[index].Get() : nullptr;
    }

private:
    std::vector<NiShaderDescPtr> m_kShaders;
};

using NiShaderLibraryDescPtr = NiPointer<NiShaderLibraryDesc>;
