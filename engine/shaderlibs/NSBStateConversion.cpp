/*
 * Translates the state and packing numbers stored in binary shader files into Direct3D 9 terms.
 * The three Setup functions pass a group through ForEachConvertedEntry, which converts each
 * applied entry's state, then its value, and stores the pair in a render state set or a texture
 * stage. CreateShaderDeclaration works apart from them: it sizes a declaration from the packing
 * entries and then fills it, using ConvertPackingType. The functions share no mutable state, and a
 * converter that refuses a number leaves its output argument unchanged.
 */
#include "engine/shaderlibs/NSBStateConversion.h"

#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/NiDX9ShaderDeclaration.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"
#include "engine/shaderlibs/NSBPackingDef.h"
#include "engine/shaderlibs/NSBRenderStates.h"
#include "engine/shaderlibs/NSBStateGroup.h"
#include "platform/d3d9/D3D9.h"

#include <algorithm>
#include <array>

namespace
{
// For enumerations that count from 0 in the file and from 1 in Direct3D. `last` is the highest
// file value accepted, so with a last of 7, value 7 becomes 8 and value 8 is refused.
bool Offset(std::uint32_t value, std::uint32_t last, std::uint32_t& out)
{
    if (value > last)
    {
        return false;
    }
    out = value + 1;
    return true;
}

// For enumerations numbered alike on both sides; only the upper bound is checked.
bool Same(std::uint32_t value, std::uint32_t last, std::uint32_t& out)
{
    if (value > last)
    {
        return false;
    }
    out = value;
    return true;
}
} // namespace

