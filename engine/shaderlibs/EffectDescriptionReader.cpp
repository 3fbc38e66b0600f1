/*
 * Turns effect parameter and technique handles into plain descriptions by querying the D3DX effect
 * interface. DescribeParameter sorts a parameter by semantic first, then by type and class, sets
 * its kind, and hands its annotations to the reader for that kind. DescribeTechnique reads its
 * annotations itself and then walks the passes. The typed getters give an empty or zero value when
 * a read fails, so one bad annotation does not stop the rest. The texture slot counter is the one
 * value that changes between calls, so call order decides which slot a texture gets.
 */
#include "engine/shaderlibs/EffectDescriptionReader.h"

#include "engine/main/core/NiFile.h"
#include "engine/shaderlibs/EffectSemantics.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace
{
// A null name matches nothing, so a description's name can be passed straight in. Case is ignored:
// "UIMin" and "uimin" are the same annotation.
bool Is(const char* name, const char* wanted)
{
    return name && strcasecmp(name, wanted) == 0;
}

bool IsColorWidget(const std::string& text)
{
    return strcasecmp(text.c_str(), "color") == 0 || strcasecmp(text.c_str(), "colorswatch") == 0;
}

// The matrix is 16 consecutive floats, so the diagonal entries lie five apart.
void SetIdentity(float* matrix)
{
    std::fill(matrix, matrix + 16, 0.0f);
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
}

// D3DXPT_TEXTURE1D is not in the list, so DescribeParameter turns one-dimensional textures away as
// it does samplers and strings.
bool IsTextureType(D3DXPARAMETER_TYPE type)
{
    return type == D3DXPT_TEXTURE || type == D3DXPT_TEXTURE2D || type == D3DXPT_TEXTURE3D || type == D3DXPT_TEXTURECUBE;
}
} // namespace

// A failed read and an empty annotation both come back as an empty string, so callers cannot tell
// them apart. The text is copied into the result and does not depend on the effect's own buffer
// afterwards.
std::string EffectDescriptionReader::StringOf(D3DXHANDLE annotation) const
{
    const char* text = nullptr;
    if (FAILED(m_pkEffect->GetString(annotation, &text)) || !text)
    {
        return std::string();
    }
    return text;
}

bool EffectDescriptionReader::BoolOf(D3DXHANDLE annotation) const
{
    BOOL value = FALSE;
    return SUCCEEDED(m_pkEffect->GetBool(annotation, &value)) && value != FALSE;
}

// Numbers are read by the annotation's own type, so "int max = 2" serves a float parameter.
std::int32_t EffectDescriptionReader::IntOf(D3DXHANDLE annotation) const
{
    D3DXPARAMETER_DESC desc{};
    if (SUCCEEDED(m_pkEffect->GetParameterDesc(annotation, &desc)) && desc.Type == D3DXPT_FLOAT)
    {
        float value = 0.0f;
        // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        return SUCCEEDED(m_pkEffect->GetFloat(annotation, &value)) ? static_cast<std::int32_t>(value) : 0;
    }
    INT value = 0;
    return SUCCEEDED(m_pkEffect->GetInt(annotation, &value)) ? value : 0;
}

float EffectDescriptionReader::FloatOf(D3DXHANDLE annotation) const
{
    D3DXPARAMETER_DESC desc{};
    // When the annotation's type cannot be read, the float path below is tried, and its failure
    // gives 0.
    if (SUCCEEDED(m_pkEffect->GetParameterDesc(annotation, &desc)) &&
        (desc.Type == D3DXPT_INT || desc.Type == D3DXPT_BOOL))
    {
        INT value = 0;
        return SUCCEEDED(m_pkEffect->GetInt(annotation, &value)) ? static_cast<float>(value) : 0.0f;
    }
    float value = 0.0f;
    return SUCCEEDED(m_pkEffect->GetFloat(annotation, &value)) ? value : 0.0f;
}

