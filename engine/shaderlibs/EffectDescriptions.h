#pragma once
// What reading an effect learns of each parameter and technique, before the engine objects are
// built from it: the parameter's kind and value, its range and flags from the annotations, where
// a texture comes from, and what a technique requires.
#include <cstdint>
#include <string>

enum class EffectParameterKind : std::uint32_t
{
    None = 0,
    Matrix = 1,
    Vector = 2,
    Float = 3,
    Bool = 4,
    Integer = 5,
    Texture = 6,
    Predefined = 7
};

enum class EffectTextureKind : std::uint32_t
{
    TwoD = 1,
    Volume = 2,
    Cube = 3
};

struct EffectParameterDescription
{
    EffectParameterKind m_eKind = EffectParameterKind::None;
    std::string m_kName;
    // The help text of the annotations; not carried into attribute descriptions.
    std::string m_kHelp;
    bool m_bGlobal = false;
    bool m_bHidden = false;

    // Matrix: 16 floats (identity when unreadable); vector: 4; float: the first.
    float m_afValue[16] = {};
    std::uint32_t m_uiRows = 0;
    std::uint32_t m_uiColumns = 0;
    std::uint32_t m_uiComponents = 0;
    bool m_bColor = false;
    float m_afMin[4] = {};
    float m_afMax[4] = {};
    bool m_bBool = false;
    std::int32_t m_iValue = 0;
    std::int32_t m_iMin = 0;
    std::int32_t m_iMax = 0;

    EffectTextureKind m_eTextureKind = EffectTextureKind::TwoD;
    std::string m_kFile;
    std::string m_kFunction;
    std::string m_kTarget;
    std::int32_t m_iWidth = -1;
    std::int32_t m_iHeight = -1;
    std::int32_t m_iDepth = -1;
    std::string m_kTextureMap;
    std::int32_t m_iTextureMapIndex = -1;

    std::string m_kSemantic;
    std::uint32_t m_uiMappingId = 0;
    std::uint32_t m_uiArrayCount = 1;
};

// The binormal-tangent methods a technique can ask the geometry for.
constexpr std::uint32_t kNBTMethodNone = 0;
constexpr std::uint32_t kNBTMethodKVX = 0x1000;
constexpr std::uint32_t kNBTMethodMax = 0x2000;
constexpr std::uint32_t kNBTMethodATI = 0x3000;

struct EffectTechniqueDescription
{
    std::string m_kName;
    std::string m_kHelp;
    // Empty when the technique is grouped under its own name.
    std::string m_kShaderName;
    std::uint32_t m_uiImplementation = 0;
    std::uint32_t m_uiUserVersion = 0;
    std::uint32_t m_uiBonesPerPartition = 0;
    std::uint32_t m_uiNBTMethod = kNBTMethodNone;
    bool m_bUsesEngineRenderState = false;
    bool m_bUsesEngineLightState = false;
    bool m_bSoftwareVPRequired = false;
    bool m_bSoftwareVPFallback = false;
    // The highest shader version tokens over the passes; 0 when no pass has one.
    std::uint32_t m_uiVertexShaderVersion = 0;
    std::uint32_t m_uiPixelShaderVersion = 0;
};