namespace NSBStateConversion
{
bool ConvertRenderState(std::uint32_t state, std::uint32_t& d3dState)
{
    const std::uint32_t code = RenderStateD3DCode(state);
    // Zero is the table's answer for a state without a Direct3D 9 counterpart.
    if (code == 0)
    {
        return false;
    }
    d3dState = code;
    return true;
}

bool ConvertRenderStateValue(std::uint32_t state, std::uint32_t value, std::uint32_t& d3dValue)
{
    switch (state)
    {
    case 0:   // ZFUNC
    case 1:   // ALPHAFUNC
    case 13:  // STENCILFUNC
    case 123: // CCW_STENCILFUNC
        // The eight comparison functions run from D3DCMP_NEVER (1) to D3DCMP_ALWAYS (8), so file
        // value 0 becomes 1 and 7 becomes 8.
        return Offset(value, 7, d3dValue);
    case 11:  // STENCILZFAIL
    case 12:  // STENCILPASS
    case 75:  // STENCILFAIL
    case 120: // CCW_STENCILFAIL
    case 121: // CCW_STENCILZFAIL
    case 122: // CCW_STENCILPASS
        return Offset(value, 7, d3dValue);
    case 5:   // SRCBLEND
    case 6:   // DESTBLEND
    case 139: // SRCBLENDALPHA
    case 140: // DESTBLENDALPHA
        // Reaches from D3DBLEND_ZERO (1) to D3DBLEND_BOTHINVSRCALPHA (13). The blend-factor modes,
        // 14 and 15, can't be produced from any file value.
        return Offset(value, 12, d3dValue);
    case 17:  // BLENDOP
    case 141: // BLENDOPALPHA
        return Offset(value, 4, d3dValue);
    case 9:  // SHADEMODE
    case 69: // FILLMODE
    case 77: // CULLMODE
        return Offset(value, 2, d3dValue);
    case 28: // FOGTABLEMODE
    case 99: // FOGVERTEXMODE
        return Same(value, 3, d3dValue);
    case 49: // SPECULARMATERIALSOURCE
    case 50: // DIFFUSEMATERIALSOURCE
    case 51: // AMBIENTMATERIALSOURCE
    case 52: // EMISSIVEMATERIALSOURCE
    case 73: // ZENABLE
        return Same(value, 2, d3dValue);
    case 63:  // PATCHEDGESTYLE
    case 102: // DEBUGMONITORTOKEN
        return Same(value, 1, d3dValue);
    case 67: // VERTEXBLEND
        // These two lie outside the run of small numbers: 7 becomes 255 (tweening) and 8 becomes
        // 256 (zero weights). Values 0 to 3 pass unchanged, while 4 to 6 and anything above 8 are
        // refused.
        if (value == 7 || value == 8)
        {
            d3dValue = value == 7 ? D3DVBF_TWEENING : 256;
            return true;
        }
        return Same(value, 3, d3dValue);
    case 107: // POSITIONDEGREE
    case 108: // NORMALDEGREE
        // The Direct3D degrees are linear 1, quadratic 2, cubic 3 and quintic 5; there is no
        // degree 4, so a plain range check would let a bad value through.
        if (value == 1 || value == 2 || value == 3 || value == 5)
        {
            d3dValue = value;
            return true;
        }
        return false;
    default:
        break;
    }
    if ((state >= 33 && state <= 40) || (state >= 130 && state <= 137))
    {
        // The wrap names count U, V, W, UV, UW, VW, UVW; Direct3D takes bit sets.
        static constexpr std::uint32_t kWrapBits[8] = {0, 1, 2, 4, 3, 5, 6, 7};
        if (value > 7)
        {
            return false;
        }
        d3dValue = kWrapBits[value];
        return true;
    }
    // States without a case above take their value as it stands. An unknown state number would
    // also get here, so ConvertRenderState has to be asked first, as ForEachConvertedEntry does.
    d3dValue = value;
    return true;
}

bool ConvertTextureStageState(std::uint32_t state, std::uint32_t& d3dState)
{
    // The index is the file's state number. The 0 at index 9 marks a number with no Direct3D 9
    // state; it can't clash with a real one, because the D3DTSS constants start at 1.
    static constexpr std::array<std::uint32_t, 18> kStates = {D3DTSS_COLOROP,       D3DTSS_COLORARG0,
                                                              D3DTSS_COLORARG1,     D3DTSS_COLORARG2,
                                                              D3DTSS_ALPHAOP,       D3DTSS_ALPHAARG0,
                                                              D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,
                                                              D3DTSS_RESULTARG,     0,
                                                              D3DTSS_BUMPENVMAT00,  D3DTSS_BUMPENVMAT01,
                                                              D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11,
                                                              D3DTSS_BUMPENVLSCALE, D3DTSS_BUMPENVLOFFSET,
                                                              D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};
    if (state >= kStates.size() || kStates[state] == 0)
    {
        return false;
    }
    d3dState = kStates[state];
    return true;
}

bool ConvertTextureStageValue(std::uint32_t d3dState, std::uint32_t value, std::uint32_t& d3dValue)
{
    switch (d3dState)
    {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        // Covers D3DTOP_DISABLE (1) to D3DTOP_LERP (26), so file value 25 is the last one
        // accepted.
        return Offset(value, 25, d3dValue);
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
    {
        // The file numbers the arguments in alphabetical order, which differs from Direct3D's
        // numbers, and keeps modifiers in the top bits. For example, 0x80000005 has selector 5,
        // which is D3DTA_TEXTURE (2), and the complement bit adds 0x10, giving 0x12.
        static constexpr std::uint32_t kArguments[7] = {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_SELECTMASK, D3DTA_SPECULAR,
                                                        D3DTA_TEMP,    D3DTA_TEXTURE, D3DTA_TFACTOR};
        const std::uint32_t selector = value & 0x0FFFFFFF;
        // Selectors beyond the table have no Direct3D argument: the entry is dropped.
        if (value == 0x7FFFFFFF || selector > 6)
        {
            return false;
        }
        d3dValue = kArguments[selector];
        d3dValue |= (value & 0x40000000) ? D3DTA_ALPHAREPLICATE : 0;
        d3dValue |= (value & 0x80000000) ? D3DTA_COMPLEMENT : 0;
        return true;
    }
    case D3DTSS_TEXCOORDINDEX:
    {
        static constexpr std::uint32_t kGeneration[5] = {0, D3DTSS_TCI_CAMERASPACENORMAL,
                                                         D3DTSS_TCI_CAMERASPACEPOSITION,
                                                         D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTSS_TCI_SPHEREMAP};
        // The top four bits choose the coordinate generation and the low 28 hold the index.
        // 0x20000001 has mode 2, camera-space position (0x00020000), and index 1, giving
        // 0x00020001. A mode above 4 leaves the plain index.
        const std::uint32_t mode = value >> 28;
        d3dValue = (value & 0x0FFFFFFF) | (mode <= 4 ? kGeneration[mode] : 0);
        return true;
    }
    case D3DTSS_TEXTURETRANSFORMFLAGS:
    {
        // The projected flag is masked out only for the range check; the value is stored with it.
        // 0x103 has count 3 and passes whole, while a count of 5 is refused.
        const std::uint32_t count = value & ~D3DTTFF_PROJECTED;
        if (count > D3DTTFF_COUNT4)
        {
            return false;
        }
        d3dValue = value;
        return true;
    }
    default:
        d3dValue = value;
        return true;
    }
}

bool ConvertSamplerState(std::uint32_t state, std::uint32_t& samplerState)
{
    // These numbers start at 0 for address U, whereas D3DSAMP_ADDRESSU is 1. The cases in
    // ConvertSamplerValue therefore use bare numbers, and D3DSAMP constants there would pick the
    // wrong state.
    return Same(state, 12, samplerState);
}

bool ConvertSamplerValue(std::uint32_t samplerState, std::uint32_t value, std::uint32_t& d3dValue)
{
    switch (samplerState)
    {
    case 0:
    case 1:
    case 2:
        // The address modes go from D3DTADDRESS_WRAP (1) to D3DTADDRESS_MIRRORONCE (5).
        return Offset(value, 4, d3dValue);
    case 4:
    case 5:
    case 6:
        // Direct3D leaves a gap after anisotropic (3): the pyramidal and Gaussian filters are 6
        // and 7, so file values 4 and 5 need their own mapping.
        if (value == 4 || value == 5)
        {
            d3dValue = value == 4 ? D3DTEXF_PYRAMIDALQUAD : D3DTEXF_GAUSSIANQUAD;
            return true;
        }
        return Same(value, 3, d3dValue);
    default:
        d3dValue = value;
        return true;
    }
}

namespace
{
// Hands every applied entry whose state and value convert to `store` (Direct3D state, value,
// saved flag); false for a group without entries. `convertValue` gets the file's state and the
// converted one, since render values convert by the first and stage and sampler values by the
// second.
template <typename ConvertState, typename ConvertValue, typename Store>
bool ForEachConvertedEntry(const NSBStateGroup& group, ConvertState convertState, ConvertValue convertValue,
                           Store store)
{
    if (group.GetStateCount() == 0)
    {
        return false;
    }
    for (std::uint32_t i = 0; i < group.GetStateCount(); ++i)
    {
        const NSBStateGroup::NSBSGEntry* entry = group.EntryAt(i);
        std::uint32_t state = 0;
        std::uint32_t value = 0;
        // The order matters: the value converters for stages and samplers need the state that
        // convertState has just written. An entry that is not applied or does not convert is
        // passed over without affecting the result, so a group whose entries are all dropped still
        // returns true.
        if (entry->IsApplied() && convertState(entry->m_uiState, state) &&
            convertValue(entry->m_uiState, state, entry->m_uiValue, value))
        {
            store(state, value, entry->IsSaved());
        }
    }
    return true;
}
} // namespace

bool SetupRenderStateGroup(const NSBStateGroup& group, RenderStateSet& set)
{
    return ForEachConvertedEntry(
        group, ConvertRenderState,
        [](std::uint32_t fileState, std::uint32_t, std::uint32_t fileValue, std::uint32_t& value)
        { return ConvertRenderStateValue(fileState, fileValue, value); },
        [&set](std::uint32_t state, std::uint32_t value, bool saved) { set.Store(state, value, saved); });
}

bool SetupTextureStageGroup(const NSBStateGroup& group, NiD3DTextureStage& stage)
{
    return ForEachConvertedEntry(
        group, ConvertTextureStageState,
        [](std::uint32_t, std::uint32_t state, std::uint32_t fileValue, std::uint32_t& value)
        { return ConvertTextureStageValue(state, fileValue, value); },
        [&stage](std::uint32_t state, std::uint32_t value, bool saved)
        {
            // The stage sends its coordinate word as the coordinate index after its states: the
            // index belongs there, or the word would overwrite it.
            if (state == D3DTSS_TEXCOORDINDEX)
            {
                stage.SetTexCoordWord(value, saved);
            }
            else
            {
                stage.GetStageStates()->StoreStageState(state, value, saved);
            }
        });
}

bool SetupSamplerStateGroup(const NSBStateGroup& group, NiD3DTextureStage& stage)
{
    return ForEachConvertedEntry(
        group, ConvertSamplerState,
        [](std::uint32_t, std::uint32_t state, std::uint32_t fileValue, std::uint32_t& value)
        { return ConvertSamplerValue(state, fileValue, value); },
        [&stage](std::uint32_t state, std::uint32_t value, bool saved)
        { stage.GetStageStates()->StoreSamplerState(state, value, saved); });
}

std::uint32_t ConvertPackingType(std::uint32_t type)
{
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        // Types 0 to 5, from FLOAT1 to UBYTE4, have the same numbers in Direct3D 9. From there on
        // the numberings part: file type 7 is SHORT2, which Direct3D numbers 6.
        return type;
    case 7:
        return D3DDECLTYPE_SHORT2;
    case 9:
        return D3DDECLTYPE_SHORT4;
    case 11:
        return D3DDECLTYPE_SHORT2N;
    case 13:
        return D3DDECLTYPE_SHORT4N;
    case 20:
        return D3DDECLTYPE_UBYTE4N;
    case 21:
        return D3DDECLTYPE_USHORT2N;
    case 22:
        return D3DDECLTYPE_USHORT4N;
    case 23:
        return D3DDECLTYPE_UDEC3;
    case 24:
        return D3DDECLTYPE_DEC3N;
    case 25:
        return D3DDECLTYPE_FLOAT16_2;
    case 26:
        return D3DDECLTYPE_FLOAT16_4;
    default:
        return 0xFFFFFFFF;
    }
}

