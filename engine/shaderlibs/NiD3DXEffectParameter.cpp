#include "engine/shaderlibs/NiD3DXEffectParameter.h"

#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/shaderlibs/NSBAttributeList.h"

#include <strings.h>

namespace
{
using Attribute = NiShaderAttributeDesc;

std::uint32_t MapFlagsFor(const std::string& map, std::int32_t index)
{
    struct Named
    {
        const char* m_pcName;
        std::uint32_t m_uiFlags;
    };
    static constexpr Named kMaps[] = {
        {"base", NiD3DXEffectParameter::kBaseMap},     {"dark", NiD3DXEffectParameter::kDarkMap},
        {"detail", NiD3DXEffectParameter::kDetailMap}, {"gloss", NiD3DXEffectParameter::kGlossMap},
        {"glow", NiD3DXEffectParameter::kGlowMap},     {"bump", NiD3DXEffectParameter::kBumpMap},
    };
    for (const Named& named : kMaps)
    {
        if (strcasecmp(map.c_str(), named.m_pcName) == 0)
        {
            return named.m_uiFlags;
        }
    }
    const std::uint32_t slot = static_cast<std::uint32_t>(index) & 0xFFFFu;
    return (strcasecmp(map.c_str(), "decal") == 0 ? NiD3DXEffectParameter::kDecalMap
                                                  : NiD3DXEffectParameter::kShaderMap) |
           slot;
}
} // namespace

NiD3DXEffectParameter::~NiD3DXEffectParameter()
{
    if (m_bRegistered)
    {
        UnregisterGlobalShaderConstant(m_kName.c_str());
    }
}

void NiD3DXEffectParameter::Register(std::uint32_t attributeType, std::uint32_t size, const void* data)
{
    m_bRegistered = RegisterGlobalShaderConstant(m_kName.c_str(), attributeType, size, data);
}