// Handles the annotations that mean the same for each kind of parameter. The caller must have set
// m_eKind already, since the colour widgets count for vectors only.
void EffectDescriptionReader::ReadCommonAnnotation(const char* name, D3DXHANDLE annotation,
                                                   EffectParameterDescription& description)
{
    if (Is(name, "desc") || Is(name, "description") || Is(name, "uihelp"))
    {
        description.m_kHelp = StringOf(annotation);
    }
    else if (Is(name, "hidden"))
    {
        // This assigns, while the "none" widget below only sets the flag. With both present the
        // later one decides: "hidden = false" after a "none" widget shows the parameter again.
        description.m_bHidden = BoolOf(annotation);
    }
    else if (Is(name, "uiwidget"))
    {
        const std::string widget = StringOf(annotation);
        if (strcasecmp(widget.c_str(), "none") == 0)
        {
            description.m_bHidden = true;
        }
        else if (description.m_eKind == EffectParameterKind::Vector && IsColorWidget(widget))
        {
            description.m_bColor = true;
        }
    }
}

void EffectDescriptionReader::ReadVectorAnnotations(D3DXHANDLE parameter, std::uint32_t count,
                                                    EffectParameterDescription& description)
{
    // Annotations are applied in the effect's order, so of two that write the same field the later
    // wins. One that cannot be described is skipped and the others still count.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const D3DXHANDLE annotation = m_pkEffect->GetAnnotation(parameter, i);
        D3DXPARAMETER_DESC desc{};
        if (!annotation || FAILED(m_pkEffect->GetParameterDesc(annotation, &desc)))
        {
            continue;
        }
        ReadCommonAnnotation(desc.Name, annotation, description);
        if (Is(desc.Name, "color"))
        {
            // A false value here also clears a colour flag set by an earlier widget or "uitype"
            // annotation.
            description.m_bColor = BoolOf(annotation);
        }
        else if (Is(desc.Name, "uitype") && IsColorWidget(StringOf(annotation)))
        {
            description.m_bColor = true;
        }
        // "min"/"uimin" and "max"/"uimax" are known for vectors but give them no range: a
        // single number does not say how each component is bounded.
    }
}

void EffectDescriptionReader::ReadScalarAnnotations(D3DXHANDLE parameter, std::uint32_t count,
                                                    EffectParameterDescription& description)
{
    const bool integer = description.m_eKind == EffectParameterKind::Integer;
    // Matrix and Bool parameters come through here too. They take the common annotations but no
    // range, so their minimum and maximum stay 0.
    const bool ranged = integer || description.m_eKind == EffectParameterKind::Float;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const D3DXHANDLE annotation = m_pkEffect->GetAnnotation(parameter, i);
        D3DXPARAMETER_DESC desc{};
        if (!annotation || FAILED(m_pkEffect->GetParameterDesc(annotation, &desc)))
        {
            continue;
        }
        ReadCommonAnnotation(desc.Name, annotation, description);
        if (!ranged)
        {
            continue;
        }
        if (Is(desc.Name, "min") || Is(desc.Name, "uimin"))
        {
            // Integer limits go to m_iMin and m_iMax, float limits to the first element of the
            // float arrays. The other pair keeps its defaults, so a reader of the description must
            // choose by m_eKind.
            integer ? void(description.m_iMin = IntOf(annotation)) : void(description.m_afMin[0] = FloatOf(annotation));
        }
        else if (Is(desc.Name, "max") || Is(desc.Name, "uimax"))
        {
            integer ? void(description.m_iMax = IntOf(annotation)) : void(description.m_afMax[0] = FloatOf(annotation));
        }
    }
}

