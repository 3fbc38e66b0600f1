/*
 * Translates render state names and the names of their values into the numbers used by binary
 * shaders, and turns state numbers back into names or Direct3D 9 codes. A state's number is its
 * row in one constant table, and the same number selects the list of value names that state
 * accepts. A caller therefore looks up the state first and passes the result on to find the value.
 * Everything here is constant data searched from front to back, so calls share no changing state
 * and need no setup.
 */
#include "engine/shaderlibs/NSBRenderStates.h"

#include <cstddef>
#include <cstring>
#include <strings.h>

namespace
{
// One row of the state table, whose position is the state number: ZFUNC is 0 and PSINPUTTEXTURE,
// the last, is 198. Inserting or moving a row renumbers the states after it and puts the case
// labels in ValuesOf out of step. The row count must equal kNSBRenderStateCount too, because a
// missing row would be zero-filled and hand strcasecmp a null name.
struct StateRow
{
    const char* m_pcName;
    std::uint32_t m_uiD3D;
};

// Name and Direct3D 9 render state (0: none).
const StateRow s_akStates[kNSBRenderStateCount] = {
    {"ZFUNC", 23},
    {"ALPHAFUNC", 25},
    {"ALPHABLENDENABLE", 27},
    {"ALPHATESTENABLE", 15},
    {"ALPHAREF", 24},
    {"SRCBLEND", 19},
    {"DESTBLEND", 20},
    {"ZWRITEENABLE", 14},
    {"DITHERENABLE", 26},
    {"SHADEMODE", 9},
    {"COLORWRITEENABLE", 168},
    {"STENCILZFAIL", 54},
    {"STENCILPASS", 55},
    {"STENCILFUNC", 56},
    {"STENCILREF", 57},
    {"STENCILMASK", 58},
    {"STENCILWRITEMASK", 59},
    {"BLENDOP", 171},
    {"BLENDCOLOR", 0},
    {"SWATHWIDTH", 0},
    {"POLYGONOFFSETZSLOPESCALE", 0},
    {"POLYGONOFFSETZOFFSET", 0},
    {"POINTOFFSETENABLE", 0},
    {"WIREFRAMEOFFSETENABLE", 0},
    {"SOLIDOFFSETENABLE", 0},
    {"DEPTHCLIPCONTROL", 0},
    {"STIPPLEENABLE", 0},
    {"FOGENABLE", 28},
    {"FOGTABLEMODE", 35},
    {"FOGSTART", 36},
    {"FOGEND", 37},
    {"FOGDENSITY", 38},
    {"RANGEFOGENABLE", 48},
    {"WRAP0", 128},
    {"WRAP1", 129},
    {"WRAP2", 130},
    {"WRAP3", 131},
    {"WRAP4", 132},
    {"WRAP5", 133},
    {"WRAP6", 134},
    {"WRAP7", 135},
    {"LIGHTING", 137},
    {"SPECULARENABLE", 29},
    {"LOCALVIEWER", 142},
    {"COLORVERTEX", 141},
    {"BACKSPECULARMATERIALSOURCE", 0},
    {"BACKDIFFUSEMATERIALSOURCE", 0},
    {"BACKAMBIENTMATERIALSOURCE", 0},
    {"BACKEMISSIVEMATERIALSOURCE", 0},
    {"SPECULARMATERIALSOURCE", 146},
    {"DIFFUSEMATERIALSOURCE", 145},
    {"AMBIENTMATERIALSOURCE", 147},
    {"EMISSIVEMATERIALSOURCE", 148},
    {"BACKAMBIENT", 0},
    {"AMBIENT", 139},
    {"POINTSIZE", 154},
    {"POINTSIZE_MIN", 155},
    {"POINTSPRITEENABLE", 156},
    {"POINTSCALEENABLE", 157},
    {"POINTSCALE_A", 158},
    {"POINTSCALE_B", 159},
    {"POINTSCALE_C", 160},
    {"POINTSIZE_MAX", 166},
    {"PATCHEDGESTYLE", 163},
    {"PATCHSEGMENTS", 0},
    {"SWAPFILTER", 0},
    {"PRESENTATIONINTERVAL", 0},
    {"VERTEXBLEND", 151},
    {"FOGCOLOR", 34},
    {"FILLMODE", 8},
    {"BACKFILLMODE", 0},
    {"TWOSIDEDLIGHTING", 0},
    {"NORMALIZENORMALS", 143},
    {"ZENABLE", 7},
    {"STENCILENABLE", 52},
    {"STENCILFAIL", 53},
    {"FRONTFACE", 0},
    {"CULLMODE", 22},
    {"TEXTUREFACTOR", 60},
    {"ZBIAS", 0},
    {"LOGICOP", 0},
    {"EDGEANTIALIAS", 0},
    {"MULTISAMPLEANTIALIAS", 161},
    {"MULTISAMPLEMASK", 162},
    {"MULTISAMPLEMODE", 0},
    {"MULTISAMPLERENDERTARGETMODE", 0},
    {"SHADOWFUNC", 0},
    {"LINEWIDTH", 0},
    {"SAMPLEALPHA", 0},
    {"DXT1NOISEENABLE", 0},
    {"YUVENABLE", 0},
    {"OCCLUSIONCULLENABLE", 0},
    {"STENCILCULLENABLE", 0},
    {"ROPZCMPALWAYSREAD", 0},
    {"ROPZREAD", 0},
    {"DONOTCULLUNCOMPRESSED", 0},
    {"LINEPATTERN", 0},
    {"LASTPIXEL", 16},
    {"CLIPPING", 136},
    {"FOGVERTEXMODE", 140},
    {"CLIPPLANEENABLE", 152},
    {"SOFTWAREVERTEXPROCESSING", 0},
    {"DEBUGMONITORTOKEN", 165},
    {"INDEXEDVERTEXBLENDENABLE", 167},
    {"TWEENFACTOR", 170},
    {"POSITIONORDER", 0},
    {"NORMALORDER", 0},
    {"POSITIONDEGREE", 172},
    {"NORMALDEGREE", 173},
    {"SCISSORTESTENABLE", 174},
    {"SLOPESCALEDEPTHBIAS", 175},
    {"ANTIALIASEDLINEENABLE", 176},
    {"MINTESSELLATIONLEVEL", 178},
    {"MAXTESSELLATIONLEVEL", 179},
    {"ADAPTIVETESS_X", 180},
    {"ADAPTIVETESS_Y", 181},
    {"ADAPTIVETESS_Z", 182},
    {"ADAPTIVETESS_W", 183},
    {"ENABLEADAPTIVETESSELATION", 0},
    {"TWOSIDEDSTENCILMODE", 185},
    {"CCW_STENCILFAIL", 186},
    {"CCW_STENCILZFAIL", 187},
    {"CCW_STENCILPASS", 188},
    {"CCW_STENCILFUNC", 189},
    {"COLORWRITEENABLE1", 190},
    {"COLORWRITEENABLE2", 191},
    {"COLORWRITEENABLE3", 192},
    {"BLENDFACTOR", 193},
    {"SRGBWRITEENABLE", 194},
    {"DEPTHBIAS", 195},
    {"WRAP8", 198},
    {"WRAP9", 199},
    {"WRAP10", 200},
    {"WRAP11", 201},
    {"WRAP12", 202},
    {"WRAP13", 203},
    {"WRAP14", 204},
    {"WRAP15", 205},
    {"SEPARATEALPHABLENDENABLE", 206},
    {"SRCBLENDALPHA", 207},
    {"DESTBLENDALPHA", 208},
    {"BLENDOPALPHA", 209},
    {"PSTEXTUREMODES", 0},
    {"PSALPHAINPUTS0", 0},
    {"PSALPHAINPUTS1", 0},
    {"PSALPHAINPUTS2", 0},
    {"PSALPHAINPUTS3", 0},
    {"PSALPHAINPUTS4", 0},
    {"PSALPHAINPUTS5", 0},
    {"PSALPHAINPUTS6", 0},
    {"PSALPHAINPUTS7", 0},
    {"PSFINALCOMBINERINPUTSABCD", 0},
    {"PSFINALCOMBINERINPUTSEFG", 0},
    {"PSCONSTANT0_0", 0},
    {"PSCONSTANT0_1", 0},
    {"PSCONSTANT0_2", 0},
    {"PSCONSTANT0_3", 0},
    {"PSCONSTANT0_4", 0},
    {"PSCONSTANT0_5", 0},
    {"PSCONSTANT0_6", 0},
    {"PSCONSTANT0_7", 0},
    {"PSCONSTANT1_0", 0},
    {"PSCONSTANT1_1", 0},
    {"PSCONSTANT1_2", 0},
    {"PSCONSTANT1_3", 0},
    {"PSCONSTANT1_4", 0},
    {"PSCONSTANT1_5", 0},
    {"PSCONSTANT1_6", 0},
    {"PSCONSTANT1_7", 0},
    {"PSALPHAOUTPUTS0", 0},
    {"PSALPHAOUTPUTS1", 0},
    {"PSALPHAOUTPUTS2", 0},
    {"PSALPHAOUTPUTS3", 0},
    {"PSALPHAOUTPUTS4", 0},
    {"PSALPHAOUTPUTS5", 0},
    {"PSALPHAOUTPUTS6", 0},
    {"PSALPHAOUTPUTS7", 0},
    {"PSRGBINPUTS0", 0},
    {"PSRGBINPUTS1", 0},
    {"PSRGBINPUTS2", 0},
    {"PSRGBINPUTS3", 0},
    {"PSRGBINPUTS4", 0},
    {"PSRGBINPUTS5", 0},
    {"PSRGBINPUTS6", 0},
    {"PSRGBINPUTS7", 0},
    {"PSCOMPAREMODE", 0},
    {"PSFINALCOMBINERCONSTANT0", 0},
    {"PSFINALCOMBINERCONSTANT1", 0},
    {"PSRGBOUTPUTS0", 0},
    {"PSRGBOUTPUTS1", 0},
    {"PSRGBOUTPUTS2", 0},
    {"PSRGBOUTPUTS3", 0},
    {"PSRGBOUTPUTS4", 0},
    {"PSRGBOUTPUTS5", 0},
    {"PSRGBOUTPUTS6", 0},
    {"PSRGBOUTPUTS7", 0},
    {"PSCOMBINERCOUNT", 0},
    {"PSDOTMAPPING", 0},
    {"PSINPUTTEXTURE", 0},
};

// One accepted spelling and the number it stands for within its own list. The same spelling can
// have another number elsewhere: LINEAR is 3 for fog, 2 for the swap filter and 0 for the orders.
struct ValueName
{
    const char* m_pcName;
    std::uint32_t m_uiValue;
};
// A view of one of the constant arrays below, so it can be returned by value without copying or
// owning names. A length of 0 means the state has no named values.
struct ValueList
{
    const ValueName* m_pkNames;
    std::size_t m_uiCount;
};

// Defines an array and, with List added to its name, the view of it. The variadic part is needed
// because the commas between the braced pairs would otherwise split them into separate macro
// arguments. The length is worked out by the compiler, so a value added to a list needs no count
// updated.
#define NSB_VALUES(name, ...)                                                                                          \
    const ValueName name[] = {__VA_ARGS__};                                                                            \
    constexpr ValueList name##List = {name, sizeof(name) / sizeof(name[0])};

// These numbers are the engine's own and not Direct3D's: NEVER is 0 here, while D3DCMP_NEVER is 1.
// A looked-up value therefore can't be handed to a Direct3D 9 device as it stands.
NSB_VALUES(s_akCompare, {"NEVER", 0}, {"LESS", 1}, {"EQUAL", 2}, {"LESSEQUAL", 3}, {"GREATER", 4}, {"NOTEQUAL", 5},
           {"GREATEREQUAL", 6}, {"ALWAYS", 7})
NSB_VALUES(s_akBlend, {"ZERO", 0}, {"ONE", 1}, {"SRCCOLOR", 2}, {"INVSRCCOLOR", 3}, {"SRCALPHA", 4}, {"INVSRCALPHA", 5},
           {"DESTALPHA", 6}, {"INVDESTALPHA", 7}, {"DESTCOLOR", 8}, {"INVDESTCOLOR", 9}, {"SRCALPHASAT", 10},
           {"BOTHSRCALPHA", 11}, {"BOTHINVSRCALPHA", 12}, {"CONSTANTCOLOR", 13}, {"INVCONSTANTCOLOR", 14},
           {"CONSTANTALPHA", 15}, {"INVCONSTANTALPHA", 16})
NSB_VALUES(s_akShade, {"FLAT", 0}, {"GOURAUD", 1}, {"PHONG", 2})
NSB_VALUES(s_akStencilOp, {"KEEP", 0}, {"ZERO", 1}, {"REPLACE", 2}, {"INCRSAT", 3}, {"DECRSAT", 4}, {"INVERT", 5},
           {"INCR", 6}, {"DECR", 7})
NSB_VALUES(s_akBlendOp, {"ADD", 0}, {"SUBTRACT", 1}, {"REVSUBTRACT", 2}, {"MIN", 3}, {"MAX", 4}, {"ADDSIGNED", 5},
           {"REVSUBTRACTSIGNED", 6})
NSB_VALUES(s_akSwath, {"SWATH_8", 0}, {"SWATH_16", 1}, {"SWATH_32", 2}, {"SWATH_64", 3}, {"SWATH_128", 4},
           {"SWATH_OFF", 5})
NSB_VALUES(s_akDepthClip, {"CULLPRIMITIVE", 0}, {"CLAMP", 1}, {"IGNORE_W_SIGN", 2})
NSB_VALUES(s_akFog, {"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3})
NSB_VALUES(s_akWrap, {"DISABLED", 0}, {"U", 1}, {"V", 2}, {"W", 3}, {"UV", 4}, {"UW", 5}, {"VW", 6}, {"UVW", 7})
NSB_VALUES(s_akMaterial, {"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2})
NSB_VALUES(s_akPatchEdge, {"DISCRETE", 0}, {"CONTINUOUS", 1})
NSB_VALUES(s_akSwapFilter, {"NONE", 0}, {"POINT", 1}, {"LINEAR", 2}, {"ANISOTROPIC", 3}, {"QUINCUNX", 4},
           {"GAUSSIANCUBIC", 5}, {"MAX", 6})
NSB_VALUES(s_akInterval, {"INTERVAL_IMMEDIATE", 0}, {"INTERVAL_ONE", 1}, {"INTERVAL_ONE_OR_IMMEDIATE", 2},
           {"INTERVAL_TWO", 3}, {"INTERVAL_TWO_OR_IMMEDIATE", 4}, {"INTERVAL_THREE", 5},
           {"INTERVAL_THREE_OR_IMMEDIATE", 6}, {"INTERVAL_FOUR", 7})
NSB_VALUES(s_akVertexBlend, {"DISABLE", 0}, {"1WEIGHTS", 1}, {"2WEIGHTS", 2}, {"3WEIGHTS", 3}, {"2WEIGHTS2MATRICES", 4},
           {"3WEIGHTS3MATRICES", 5}, {"4WEIGHTS4MATRICES", 6}, {"TWEENING", 7}, {"0WEIGHTS", 8})
NSB_VALUES(s_akFill, {"POINT", 0}, {"WIREFRAME", 1}, {"SOLID", 2})
NSB_VALUES(s_akZEnable, {"ZB_FALSE", 0}, {"ZB_TRUE", 1}, {"ZB_USEW", 2})
NSB_VALUES(s_akFrontFace, {"CW", 0}, {"CCW", 1})
NSB_VALUES(s_akCull, {"NONE", 0}, {"CW", 1}, {"CCW", 2})
NSB_VALUES(s_akLogicOp, {"NONE", 0}, {"CLEAR", 1}, {"NIAND", 2}, {"AND", 2}, {"AND_REVERSE", 3}, {"COPY", 4},
           {"AND_INVERTED", 5}, {"NOOP", 6}, {"XOR", 7}, {"OR", 8}, {"NOR", 9}, {"EQUIV", 10}, {"INVERT", 11},
           {"OR_REVERSE", 12}, {"COPY_INVERTED", 13}, {"OR_INVERTED", 14}, {"NAND", 15}, {"SET", 16})
NSB_VALUES(s_akMultisample, {"1X", 0}, {"2X", 1}, {"4X", 2})
NSB_VALUES(s_akSampleAlpha, {"TOCOVERAGE", 0}, {"TOONE", 1})
NSB_VALUES(s_akMonitor, {"ENABLE", 0}, {"DISABLE", 1})
NSB_VALUES(s_akOrder, {"LINEAR", 0}, {"QUADRATIC", 1}, {"CUBIC", 2}, {"QUINTIC", 3})
NSB_VALUES(s_akPositionDegree, {"LINEAR", 1}, {"CUBIC", 3})
NSB_VALUES(s_akNormalDegree, {"LINEAR", 1}, {"QUADRATIC", 2})
#undef NSB_VALUES

ValueList ValuesOf(std::uint32_t state)
{
    // The labels are row positions in s_akStates, written out by hand. Nothing ties them to the
    // names at compile time, so any change to the row order has to be carried over here.
    switch (state)
    {
    // The comparison states: ZFUNC, ALPHAFUNC, STENCILFUNC, SHADOWFUNC and CCW_STENCILFUNC.
    case 0:
    case 1:
    case 13:
    case 86:
    case 123:
        return s_akCompareList;
    // SRCBLEND and DESTBLEND, then their separate alpha versions at 139 and 140.
    case 5:
    case 6:
    case 139:
    case 140:
        return s_akBlendList;
    case 9:
        return s_akShadeList;
    // STENCILZFAIL and STENCILPASS are rows 11 and 12, but STENCILFAIL sits apart at 75; 120 to
    // 122 are the CCW versions of the three.
    case 11:
    case 12:
    case 75:
    case 120:
    case 121:
    case 122:
        return s_akStencilOpList;
    case 17:
    case 141:
        return s_akBlendOpList;
    case 19:
        return s_akSwathList;
    case 25:
        return s_akDepthClipList;
    // FOGTABLEMODE and FOGVERTEXMODE share one set of modes.
    case 28:
    case 99:
        return s_akFogList;
    case 63:
        return s_akPatchEdgeList;
    case 65:
        return s_akSwapFilterList;
    case 66:
        return s_akIntervalList;
    case 67:
        return s_akVertexBlendList;
    case 69:
    case 70:
        return s_akFillList;
    case 73:
        return s_akZEnableList;
    case 76:
        return s_akFrontFaceList;
    case 77:
        return s_akCullList;
    case 80:
        return s_akLogicOpList;
    case 84:
    case 85:
        return s_akMultisampleList;
    case 88:
        return s_akSampleAlphaList;
    case 102:
        return s_akMonitorList;
    // POSITIONORDER and NORMALORDER count from 0, unlike the two degree states that follow.
    case 105:
    case 106:
        return s_akOrderList;
    // The degree lists start at 1 and differ in what they accept: CUBIC (3) only for positions,
    // QUADRATIC (2) only for normals. That is why they are not shared.
    case 107:
        return s_akPositionDegreeList;
    case 108:
        return s_akNormalDegreeList;
    default:
        break;
    }
    // WRAP0 to WRAP7 are rows 33 to 40, and WRAP8 to WRAP15 are rows 130 to 137, so two ranges are
    // needed.
    if ((state >= 33 && state <= 40) || (state >= 130 && state <= 137))
    {
        return s_akWrapList;
    }
    // The eight material sources: the BACK versions at 45 to 48, the front ones at 49 to 52.
    if (state >= 45 && state <= 52)
    {
        return s_akMaterialList;
    }
    // States such as ALPHAREF (4) or ZWRITEENABLE (7), and numbers outside the table, end here;
    // the empty list makes each value lookup fail without a special case.
    return {nullptr, 0};
}

// Names of 64 characters or more are not names of either table.
bool Usable(const char* name)
{
    // The order matters: null is ruled out before the first character is read, and both before
    // strlen. A name of 63 characters still passes.
    return name && *name && std::strlen(name) < 64;
}
} // namespace

std::uint32_t LookupRenderState(const char* name)
{
    // Covers null as well as empty and overlong names, so the caller gets the same invalid number
    // for these as for an unknown name.
    if (!Usable(name))
    {
        return kNSBRenderStateInvalid;
    }
    for (std::uint32_t i = 0; i < kNSBRenderStateCount; ++i)
    {
        // Case is ignored, so "CullMode" finds row 77. The whole name has to match: "STENCIL"
        // alone finds nothing.
        if (strcasecmp(s_akStates[i].m_pcName, name) == 0)
        {
            return i;
        }
    }
    return kNSBRenderStateInvalid;
}

bool LookupRenderStateValue(std::uint32_t state, const char* name, std::uint32_t& value)
{
    // Cleared first so that a failed lookup leaves 0 and not an old number. Since 0 is also a real
    // value, as for NEVER, the caller must test the result and not the value.
    value = 0;
    if (!Usable(name))
    {
        return false;
    }
    // The state decides what a name means: "CW" gives 0 for FRONTFACE (76) but 1 for CULLMODE
    // (77).
    const ValueList list = ValuesOf(state);
    for (std::size_t i = 0; i < list.m_uiCount; ++i)
    {
        if (strcasecmp(list.m_pkNames[i].m_pcName, name) == 0)
        {
            value = list.m_pkNames[i].m_uiValue;
            return true;
        }
    }
    return false;
}

const char* RenderStateName(std::uint32_t state)
{
    // The text is a constant in the table, so the caller must not free it. Numbers past the end,
    // the invalid one included, are meant to be met with a check for null.
    return state < kNSBRenderStateCount ? s_akStates[state].m_pcName : nullptr;
}

std::uint32_t RenderStateD3DCode(std::uint32_t state)
{
    // Returns 0 both for states from kNSBRenderStateFirstUnconverted up and for rows with no
    // Direct3D 9 equivalent, such as BLENDCOLOR. No real Direct3D 9 render state is numbered 0, so
    // callers can test for it. For CULLMODE, row 77, the answer is 22. That limit must not exceed
    // the table size, as it is the sole bound on the index.
    return state < kNSBRenderStateFirstUnconverted ? s_akStates[state].m_uiD3D : 0;
}
