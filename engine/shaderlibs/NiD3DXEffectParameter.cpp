/*
 * Carries one effect parameter from its description to the value set on the effect at draw time.
 * BuildFromDescription records where the value comes from and publishes its default, either as a
 * global shader constant or as an entry in the file's attribute list. Relink must then take the
 * handle from the current effect before ApplyValue runs. ApplyValue picks one source: a predefined
 * value, a map of the texturing property, a texture file, a global constant or extra data on the
 * geometry. The last two share ApplyMatrix and ApplyVector, which pad short data; bone matrices
 * pass through one process-wide buffer.
 */
#include "engine/shaderlibs/NiD3DXEffectParameter.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/shaderlibs/EffectDefinedValues.h"
#include "engine/shaderlibs/EffectSemantics.h"
#include "engine/shaderlibs/NSBAttributeList.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "platform/d3dx9/D3DX9Tex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
using Attribute = NiShaderAttributeDesc;

// Packs a map name and index into one flag word. The six names in the table ignore the index;
// "decal" and every other name keep it in the low 16 bits. Names are compared without regard to
// case, so "Decal" with index 2 gives kDecalMap | 2, and an unknown name with index 3 gives
// kShaderMap | 3.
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
    // The mask keeps a negative index out of the kind bits: -1 becomes 0xFFFF.
    const std::uint32_t slot = static_cast<std::uint32_t>(index) & 0xFFFFu;
    return (strcasecmp(map.c_str(), "decal") == 0 ? NiD3DXEffectParameter::kDecalMap
                                                  : NiD3DXEffectParameter::kShaderMap) |
           slot;
}

// The bone matrices of one draw on their way into the effect: the process's one buffer, grown to
// the largest array a bone-matrix parameter declares and freed by the library's shutdown.
std::vector<D3DXMATRIX>& BoneMatrixBuffer()
{
    // One static vector serves all parameters, so its contents last only until the next
    // bone-matrix parameter is applied.
    static std::vector<D3DXMATRIX> buffer;
    return buffer;
}

// Up to `count` floats of the source, zeros beyond its end.
void ReadSourceFloats(const float* data, std::uint32_t available, std::uint32_t first, std::uint32_t count, float* out)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        out[i] = first + i < available ? data[first + i] : 0.0f;
    }
}
} // namespace

void NiD3DXEffectParameter::FreeBoneMatrixBuffer()
{
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. The next bone draw grows the buffer again.
    std::vector<D3DXMATRIX>().swap(BoneMatrixBuffer());
}

std::uint32_t NiD3DXEffectParameter::BoneMatrixBufferSize()
{
    return static_cast<std::uint32_t>(BoneMatrixBuffer().size());
}

NiD3DXEffectParameter::~NiD3DXEffectParameter()
{
    DropTexture();
    // Only a parameter whose own registration succeeded withdraws the constant, so one that was
    // refused does not remove an entry of the same name.
    if (m_bRegistered)
    {
        UnregisterGlobalShaderConstant(m_kName.c_str());
    }
}

void NiD3DXEffectParameter::Register(std::uint32_t attributeType, std::uint32_t size, const void* data)
{
    // The result is kept because it decides whether the destructor unregisters the name.
    m_bRegistered = RegisterGlobalShaderConstant(m_kName.c_str(), attributeType, size, data);
}