void EffectDescriptionReader::ReadTextureAnnotations(D3DXHANDLE parameter, std::uint32_t count,
                                                     EffectParameterDescription& description)
{
    // Records that a "name" annotation was present, even if its file proves unreadable and m_kFile
    // ends up empty. The slot decision after the loop depends on that difference.
    bool namesFile = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const D3DXHANDLE annotation = m_pkEffect->GetAnnotation(parameter, i);
        D3DXPARAMETER_DESC desc{};
        if (!annotation || FAILED(m_pkEffect->GetParameterDesc(annotation, &desc)))
        {
            continue;
        }
        const char* name = desc.Name;
        ReadCommonAnnotation(name, annotation, description);
        if (Is(name, "name"))
        {
            // A file that cannot be read is no source.
            namesFile = true;
            const std::string file = StringOf(annotation);
            description.m_kFile = FileAccessible(file.c_str(), NiFile::READ_ONLY) ? file : std::string();
        }
        else if (Is(name, "function"))
        {
            description.m_kFunction = StringOf(annotation);
        }
        else if (Is(name, "target"))
        {
            description.m_kTarget = StringOf(annotation);
        }
        else if (Is(name, "width"))
        {
            description.m_iWidth = IntOf(annotation);
        }
        else if (Is(name, "height"))
        {
            description.m_iHeight = IntOf(annotation);
        }
        else if (Is(name, "depth"))
        {
            description.m_iDepth = IntOf(annotation);
        }
        else if (Is(name, "type"))
        {
            const std::string type = StringOf(annotation);
            // Text other than "volume" or "cube", including an annotation that cannot be read,
            // gives a two-dimensional texture.
            description.m_eTextureKind = strcasecmp(type.c_str(), "volume") == 0 ? EffectTextureKind::Volume
                                         : strcasecmp(type.c_str(), "cube") == 0 ? EffectTextureKind::Cube
                                                                                 : EffectTextureKind::TwoD;
        }
        else if (Is(name, "NTM"))
        {
            description.m_kTextureMap = StringOf(annotation);
        }
        else if (Is(name, "NTMIndex"))
        {
            description.m_iTextureMapIndex = IntOf(annotation);
        }
    }
    // A texture meant to come from a file that is missing has no source: it must not take a
    // shader-map slot in its stead.
    if (!namesFile && description.m_kFunction.empty() && description.m_kTextureMap.empty())
    {
        description.m_kTextureMap = "shader";
    }
    // An index of -1 means none was given. Of three textures without a source, where the second
    // has "NTMIndex = 5", the first takes slot 0, the second keeps 5 and leaves the counter alone,
    // and the third takes slot 1. The comparison is case-sensitive, so an "NTM" of "Shader" gets
    // no automatic slot.
    if (description.m_kTextureMap == "shader" && description.m_iTextureMapIndex == -1)
    {
        description.m_iTextureMapIndex = m_iTextureSlot++;
    }
}