bool NiD3DXEffectParameter::BuildFromDescription(const EffectParameterDescription& description,
                                                 NSBAttributeList& attributes)
{
    m_kName = description.m_kName;
    m_eKind = description.m_eKind;
    m_bGlobal = description.m_bGlobal;
    const char* name = m_kName.c_str();
    const bool hidden = description.m_bHidden;
    const float* value = description.m_afValue;
    switch (m_eKind)
    {
    case EffectParameterKind::Matrix:
    {
        m_uiRows = description.m_uiRows;
        m_uiColumns = description.m_uiColumns;
        m_uiElements = m_uiRows * m_uiColumns;
        if (m_uiRows == 3 && m_uiColumns == 3)
        {
            if (m_bGlobal)
            {
                Register(Attribute::ATTRIB_TYPE_MATRIX3, 48, value);
            }
            else
            {
                const float upper[9] = {value[0], value[1], value[2], value[4], value[5],
                                        value[6], value[8], value[9], value[10]};
                attributes.AddAttribDesc_Matrix3(name, nullptr, hidden, upper);
            }
        }
        else if (m_bGlobal)
        {
            Register(Attribute::ATTRIB_TYPE_MATRIX4, 64, value);
        }
        else
        {
            attributes.AddAttribDesc_Matrix4(name, nullptr, hidden, value);
        }
        return true;
    }
    case EffectParameterKind::Vector:
    {
        const std::uint32_t components = description.m_uiComponents;
        m_uiElements = components;
        const float* low = description.m_afMin;
        const float* high = description.m_afMax;
        if (description.m_bColor)
        {
            if (m_bGlobal)
            {
                Register(Attribute::ATTRIB_TYPE_COLOR, components * 4, value);
            }
            else if (components == 3)
            {
                attributes.AddAttribDesc_Color(name, nullptr, hidden, value, low, high);
            }
            else
            {
                attributes.AddAttribDesc_ColorA(name, nullptr, hidden, value, low, high);
            }
        }
        else if (components == 2)
        {
            m_bGlobal ? Register(Attribute::ATTRIB_TYPE_POINT2, 8, value)
                      : void(attributes.AddAttribDesc_Point2(name, nullptr, hidden, value, low, high));
        }
        else if (components == 3)
        {
            m_bGlobal ? Register(Attribute::ATTRIB_TYPE_POINT3, 12, value)
                      : void(attributes.AddAttribDesc_Point3(name, nullptr, hidden, value, low, high));
        }
        else
        {
            m_bGlobal ? Register(Attribute::ATTRIB_TYPE_POINT4, 16, value)
                      : void(attributes.AddAttribDesc_Point4(name, nullptr, hidden, value, low, high));
        }
        return true;
    }
    case EffectParameterKind::Float:
    {
        if (m_bGlobal)
        {
            Register(Attribute::ATTRIB_TYPE_FLOAT, 4, value);
            return true;
        }
        float low = description.m_afMin[0];
        float high = description.m_afMax[0];
        if (low == high)
        {
            low = high = 0.0f;
        }
        attributes.AddAttribDesc_Float(name, nullptr, hidden, value[0], low, high);
        return true;
    }
    case EffectParameterKind::Bool:
    {
        if (m_bGlobal)
        {
            const std::uint8_t flag = description.m_bBool ? 1 : 0;
            Register(Attribute::ATTRIB_TYPE_BOOL, 1, &flag);
        }
        else
        {
            attributes.AddAttribDesc_Bool(name, nullptr, hidden, description.m_bBool);
        }
        return true;
    }
    case EffectParameterKind::Integer:
    {
        if (m_bGlobal)
        {
            Register(Attribute::ATTRIB_TYPE_UNSIGNEDINT, 4, &description.m_iValue);
            return true;
        }
        std::uint32_t low = static_cast<std::uint32_t>(description.m_iMin);
        std::uint32_t high = static_cast<std::uint32_t>(description.m_iMax);
        if (low == high)
        {
            low = high = 0;
        }
        attributes.AddAttribDesc_UnsignedInt(name, nullptr, hidden, static_cast<std::uint32_t>(description.m_iValue),
                                             low, high);
        return true;
    }
    case EffectParameterKind::Texture:
    {
        m_uiElements = 1;
        m_iTextureMapIndex = description.m_iTextureMapIndex;
        if (m_bGlobal)
        {
            // The constant names no texture until the application writes one.
            const std::uint32_t none = 0;
            Register(Attribute::ATTRIB_TYPE_TEXTURE, 4, &none);
        }
        if (!description.m_kTextureMap.empty())
        {
            m_uiTextureMapFlags = MapFlagsFor(description.m_kTextureMap, m_iTextureMapIndex);
            if ((m_uiTextureMapFlags & kShaderMap) != 0)
            {
                attributes.AddAttribDesc_Texture(name, nullptr, hidden, static_cast<std::uint32_t>(m_iTextureMapIndex),
                                                 description.m_kFile.c_str());
            }
            return true;
        }
        m_eTextureKind = description.m_eTextureKind;
        if (!description.m_kFile.empty())
        {
            m_kTextureSource = description.m_kFile;
            return true;
        }
        if (!description.m_kFunction.empty())
        {
            m_kTextureSource = description.m_kFunction;
            m_bTextureFunction = true;
            m_kTextureTarget = description.m_kTarget.empty() ? "tx_1_0" : description.m_kTarget;
            return true;
        }
        return false;
    }
    case EffectParameterKind::Predefined:
        m_uiMappingId = description.m_uiMappingId;
        m_uiArrayCount = description.m_uiArrayCount;
        m_iTextureMapIndex = description.m_iTextureMapIndex;
        m_uiElements = 1;
        return true;
    case EffectParameterKind::None:
        break;
    }
    return false;
}

void NiD3DXEffectParameter::Relink(ID3DXBaseEffect* effect)
{
    m_hHandle = effect ? effect->GetParameterByName(nullptr, m_kName.c_str()) : nullptr;
}