// Stores what ApplyValue needs later and publishes the default value: global parameters register a
// constant under their name, the others add a descriptor to `attributes`. False means there is no
// usable source, and ReadEffect then discards the parameter.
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
                // The description stores rows of four floats, so the 3x3 part is picked out of
                // them: indices 3, 7 and 11, the fourth column, are skipped.
                const float upper[9] = {value[0], value[1], value[2], value[4], value[5],
                                        value[6], value[8], value[9], value[10]};
                attributes.AddAttribDesc_Matrix3(name, nullptr, hidden, upper);
            }
        }
        else if (m_bGlobal)
        {
            // Every shape other than 3x3 is registered as a full 16-float matrix, which
            // ApplyMatrix copies without repacking.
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
                // The size follows the component count: 12 bytes for three components, 16 for
                // four.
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
            // The cast to void gives both arms of the conditional the same type, since Register
            // returns nothing.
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
        // Equal limits describe no range and are passed on as 0 and 0; a minimum and maximum of 5
        // both become 0.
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
            // The constant is stored as a single byte, the size by which ApplyValue recognises one
            // flag rather than an array.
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
        // As for floats, equal limits are passed on as 0 and 0.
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
        // The sources are tried in a fixed order: a named map wins over a file, and a file over a
        // texture function.
        if (!description.m_kTextureMap.empty())
        {
            m_uiTextureMapFlags = MapFlagsFor(description.m_kTextureMap, m_iTextureMapIndex);
            // Only shader maps get a descriptor. The base, dark, detail, gloss, glow, bump and
            // decal maps are looked up in the texturing property without one.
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
            // The flag keeps ApplyTextureFile from taking the function's name for a file path.
            m_bTextureFunction = true;
            m_kTextureTarget = description.m_kTarget.empty() ? "tx_1_0" : description.m_kTarget;
            return true;
        }
        // A texture with no map, file or function is refused, even when its constant was
        // registered above; the destructor withdraws that constant.
        return false;
    }
    case EffectParameterKind::Predefined:
        // A non-zero mapping id takes precedence over every other source in ApplyValue. Nothing is
        // published, as the value is computed at draw time.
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

// Has to run again for each new effect, since the handle belongs to the effect it came from. A
// null effect, or one without this name, leaves a null handle and the previous layout values.
void NiD3DXEffectParameter::Relink(ID3DXBaseEffect* effect)
{
    m_hHandle = effect ? effect->GetParameterByName(nullptr, m_kName.c_str()) : nullptr;
    D3DXPARAMETER_DESC desc{};
    if (m_hHandle && SUCCEEDED(effect->GetParameterDesc(m_hHandle, &desc)))
    {
        // Matrices held by columns must be transposed when set; ApplyMatrix reads this flag to
        // choose the call.
        m_bColumnMajor = desc.Class == D3DXPC_MATRIX_COLUMNS;
        // D3DX reports 0 elements for a parameter that is not an array. Raising that to 1 lets the
        // array paths use the count directly as a limit: 0 gives 1, 20 stays 20.
        m_uiArrayElements = std::max<UINT>(desc.Elements, 1);
    }
}

void NiD3DXEffectParameter::DropTexture()
{
    if (m_pkTexture)
    {
        // The pointer is cleared after the release, so a second call does nothing and
        // ApplyTextureFile sees that it has to load again.
        m_pkTexture->Release();
        m_pkTexture = nullptr;
    }
}