// Describe each texture parameter once and in file order: a second call for the same handle can
// use up another shader-map slot. On false the description may be untouched, reset or partly
// filled, so it must not be used.
bool EffectDescriptionReader::DescribeParameter(D3DXHANDLE parameter, EffectParameterDescription& description)
{
    D3DXPARAMETER_DESC desc{};
    if (!parameter || FAILED(m_pkEffect->GetParameterDesc(parameter, &desc)))
    {
        return false;
    }
    // Clears what an earlier call left in a reused description. A leftover texture index other
    // than -1 would keep the next texture from getting its slot.
    description = EffectParameterDescription();
    const char* semantic = desc.Semantic ? desc.Semantic : "";
    if (desc.Type == D3DXPT_BOOL || desc.Type == D3DXPT_INT || desc.Type == D3DXPT_FLOAT)
    {
        if (strcasecmp(semantic, "StandardsGlobal") == 0)
        {
            return false;
        }
        // These two semantics mark ordinary parameters and skip the engine-value lookup. The match
        // is case-sensitive, unlike the one above, so "global" is looked up and, if it maps to
        // nothing, becomes a parameter without the global flag.
        if (std::strcmp(semantic, "ATTRIBUTE") != 0 && std::strcmp(semantic, "GLOBAL") != 0)
        {
            const PredefinedMapping mapping =
                MapEffectSemantic(semantic, desc.Class == D3DXPC_MATRIX_COLUMNS, desc.Elements);
            // Id 0 means the semantic names no engine value, and the parameter is then classified
            // by its shape below.
            if (mapping.m_uiId != 0)
            {
                description.m_eKind = EffectParameterKind::Predefined;
                description.m_kName = desc.Name ? desc.Name : "";
                description.m_kSemantic = semantic;
                description.m_uiMappingId = mapping.m_uiId;
                description.m_uiArrayCount = mapping.m_uiArrayCount;
                // Predefined parameters do not go through the annotation readers, so this index is
                // fetched by name. Without the annotation it stays -1.
                if (const D3DXHANDLE index = m_pkEffect->GetAnnotationByName(parameter, "NTMIndex"))
                {
                    description.m_iTextureMapIndex = IntOf(index);
                }
                // No value is read, because the engine supplies it.
                return true;
            }
        }
        const bool global = std::strcmp(semantic, "GLOBAL") == 0;
        // A vector with a single column goes on to the scalar branches, so a float1 is described
        // as a Float.
        if (desc.Class == D3DXPC_VECTOR && desc.Columns > 1)
        {
            if (desc.Type != D3DXPT_FLOAT)
            {
                return false;
            }
            // The kind is set before the annotations are read, because ReadCommonAnnotation checks
            // it.
            description.m_eKind = EffectParameterKind::Vector;
            description.m_uiComponents = desc.Columns;
            ReadVectorAnnotations(parameter, desc.Annotations, description);
            D3DXVECTOR4 value{};
            if (SUCCEEDED(m_pkEffect->GetVector(parameter, &value)))
            {
                // Four floats are copied whatever the width; m_uiComponents tells how many belong
                // to the parameter. If the read fails, the zeros from the reset remain.
                std::memcpy(description.m_afValue, &value, sizeof(float) * 4);
            }
        }
        else if ((desc.Class == D3DXPC_MATRIX_ROWS || desc.Class == D3DXPC_MATRIX_COLUMNS) && desc.Elements != 1)
        {
            if (desc.Type != D3DXPT_FLOAT)
            {
                return false;
            }
            description.m_eKind = EffectParameterKind::Matrix;
            description.m_uiRows = desc.Rows;
            description.m_uiColumns = desc.Columns;
            ReadScalarAnnotations(parameter, desc.Annotations, description);
            D3DXMATRIX value{};
            // The class picks the getter: row matrices are fetched transposed, column matrices
            // through the plain call. Either way 16 floats are stored, even for a smaller matrix,
            // whose size is in m_uiRows and m_uiColumns.
            const HRESULT hr = desc.Class == D3DXPC_MATRIX_COLUMNS ? m_pkEffect->GetMatrix(parameter, &value)
                                                                   : m_pkEffect->GetMatrixTranspose(parameter, &value);
            if (SUCCEEDED(hr))
            {
                std::memcpy(description.m_afValue, &value, sizeof(float) * 16);
            }
            else
            {
                // The reset left zeros here, so a failed read needs the identity written
                // explicitly.
                SetIdentity(description.m_afValue);
            }
        }
        else if (desc.Class == D3DXPC_OBJECT || desc.Class == D3DXPC_STRUCT)
        {
            return false;
        }
        else if (desc.Type == D3DXPT_FLOAT)
        {
            description.m_eKind = EffectParameterKind::Float;
            ReadScalarAnnotations(parameter, desc.Annotations, description);
            if (FAILED(m_pkEffect->GetFloat(parameter, &description.m_afValue[0])))
            {
                description.m_afValue[0] = 0.0f;
            }
        }
        else if (desc.Type == D3DXPT_BOOL)
        {
            description.m_eKind = EffectParameterKind::Bool;
            ReadScalarAnnotations(parameter, desc.Annotations, description);
            BOOL value = FALSE;
            description.m_bBool = SUCCEEDED(m_pkEffect->GetBool(parameter, &value)) && value != FALSE;
        }
        else
        {
            // Float and Bool are handled above, so the type left here is D3DXPT_INT. Integer
            // vectors never get this far; the vector branch refuses them.
            description.m_eKind = EffectParameterKind::Integer;
            ReadScalarAnnotations(parameter, desc.Annotations, description);
            INT value = 0;
            description.m_iValue = SUCCEEDED(m_pkEffect->GetInt(parameter, &value)) ? value : 0;
        }
        // Set for value parameters only; predefined and texture parameters keep false.
        description.m_bGlobal = global;
    }
    else if (IsTextureType(desc.Type))
    {
        description.m_eKind = EffectParameterKind::Texture;
        // This may advance the slot counter, so the result depends on the textures described
        // before.
        ReadTextureAnnotations(parameter, desc.Annotations, description);
    }
    else
    {
        return false;
    }
    if (description.m_kName.empty())
    {
        description.m_kName = desc.Name ? desc.Name : "";
    }
    return true;
}

