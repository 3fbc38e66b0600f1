#pragma once
// One tunable value a shader exposes: its kind, a value of that kind, an optional range, and
// flags (ranged, hidden from tools).
#include "engine/renderer/shaders/NiShaderDesc.h"

#include <cstdint>

class NiShaderAttributeDesc : public NiShaderDescBase
{
public:
    enum AttributeType : std::uint32_t
    {
        ATTRIB_TYPE_UNDEFINED = 0,
        ATTRIB_TYPE_BOOL,
        ATTRIB_TYPE_STRING,
        ATTRIB_TYPE_UNSIGNEDINT,
        ATTRIB_TYPE_FLOAT,
        ATTRIB_TYPE_POINT2,
        ATTRIB_TYPE_POINT3,
        ATTRIB_TYPE_POINT4,
        ATTRIB_TYPE_MATRIX3,
        ATTRIB_TYPE_MATRIX4,
        ATTRIB_TYPE_COLOR,
        ATTRIB_TYPE_TEXTURE
    };
    enum Flags : std::uint32_t
    {
        ATTRIB_FLAGS_RANGED = 1,
        ATTRIB_FLAGS_HIDDEN = 2
    };

    bool WriteRecord(NiBinaryStream& stream) const override;
    bool ReadRecord(NiBinaryStream& stream) override;

    // Name, description, kind, flags, value and, where the kind has one, the range.
    virtual void CopyFromAttribute(const NiShaderAttributeDesc& other);

    std::uint32_t Kind() const { return m_uiType; }
    void StoreKind(std::uint32_t type) { m_uiType = type; }
    std::uint32_t FlagBits() const { return m_uiFlags; }
    bool IsRanged() const { return (m_uiFlags & ATTRIB_FLAGS_RANGED) != 0; }
    bool IsHidden() const { return (m_uiFlags & ATTRIB_FLAGS_HIDDEN) != 0; }
    void FlagRanged(bool on) { SetFlag(ATTRIB_FLAGS_RANGED, on); }
    void FlagHidden(bool on) { SetFlag(ATTRIB_FLAGS_HIDDEN, on); }

    // Each setter also sets the kind.
    void StoreBool(bool value);
    void StoreString(const char* text);
    void StoreUnsignedInt(std::uint32_t value);
    void StoreFloat(float value);
    void StorePoint2(const float* values);
    void StorePoint3(const float* values);
    void StorePoint4(const float* values);
    void StoreMatrix3(const float* values);
    void StoreMatrix4(const float* values);
    // Alpha 1.0.
    void StoreColor(const float* rgb);
    void StoreColorA(const float* rgba);
    void StoreTexture(std::uint32_t slot, const char* defaultName);

    // False, the output untouched, when the kind differs.
    bool ReadBool(bool& value) const;
    bool ReadString(const char*& text) const;
    bool ReadUnsignedInt(std::uint32_t& value) const;
    bool ReadFloat(float& value) const;
    bool ReadPoint2(float* values) const;
    bool ReadPoint3(float* values) const;
    bool ReadPoint4(float* values) const;
    bool ReadMatrix3(float* values) const;
    bool ReadMatrix4(float* values) const;
    // Four floats.
    bool ReadColor(float* values) const;
    bool ReadTexture(std::uint32_t& slot, const char*& defaultName) const;

    // False when the kind does not match; the flags are left alone. Strings take a maximum only
    // (the unsigned-int form); colour ends without alpha get alpha 1.0.
    bool LimitUnsignedInt(std::uint32_t low, std::uint32_t high);
    bool LimitFloat(float low, float high);
    bool LimitPoint2(const float* low, const float* high);
    bool LimitPoint3(const float* low, const float* high);
    bool LimitPoint4(const float* low, const float* high);
    bool LimitColor(const float* low, const float* high);
    bool LimitColorA(const float* low, const float* high);
    bool RangeUnsignedInt(std::uint32_t& low, std::uint32_t& high) const;
    bool RangeFloats(float* low, float* high) const;

    // The per-kind record parts after the flags and kind.
    virtual bool WriteValue(NiBinaryStream& stream) const;
    virtual bool ReadValue(NiBinaryStream& stream);

private:
    void SetFlag(std::uint32_t bit, bool on) { m_uiFlags = on ? (m_uiFlags | bit) : (m_uiFlags & ~bit); }
    static std::uint32_t FloatCount(std::uint32_t type);
    bool StoreFloats(std::uint32_t type, const float* values, std::uint32_t count);
    bool ReadFloatsOf(std::uint32_t type, float* values, std::uint32_t count) const;
    bool LimitFloats(std::uint32_t type, const float* low, const float* high, std::uint32_t count);

    std::uint32_t m_uiType = ATTRIB_TYPE_UNDEFINED;
    std::uint32_t m_uiFlags = 0;
    // Wide enough for a 4 x 4 matrix; bools, ints and slots live in the first word.
    float m_afValue[16] = {};
    float m_afLow[16] = {};
    float m_afHigh[16] = {};
    std::uint32_t m_uiValue = 0;
    std::uint32_t m_uiLow = 0;
    std::uint32_t m_uiHigh = 0;
    std::optional<std::string> m_kText;
};

using NiShaderAttributeDescPtr = NiPointer<NiShaderAttributeDesc>;