// Sets the parameter from the first source that fits, in the order of the tests below. False means
// the source was not there or had an unusable size. True does not promise a new value: some paths
// return it while leaving the effect's earlier value in place.
bool NiD3DXEffectParameter::ApplyValue(ID3DXEffect* effect, EffectDefinedValues* values, NiGeometry* geometry,
                                       NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                       GeometryBufferRecord*, NiPropertyState* properties, NiDynamicEffectState*,
                                       const Transform&, const BoundSphere&, std::uint32_t)
{
    if (!effect)
    {
        return false;
    }
    if (m_uiMappingId != 0)
    {
        return ApplyDefined(effect, values, geometry, skin, partition, properties);
    }
    if (m_uiTextureMapFlags != 0)
    {
        return ApplyTextureMap(effect, values, properties);
    }
    if (m_eKind == EffectParameterKind::Texture)
    {
        return ApplyTextureFile(effect);
    }
    // Global constants are also refused without a geometry, although only the extra data below
    // reads from it.
    if (!geometry)
    {
        return false;
    }
    if (m_bGlobal)
    {
        std::uint32_t size = 0;
        const void* data = nullptr;
        if (!ReadGlobalShaderConstant(m_kName.c_str(), size, data) || !data)
        {
            return false;
        }
        // `size` counts bytes, so size / 4 is the number of floats.
        const auto* floats = static_cast<const float*>(data);
        switch (m_eKind)
        {
        case EffectParameterKind::Matrix:
            return ApplyMatrix(effect, floats, size / 4, true);
        case EffectParameterKind::Vector:
            return ApplyVector(effect, floats, size / 4, true);
        case EffectParameterKind::Float:
            // Eight bytes or more are an array, cut to what the parameter declares: 12 bytes for a
            // two-element parameter set min(3, 2) = 2 floats. Sizes of 5 to 7 bytes match neither
            // case and return false.
            if (size >= 8)
            {
                effect->SetFloatArray(m_hHandle, floats, std::min(size / 4, m_uiArrayElements));
                return true;
            }
            if (size == 4)
            {
                effect->SetFloat(m_hHandle, floats[0]);
                return true;
            }
            return false;
        case EffectParameterKind::Bool:
            // One byte is a single flag, while arrays hold four-byte BOOLs. Any other size below
            // eight returns false.
            if (size >= 8)
            {
                effect->SetBoolArray(m_hHandle, static_cast<const BOOL*>(data), std::min(size / 4, m_uiArrayElements));
                return true;
            }
            if (size == 1)
            {
                effect->SetBool(m_hHandle, *static_cast<const std::uint8_t*>(data) != 0);
                return true;
            }
            return false;
        case EffectParameterKind::Integer:
            if (size == 4)
            {
                effect->SetInt(m_hHandle, *static_cast<const INT*>(data));
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    // A value that is not global is looked up on the geometry by the parameter's own name.
    NiExtraData* extra = geometry->FindExtraData(m_kName.c_str());
    if (!extra)
    {
        return false;
    }
    switch (m_eKind)
    {
    case EffectParameterKind::Matrix:
        // Extra data of another type leaves the effect untouched but still returns true; the cases
        // below do the same.
        if (const auto* floats = NiDynamicCast<NiFloatsExtraData>(extra))
        {
            // ApplyMatrix needs contiguous floats, so the values are first copied out one at a
            // time.
            std::vector<float> copy(floats->GetSize());
            for (std::uint32_t i = 0; i < floats->GetSize(); ++i)
            {
                copy[i] = floats->ValueAt(i);
            }
            ApplyMatrix(effect, copy.data(), floats->GetSize(), false);
        }
        return true;
    case EffectParameterKind::Vector:
        if (const auto* floats = NiDynamicCast<NiFloatsExtraData>(extra))
        {
            const std::uint32_t count = std::min<std::uint32_t>(floats->GetSize(), 4);
            float copy[4] = {};
            for (std::uint32_t i = 0; i < count; ++i)
            {
                copy[i] = floats->ValueAt(i);
            }
            // The real size is passed, not the capped one, because ApplyVector chooses its padding
            // by it: {1, 2, 3} becomes (1, 2, 3, 1). Passing false for `global` keeps longer data
            // away from the array path, which would read past these four floats.
            ApplyVector(effect, copy, floats->GetSize(), false);
        }
        else if (const auto* colour = NiDynamicCast<NiColorExtraData>(extra))
        {
            const NiColorA& c = colour->GetValue();
            // A three-component parameter has no alpha of its own, so the fourth value is set to 1
            // whatever the colour holds.
            const D3DXVECTOR4 vector{c.r, c.g, c.b, m_uiElements == 3 ? 1.0f : c.a};
            effect->SetVector(m_hHandle, &vector);
        }
        return true;
    case EffectParameterKind::Float:
        if (const auto* value = NiDynamicCast<NiFloatExtraData>(extra))
        {
            effect->SetFloat(m_hHandle, value->GetValue());
        }
        return true;
    case EffectParameterKind::Bool:
        if (const auto* value = NiDynamicCast<NiBooleanExtraData>(extra))
        {
            effect->SetBool(m_hHandle, value->GetValue() ? TRUE : FALSE);
        }
        return true;
    case EffectParameterKind::Integer:
        if (const auto* value = NiDynamicCast<NiIntegerExtraData>(extra))
        {
            effect->SetInt(m_hHandle, value->GetValue());
        }
        return true;
    default:
        return false;
    }
}

// Works by ranges of the mapping id: bone matrices, computed matrices, fixed vectors, then
// computed vectors and scalars. Ids outside these ranges return true with nothing set.
bool NiD3DXEffectParameter::ApplyDefined(ID3DXEffect* effect, EffectDefinedValues* values, NiGeometry* geometry,
                                         NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                         NiPropertyState* properties)
{
    const std::uint32_t id = m_uiMappingId;
    if (IsBoneMatrixMapping(id))
    {
        return ApplyBoneMatrices(effect, values, skin, partition);
    }
    // Ids 25 to 32 need a skin. Without one the effect keeps its earlier value and the call still
    // succeeds.
    if ((id >= 25 && id <= 32) && !skin)
    {
        return true;
    }
    EffectDefinedValues::DrawContext context;
    context.m_pkGeometry = geometry;
    context.m_pkSkin = skin;
    context.m_pkPartition = partition;
    context.m_pkProperties = properties;
    if ((id >= 1 && id <= 32) || (id >= 37 && id <= 68))
    {
        // A negative map index, such as -1, is raised to 0 before the conversion to unsigned,
        // which would otherwise turn it into a huge number.
        context.m_uiMapIndex = static_cast<std::uint32_t>(std::max(m_iTextureMapIndex, 0));
        D3DMATRIX matrix;
        // A matrix that cannot be computed is not a failure here, unlike a vector below: the
        // effect keeps the matrix it had.
        if (!values || !values->ComputeMatrix(id, context, matrix))
        {
            return true;
        }
        // The computed matrix already carries the transpose the transposed ids ask for, which
        // is what SetMatrixTranspose of the untransposed value would store.
        D3DXMATRIX x;
        std::memcpy(x.m, matrix.m, sizeof(x.m));
        effect->SetMatrix(m_hHandle, &x);
        return true;
    }
    if (id == 80 || id == 81)
    {
        // These vectors are the same for every draw, so they are set even when `values` is null.
        const D3DXVECTOR4 sine{1.0f, -0.16161616f, 0.0083333f, -0.00019841f};
        const D3DXVECTOR4 cosine{-0.5f, -0.041666664f, -0.0013888889f, 0.000024801588f};
        effect->SetVector(m_hHandle, id == 80 ? &sine : &cosine);
        return true;
    }
    if ((id >= 73 && id <= 77) || IsTimeMapping(id))
    {
        float vector[4] = {};
        bool written = false;
        if (!values || values->ComputeVector(id, context, vector, written) != 0)
        {
            // Only the time values can miss their source: the geometry keeps no update time.
            return false;
        }
        // Computed without error but with nothing written: the effect's earlier value stays, and
        // the call succeeds.
        if (!written)
        {
            return true;
        }
        // Ids 77 and 82 to 85 are scalars found in the first float; the others take all four.
        if (id == 77 || (id >= 82 && id <= 85))
        {
            effect->SetFloat(m_hHandle, vector[0]);
        }
        else
        {
            const D3DXVECTOR4 value{vector[0], vector[1], vector[2], vector[3]};
            effect->SetVector(m_hHandle, &value);
        }
        return true;
    }
    // Values effects take from elsewhere (light and fog ids) are not set here.
    return true;
}

// Fills the shared buffer with the partition's matrices and sets them as one array. A missing
// skin, partition, renderer or palette returns true and leaves the effect's matrices as they were.
bool NiD3DXEffectParameter::ApplyBoneMatrices(ID3DXEffect* effect, EffectDefinedValues* values, NiSkinInstance* skin,
                                              NiSkinPartition::Partition* partition)
{
    NiD3DRendererServices* renderer = values ? values->Renderer() : nullptr;
    if (!skin || !partition || !renderer)
    {
        return true;
    }
    std::uint32_t registersPerBone = 0;
    const float* palette = renderer->BonePalette(skin, partition, registersPerBone);
    if (!palette || registersPerBone == 0)
    {
        return true;
    }
    std::vector<D3DXMATRIX>& buffer = BoneMatrixBuffer();
    // The buffer only grows here. It is sized by the declared array count, so a parameter with a
    // smaller array reuses it as it is.
    if (buffer.size() < m_uiArrayCount)
    {
        buffer.resize(m_uiArrayCount);
    }
    // A partition of more bones than the parameter holds would write past the buffer: only the
    // bones the parameter can take are copied.
    const std::uint32_t count = std::min<std::uint32_t>(partition->m_usBoneCount, m_uiArrayCount);
    // Each register is one row of four floats, and a matrix has room for four rows.
    const std::uint32_t rows = std::min<std::uint32_t>(registersPerBone, 4);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The partition's list turns its local index into an index in the palette; without a list
        // the two are the same.
        const std::uint32_t bone = partition->m_pusBones ? partition->m_pusBones[i] : i;
        // The step uses the full register count, not the capped row count. With three registers
        // per bone, bone 5 starts at float 5 * 3 * 4 = 60.
        const float* source = palette + static_cast<std::size_t>(bone) * registersPerBone * 4;
        D3DXMATRIX& matrix = buffer[i];
        std::memcpy(matrix.m, source, sizeof(float) * 4 * rows);
        // Rows the palette does not supply come from the identity. With three registers the last
        // row becomes (0, 0, 0, 1), which also overwrites what an earlier draw left there.
        for (std::uint32_t row = rows; row < 4; ++row)
        {
            for (std::uint32_t column = 0; column < 4; ++column)
            {
                matrix.m[row][column] = row == column ? 1.0f : 0.0f;
            }
        }
    }
    if (count > 0)
    {
        effect->SetMatrixTransposeArray(m_hHandle, buffer.data(), count);
    }
    return true;
}

// Decodes the flag word made by MapFlagsFor: the low 16 bits hold the index, bits 24 to 27 tell
// decal and shader maps apart, and bits 20 to 23 number the standard maps. A missing property,
// renderer, map or texture returns false and sets nothing.
bool NiD3DXEffectParameter::ApplyTextureMap(ID3DXEffect* effect, EffectDefinedValues* values,
                                            NiPropertyState* properties)
{
    const auto* texturing =
        properties ? static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    NiD3DRendererServices* renderer = values ? values->Renderer() : nullptr;
    if (!texturing || !renderer)
    {
        return false;
    }
    const std::uint32_t index = m_uiTextureMapFlags & 0xFFFFu;
    const NiTexturingProperty::Map* map = nullptr;
    if ((m_uiTextureMapFlags & 0xF000000u) == kDecalMap)
    {
        // Decal slots follow one another from DECAL_BASE. The index is checked against the count
        // first, so decal 2 of a property with two decals gives no map.
        map =
            index < texturing->GetDecalCount() ? texturing->GetMapAt(NiTexturingProperty::DECAL_BASE + index) : nullptr;
    }
    else if ((m_uiTextureMapFlags & 0xF000000u) == kShaderMap)
    {
        map = index < texturing->GetShaderMapCount() ? texturing->GetShaderMapAt(index) : nullptr;
    }
    else
    {
        // Kinds 2 to 7 stand for map slots 0 to 5, hence the subtraction; any other kind gives no
        // map.
        const std::uint32_t kind = (m_uiTextureMapFlags >> 20) & 0xF;
        map = kind >= 2 && kind <= 7 ? texturing->GetMapAt(kind - 2) : nullptr;
    }
    if (!map || !map->m_spTexture)
    {
        return false;
    }
    bool created = false;
    bool mipmapped = false;
    // `created` and `mipmapped` are outputs the call requires; nothing here reads them.
    IDirect3DBaseTexture9* texture = renderer->PrepareTexture(map->m_spTexture, created, mipmapped);
    if (!texture)
    {
        return false;
    }
    effect->SetTexture(m_hHandle, texture);
    return true;
}

// Loads the texture on first use and keeps it until DropTexture. A failed load leaves the pointer
// null, so the next call tries again.
bool NiD3DXEffectParameter::ApplyTextureFile(ID3DXEffect* effect)
{
    if (!m_pkTexture && !m_bTextureFunction && !m_kTextureSource.empty())
    {
        // The factory's device is used because the parameter keeps none. Without a device nothing
        // is loaded and the call returns false.
        IDirect3DDevice9* device = NiD3DXEffectFactory::GetDevice();
        if (!device)
        {
            return false;
        }
        const char* path = m_kTextureSource.c_str();
        HRESULT hr = E_FAIL;
        switch (m_eTextureKind)
        {
        case EffectTextureKind::Volume:
        {
            IDirect3DVolumeTexture9* volume = nullptr;
            // Default sizes and an unknown format let D3DX take both from the file. The managed
            // pool keeps the texture valid across a device reset, so it is not reloaded then; the
            // 2D and cube loads rely on the same.
            hr = D3DXCreateVolumeTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                    D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                    D3DX_DEFAULT, 0, nullptr, nullptr, &volume);
            m_pkTexture = SUCCEEDED(hr) ? volume : nullptr;
            break;
        }
        case EffectTextureKind::Cube:
        {
            IDirect3DCubeTexture9* cube = nullptr;
            // A cube map takes one edge length in place of width and height.
            hr = D3DXCreateCubeTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &cube);
            m_pkTexture = SUCCEEDED(hr) ? cube : nullptr;
            break;
        }
        case EffectTextureKind::TwoD:
        {
            IDirect3DTexture9* flat = nullptr;
            hr = D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                              D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &flat);
            m_pkTexture = SUCCEEDED(hr) ? flat : nullptr;
            break;
        }
        }
    }
    // Also reached by texture functions, which are not loaded above: without a texture they return
    // false.
    if (!m_pkTexture)
    {
        return false;
    }
    effect->SetTexture(m_hHandle, m_pkTexture);
    return true;
}