// Fills the description from the technique's annotations first, then from its passes. False comes
// only from a null handle or a technique that cannot be described; unreadable annotations and
// passes are left out.
bool EffectDescriptionReader::DescribeTechnique(D3DXHANDLE technique, EffectTechniqueDescription& description)
{
    D3DXTECHNIQUE_DESC desc{};
    if (!technique || FAILED(m_pkEffect->GetTechniqueDesc(technique, &desc)))
    {
        return false;
    }
    description = EffectTechniqueDescription();
    description.m_kName = desc.Name ? desc.Name : "";
    for (UINT i = 0; i < desc.Annotations; ++i)
    {
        const D3DXHANDLE annotation = m_pkEffect->GetAnnotation(technique, i);
        D3DXPARAMETER_DESC annotationDesc{};
        if (!annotation || FAILED(m_pkEffect->GetParameterDesc(annotation, &annotationDesc)))
        {
            continue;
        }
        const char* name = annotationDesc.Name;
        if (Is(name, "desc") || Is(name, "description") || Is(name, "uihelp"))
        {
            description.m_kHelp = StringOf(annotation);
        }
        else if (Is(name, "shadername"))
        {
            description.m_kShaderName = StringOf(annotation);
        }
        else if (Is(name, "implementation"))
        {
            // The number is read as signed and then converted, so -1 would become 4294967295.
            description.m_uiImplementation = static_cast<std::uint32_t>(IntOf(annotation));
        }
        else if (Is(name, "userversion"))
        {
            description.m_uiUserVersion = static_cast<std::uint32_t>(IntOf(annotation));
        }
        else if (Is(name, "bonesperpartition"))
        {
            description.m_uiBonesPerPartition = static_cast<std::uint32_t>(IntOf(annotation));
        }
        else if (Is(name, "nbtmethod"))
        {
            const std::string method = StringOf(annotation);
            // The annotation's name ignores case but its value does not: "kvx" gives
            // kNBTMethodNone, as does an unreadable string.
            description.m_uiNBTMethod = method == "KVX"   ? kNBTMethodKVX
                                        : method == "MAX" ? kNBTMethodMax
                                        : method == "ATI" ? kNBTMethodATI
                                                          : kNBTMethodNone;
        }
        else if (Is(name, "usesnirenderstate"))
        {
            description.m_bUsesEngineRenderState = BoolOf(annotation);
        }
        else if (Is(name, "usesnilightstate"))
        {
            description.m_bUsesEngineLightState = BoolOf(annotation);
        }
        else if (Is(name, "softwarevprequired"))
        {
            description.m_bSoftwareVPRequired = BoolOf(annotation);
        }
        else if (Is(name, "softwarevpfallback"))
        {
            description.m_bSoftwareVPFallback = BoolOf(annotation);
        }
    }
    for (UINT pass = 0; pass < desc.Passes; ++pass)
    {
        D3DXPASS_DESC passDesc{};
        const D3DXHANDLE handle = m_pkEffect->GetPass(technique, pass);
        if (!handle || FAILED(m_pkEffect->GetPassDesc(handle, &passDesc)))
        {
            // A pass that cannot be described adds nothing to the versions, and the technique is
            // still accepted.
            continue;
        }
        // A pass without a shader function counts as 0 and so never raises the maximum.
        const DWORD vertex = passDesc.pVertexShaderFunction ? D3DXGetShaderVersion(passDesc.pVertexShaderFunction) : 0;
        const DWORD pixel = passDesc.pPixelShaderFunction ? D3DXGetShaderVersion(passDesc.pPixelShaderFunction) : 0;
        // Vertex shader tokens share their upper half and hold major and minor version below it,
        // so a plain numeric maximum finds the highest. Passes with vs_1_1 (0xFFFE0101) and vs_2_0
        // (0xFFFE0200) give 0xFFFE0200. Pixel shader tokens compare the same way.
        description.m_uiVertexShaderVersion = std::max<std::uint32_t>(description.m_uiVertexShaderVersion, vertex);
        description.m_uiPixelShaderVersion = std::max<std::uint32_t>(description.m_uiPixelShaderVersion, pixel);
    }
    return true;
}