// Goes through the entries twice, since the declaration must be made with its final size before
// any entry is defined. The first pass counts the entries of each stream, and the second defines
// them.
NiD3DShaderDeclaration* CreateShaderDeclaration(const NSBPackingDef& definition, NiD3DRendererServices* renderer)
{
    std::array<std::uint32_t, NSBPackingDef::MAX_STREAMS> perStream{};
    std::uint32_t streamCount = 0;
    for (std::uint32_t i = 0; i < definition.GetEntryCount(); ++i)
    {
        const std::uint32_t stream = definition.EntryAt(i).m_uiStream;
        // Must come before the count below, which uses the stream as an index into a fixed array.
        if (stream >= NSBPackingDef::MAX_STREAMS)
        {
            return nullptr;
        }
        ++perStream[stream];
        // Streams are addressed by number: the declaration needs every stream up to the highest.
        streamCount = std::max(streamCount, stream + 1);
    }
    // The declaration has one entry limit for all its streams, so the fullest stream sets it.
    // Three entries in stream 0 and one in stream 2 ask for 3 entries and 3 streams.
    const std::uint32_t maxEntries = *std::max_element(perStream.begin(), perStream.end());
    NiDX9ShaderDeclaration* declaration = NiDX9ShaderDeclaration::Make(renderer, maxEntries, streamCount);
    if (!declaration)
    {
        return nullptr;
    }
    std::uint32_t entryNumber = 0;
    // No entry can have this stream number after the check in the first pass, so the first entry
    // always starts at number 0.
    std::uint32_t previousStream = 0xFFFFFFFF;
    for (std::uint32_t i = 0; i < definition.GetEntryCount(); ++i)
    {
        const NSBPackingDef::NSBPDEntry& entry = definition.EntryAt(i);
        // Streams 0, 0, 1 get entry numbers 0, 1, 0. Going back to an earlier stream starts at 0
        // again, so numbers are unique within a stream only if its entries stand together.
        entryNumber = entry.m_uiStream == previousStream ? entryNumber + 1 : 0;
        previousStream = entry.m_uiStream;
        const std::uint32_t type = ConvertPackingType(entry.m_uiType);
        // An entry without a usage is defined as a standard one, and its usage index and
        // tessellator value are not passed on. The two calls take the stream at different
        // positions.
        if (entry.m_uiUsage == NSBPackingDef::USAGE_NONE)
        {
            declaration->DefineStandardEntry(entryNumber, entry.m_uiRegister, entry.m_uiInput, type, entry.m_uiStream);
        }
        else
        {
            declaration->DefineEntry(entry.m_uiStream, entryNumber, entry.m_uiRegister, entry.m_uiInput, type,
                                     entry.m_uiUsage, entry.m_uiUsageIndex, entry.m_uiTessellator);
        }
    }
    return declaration;
}
} // namespace NSBStateConversion