// Accepts 16 floats as a whole matrix, fewer as packed rows to be padded, and, for a global 4x4
// parameter, 32 or more as an array. `floats` counts floats, not bytes.
bool NiD3DXEffectParameter::ApplyMatrix(ID3DXEffect* effect, const float* data, std::uint32_t floats, bool global)
{
    const bool square4 = m_uiRows == 4 && m_uiColumns == 4;
    if (global && square4 && floats >= 32)
    {
        // A global's buffer only grows: never more matrices than the parameter declares.
        const std::uint32_t count = std::min(floats / 16, m_uiArrayElements);
        std::vector<D3DXMATRIX> matrices(count);
        std::memcpy(static_cast<void*>(matrices.data()), data, sizeof(D3DXMATRIX) * count);
        m_bColumnMajor ? effect->SetMatrixTransposeArray(m_hHandle, matrices.data(), count)
                       : effect->SetMatrixArray(m_hHandle, matrices.data(), count);
        return true;
    }
    D3DXMATRIX matrix;
    // Sixteen floats are taken as they stand, whatever shape the parameter declares.
    if (floats == 16)
    {
        std::memcpy(matrix.m, data, sizeof(matrix.m));
    }
    else
    {
        // Packed rows of the parameter's column count; the last row is the identity's unless a
        // four-row, three-column parameter has a fourth row of its own.
        const std::uint32_t columns = m_uiColumns == 3 ? 3 : 4;
        // A 4x3 parameter reads four rows of three: floats 0-2, 3-5, 6-8 and 9-11. With 3x4 the
        // three rows are 0-3, 4-7 and 8-11, and the fourth is (0, 0, 0, 1).
        const std::uint32_t sourceRows = columns == 3 && m_uiRows == 4 ? 4 : 3;
        for (std::uint32_t row = 0; row < 4; ++row)
        {
            float values[4] = {0.0f, 0.0f, 0.0f, row == 3 ? 1.0f : 0.0f};
            if (row < sourceRows)
            {
                // The offset is where this row starts in the packed data; floats past the end read
                // as zero.
                ReadSourceFloats(data, floats, row * columns, columns, values);
                if (columns == 3)
                {
                    values[3] = 0.0f;
                }
            }
            std::memcpy(matrix.m[row], values, sizeof(values));
        }
        if (sourceRows == 4)
        {
            // The loop cleared the fourth column of every row it read, so the corner has to be put
            // back to 1 when the last row came from the data.
            matrix.m[3][3] = 1.0f;
        }
    }
    // The matrix was built by rows, so a column-major parameter takes it transposed.
    m_bColumnMajor ? effect->SetMatrixTranspose(m_hHandle, &matrix) : effect->SetMatrix(m_hHandle, &matrix);
    return true;
}

// Sets one padded vector or, for a global of eight floats or more, an array. Extra data always
// takes the single-vector path, so only its first four floats count.
bool NiD3DXEffectParameter::ApplyVector(ID3DXEffect* effect, const float* data, std::uint32_t floats, bool global)
{
    if (global && floats >= 8)
    {
        // Only whole vectors count: 10 floats give 10 / 4 = 2 vectors and the last two floats are
        // dropped. The declared element count limits the result further.
        const std::uint32_t count = std::min(floats / 4, m_uiArrayElements);
        std::vector<D3DXVECTOR4> vectors(count);
        std::memcpy(static_cast<void*>(vectors.data()), data, sizeof(D3DXVECTOR4) * count);
        effect->SetVectorArray(m_hHandle, vectors.data(), count);
        return true;
    }
    float values[4] = {};
    ReadSourceFloats(data, floats, 0, 4, values);
    // Two or three floats are completed like a point, with w = 1: (5, 6) becomes (5, 6, 0, 1). A
    // single float is followed by zeros, and four or more keep their own w.
    if (floats == 2)
    {
        values[2] = 0.0f;
        values[3] = 1.0f;
    }
    else if (floats == 3)
    {
        values[3] = 1.0f;
    }
    const D3DXVECTOR4 vector{values[0], values[1], values[2], values[3]};
    effect->SetVector(m_hHandle, &vector);
    return true;
}
