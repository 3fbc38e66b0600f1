/*
 * Turns one parsed state assignment into the Direct3D state number and the 32-bit value to set,
 * driven by two constant tables. ResolveState finds the state's row in kStates without regard to
 * case, and that row decides where the state may appear, how its value is read and which words it
 * accepts. The form of the value then picks the path: a parameter is passed on by name, NULL and
 * compiled shaders are checked against the row, and a constant goes through kValues or is
 * converted from its numbers. PackColour does the conversion for colours. There is no state
 * between calls, so assignments can be resolved in any order.
 */
#include "platform/d3dx9/EffectStates.h"

#include "platform/d3dx9/AsciiLower.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace d3dx9
{
namespace
{
// Vocabulary of a state: the set of kValues rows its words are looked up in. The split is needed
// because one word has different numbers in different sets. "zero" is 1 as a blend factor but 2 as
// a stencil operation, and "add" is 1 as a blend operation but 7 as a texture operation.
enum class Names
{
    // No row of kValues carries this group, so a state marked with it takes numbers or a
    // parameter, and a word is reported as an error.
    None,
    Bool,
    // Kept apart from Bool because depth buffering has a third word, "usew", which would otherwise
    // be accepted by the plain on/off states too.
    ZBuffer,
    Fill,
    Shade,
    Blend,
    BlendOp,
    Cull,
    Compare,
    StencilOp,
    Fog,
    MaterialSource,
    VertexBlend,
    TextureOp,
    TextureArg,
    TexCoordIndex,
    TransformFlags,
    Address,
    Filter,
};

// One row of kStates: everything ResolveState must know about a state before it looks at the
// assigned value.
struct StateEntry
{
    // Spelled as in effect files. The lookup lowers it before comparing, so its case has no effect
    // on matching.
    const char* name;
    StateKind kind;
    // The number within the kind's own numbering, so it means nothing without `kind`. It is 0 for
    // textures, sampler slots and shaders, where the kind alone tells what is set. For transforms
    // it is the first slot, to which an index may be added.
    DWORD id;
    // Selects the conversion of numeric constants. Object also means that constants are refused
    // altogether.
    ValueKind value;
    // Consulted just for constants written as a word. It plays no part when the value is a number,
    // a parameter, NULL or a shader.
    Names names;
};

// Numbers the Direct3D headers of this project do not name.
constexpr DWORD kRsPointScaleA = 158, kRsPointScaleB = 159, kRsPointScaleC = 160, kRsFogVertexMode = 140;

// Searched from the top, and the first matching name wins, so a name must appear once across all
// kinds. A new state needs the right ValueKind: a float state entered as Dword would send the
// truncated number instead of the float's bits. For example, a DepthBias of 0.5 would become 0 and
// not 0x3F000000.
const StateEntry kStates[] = {
    {"ZEnable", StateKind::Render, D3DRS_ZENABLE, ValueKind::Dword, Names::ZBuffer},
    {"FillMode", StateKind::Render, D3DRS_FILLMODE, ValueKind::Dword, Names::Fill},
    {"ShadeMode", StateKind::Render, D3DRS_SHADEMODE, ValueKind::Dword, Names::Shade},
    {"ZWriteEnable", StateKind::Render, D3DRS_ZWRITEENABLE, ValueKind::Dword, Names::Bool},
    {"AlphaTestEnable", StateKind::Render, D3DRS_ALPHATESTENABLE, ValueKind::Dword, Names::Bool},
    {"LastPixel", StateKind::Render, D3DRS_LASTPIXEL, ValueKind::Dword, Names::Bool},
    {"SrcBlend", StateKind::Render, D3DRS_SRCBLEND, ValueKind::Dword, Names::Blend},
    {"DestBlend", StateKind::Render, D3DRS_DESTBLEND, ValueKind::Dword, Names::Blend},
    {"CullMode", StateKind::Render, D3DRS_CULLMODE, ValueKind::Dword, Names::Cull},
    {"ZFunc", StateKind::Render, D3DRS_ZFUNC, ValueKind::Dword, Names::Compare},
    {"AlphaRef", StateKind::Render, D3DRS_ALPHAREF, ValueKind::Dword, Names::None},
    {"AlphaFunc", StateKind::Render, D3DRS_ALPHAFUNC, ValueKind::Dword, Names::Compare},
    {"DitherEnable", StateKind::Render, D3DRS_DITHERENABLE, ValueKind::Dword, Names::Bool},
    {"AlphaBlendEnable", StateKind::Render, D3DRS_ALPHABLENDENABLE, ValueKind::Dword, Names::Bool},
    {"FogEnable", StateKind::Render, D3DRS_FOGENABLE, ValueKind::Dword, Names::Bool},
    {"SpecularEnable", StateKind::Render, D3DRS_SPECULARENABLE, ValueKind::Dword, Names::Bool},
    {"FogColor", StateKind::Render, D3DRS_FOGCOLOR, ValueKind::Colour, Names::None},
    {"FogTableMode", StateKind::Render, D3DRS_FOGTABLEMODE, ValueKind::Dword, Names::Fog},
    {"FogStart", StateKind::Render, D3DRS_FOGSTART, ValueKind::Float, Names::None},
    {"FogEnd", StateKind::Render, D3DRS_FOGEND, ValueKind::Float, Names::None},
    {"FogDensity", StateKind::Render, D3DRS_FOGDENSITY, ValueKind::Float, Names::None},
    {"RangeFogEnable", StateKind::Render, D3DRS_RANGEFOGENABLE, ValueKind::Dword, Names::Bool},
    {"StencilEnable", StateKind::Render, D3DRS_STENCILENABLE, ValueKind::Dword, Names::Bool},
    {"StencilFail", StateKind::Render, D3DRS_STENCILFAIL, ValueKind::Dword, Names::StencilOp},
    {"StencilZFail", StateKind::Render, D3DRS_STENCILZFAIL, ValueKind::Dword, Names::StencilOp},
    {"StencilPass", StateKind::Render, D3DRS_STENCILPASS, ValueKind::Dword, Names::StencilOp},
    {"StencilFunc", StateKind::Render, D3DRS_STENCILFUNC, ValueKind::Dword, Names::Compare},
    {"StencilRef", StateKind::Render, D3DRS_STENCILREF, ValueKind::Dword, Names::None},
    {"StencilMask", StateKind::Render, D3DRS_STENCILMASK, ValueKind::Dword, Names::None},
    {"StencilWriteMask", StateKind::Render, D3DRS_STENCILWRITEMASK, ValueKind::Dword, Names::None},
    {"TextureFactor", StateKind::Render, D3DRS_TEXTUREFACTOR, ValueKind::Colour, Names::None},
    {"Clipping", StateKind::Render, D3DRS_CLIPPING, ValueKind::Dword, Names::Bool},
    {"Lighting", StateKind::Render, D3DRS_LIGHTING, ValueKind::Dword, Names::Bool},
    {"Ambient", StateKind::Render, D3DRS_AMBIENT, ValueKind::Colour, Names::None},
    {"FogVertexMode", StateKind::Render, kRsFogVertexMode, ValueKind::Dword, Names::Fog},
    {"ColorVertex", StateKind::Render, D3DRS_COLORVERTEX, ValueKind::Dword, Names::Bool},
    {"LocalViewer", StateKind::Render, D3DRS_LOCALVIEWER, ValueKind::Dword, Names::Bool},
    {"NormalizeNormals", StateKind::Render, D3DRS_NORMALIZENORMALS, ValueKind::Dword, Names::Bool},
    {"DiffuseMaterialSource", StateKind::Render, D3DRS_DIFFUSEMATERIALSOURCE, ValueKind::Dword, Names::MaterialSource},
    {"SpecularMaterialSource", StateKind::Render, D3DRS_SPECULARMATERIALSOURCE, ValueKind::Dword,
     Names::MaterialSource},
    {"AmbientMaterialSource", StateKind::Render, D3DRS_AMBIENTMATERIALSOURCE, ValueKind::Dword, Names::MaterialSource},
    {"EmissiveMaterialSource", StateKind::Render, D3DRS_EMISSIVEMATERIALSOURCE, ValueKind::Dword,
     Names::MaterialSource},
    {"VertexBlend", StateKind::Render, D3DRS_VERTEXBLEND, ValueKind::Dword, Names::VertexBlend},
    {"ClipPlaneEnable", StateKind::Render, D3DRS_CLIPPLANEENABLE, ValueKind::Dword, Names::None},
    {"PointSize", StateKind::Render, D3DRS_POINTSIZE, ValueKind::Float, Names::None},
    {"PointSize_Min", StateKind::Render, D3DRS_POINTSIZE_MIN, ValueKind::Float, Names::None},
    {"PointSize_Max", StateKind::Render, D3DRS_POINTSIZE_MAX, ValueKind::Float, Names::None},
    {"PointSpriteEnable", StateKind::Render, D3DRS_POINTSPRITEENABLE, ValueKind::Dword, Names::Bool},
    {"PointScaleEnable", StateKind::Render, D3DRS_POINTSCALEENABLE, ValueKind::Dword, Names::Bool},
    {"PointScale_A", StateKind::Render, kRsPointScaleA, ValueKind::Float, Names::None},
    {"PointScale_B", StateKind::Render, kRsPointScaleB, ValueKind::Float, Names::None},
    {"PointScale_C", StateKind::Render, kRsPointScaleC, ValueKind::Float, Names::None},
    {"MultiSampleAntialias", StateKind::Render, D3DRS_MULTISAMPLEANTIALIAS, ValueKind::Dword, Names::Bool},
    {"MultiSampleMask", StateKind::Render, D3DRS_MULTISAMPLEMASK, ValueKind::Dword, Names::None},
    {"IndexedVertexBlendEnable", StateKind::Render, D3DRS_INDEXEDVERTEXBLENDENABLE, ValueKind::Dword, Names::Bool},
    {"ColorWriteEnable", StateKind::Render, D3DRS_COLORWRITEENABLE, ValueKind::Dword, Names::None},
    {"ColorWriteEnable1", StateKind::Render, D3DRS_COLORWRITEENABLE1, ValueKind::Dword, Names::None},
    {"ColorWriteEnable2", StateKind::Render, D3DRS_COLORWRITEENABLE2, ValueKind::Dword, Names::None},
    {"ColorWriteEnable3", StateKind::Render, D3DRS_COLORWRITEENABLE3, ValueKind::Dword, Names::None},
    {"TweenFactor", StateKind::Render, D3DRS_TWEENFACTOR, ValueKind::Float, Names::None},
    {"BlendOp", StateKind::Render, D3DRS_BLENDOP, ValueKind::Dword, Names::BlendOp},
    {"ScissorTestEnable", StateKind::Render, D3DRS_SCISSORTESTENABLE, ValueKind::Dword, Names::Bool},
    {"SlopeScaleDepthBias", StateKind::Render, D3DRS_SLOPESCALEDEPTHBIAS, ValueKind::Float, Names::None},
    {"AntialiasedLineEnable", StateKind::Render, D3DRS_ANTIALIASEDLINEENABLE, ValueKind::Dword, Names::Bool},
    {"TwoSidedStencilMode", StateKind::Render, D3DRS_TWOSIDEDSTENCILMODE, ValueKind::Dword, Names::Bool},
    {"CCW_StencilFail", StateKind::Render, D3DRS_CCW_STENCILFAIL, ValueKind::Dword, Names::StencilOp},
    {"CCW_StencilZFail", StateKind::Render, D3DRS_CCW_STENCILZFAIL, ValueKind::Dword, Names::StencilOp},
    {"CCW_StencilPass", StateKind::Render, D3DRS_CCW_STENCILPASS, ValueKind::Dword, Names::StencilOp},
    {"CCW_StencilFunc", StateKind::Render, D3DRS_CCW_STENCILFUNC, ValueKind::Dword, Names::Compare},
    {"BlendFactor", StateKind::Render, D3DRS_BLENDFACTOR, ValueKind::Colour, Names::None},
    {"SRGBWriteEnable", StateKind::Render, D3DRS_SRGBWRITEENABLE, ValueKind::Dword, Names::Bool},
    {"DepthBias", StateKind::Render, D3DRS_DEPTHBIAS, ValueKind::Float, Names::None},
    {"SeparateAlphaBlendEnable", StateKind::Render, D3DRS_SEPARATEALPHABLENDENABLE, ValueKind::Dword, Names::Bool},
    {"SrcBlendAlpha", StateKind::Render, D3DRS_SRCBLENDALPHA, ValueKind::Dword, Names::Blend},
    {"DestBlendAlpha", StateKind::Render, D3DRS_DESTBLENDALPHA, ValueKind::Dword, Names::Blend},
    {"BlendOpAlpha", StateKind::Render, D3DRS_BLENDOPALPHA, ValueKind::Dword, Names::BlendOp},
    {"Wrap0", StateKind::Render, D3DRS_WRAP0, ValueKind::Dword, Names::None},

    {"ColorOp", StateKind::Stage, D3DTSS_COLOROP, ValueKind::Dword, Names::TextureOp},
    {"ColorArg0", StateKind::Stage, D3DTSS_COLORARG0, ValueKind::Dword, Names::TextureArg},
    {"ColorArg1", StateKind::Stage, D3DTSS_COLORARG1, ValueKind::Dword, Names::TextureArg},
    {"ColorArg2", StateKind::Stage, D3DTSS_COLORARG2, ValueKind::Dword, Names::TextureArg},
    {"AlphaOp", StateKind::Stage, D3DTSS_ALPHAOP, ValueKind::Dword, Names::TextureOp},
    {"AlphaArg0", StateKind::Stage, D3DTSS_ALPHAARG0, ValueKind::Dword, Names::TextureArg},
    {"AlphaArg1", StateKind::Stage, D3DTSS_ALPHAARG1, ValueKind::Dword, Names::TextureArg},
    {"AlphaArg2", StateKind::Stage, D3DTSS_ALPHAARG2, ValueKind::Dword, Names::TextureArg},
    {"ResultArg", StateKind::Stage, D3DTSS_RESULTARG, ValueKind::Dword, Names::TextureArg},
    {"BumpEnvMat00", StateKind::Stage, D3DTSS_BUMPENVMAT00, ValueKind::Float, Names::None},
    {"BumpEnvMat01", StateKind::Stage, D3DTSS_BUMPENVMAT01, ValueKind::Float, Names::None},
    {"BumpEnvMat10", StateKind::Stage, D3DTSS_BUMPENVMAT10, ValueKind::Float, Names::None},
    {"BumpEnvMat11", StateKind::Stage, D3DTSS_BUMPENVMAT11, ValueKind::Float, Names::None},
    {"BumpEnvLScale", StateKind::Stage, D3DTSS_BUMPENVLSCALE, ValueKind::Float, Names::None},
    {"BumpEnvLOffset", StateKind::Stage, D3DTSS_BUMPENVLOFFSET, ValueKind::Float, Names::None},
    {"TexCoordIndex", StateKind::Stage, D3DTSS_TEXCOORDINDEX, ValueKind::Dword, Names::TexCoordIndex},
    {"TextureTransformFlags", StateKind::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, ValueKind::Dword, Names::TransformFlags},
    {"Constant", StateKind::Stage, D3DTSS_CONSTANT, ValueKind::Colour, Names::None},

    {"AddressU", StateKind::Sampler, D3DSAMP_ADDRESSU, ValueKind::Dword, Names::Address},
    {"AddressV", StateKind::Sampler, D3DSAMP_ADDRESSV, ValueKind::Dword, Names::Address},
    {"AddressW", StateKind::Sampler, D3DSAMP_ADDRESSW, ValueKind::Dword, Names::Address},
    {"BorderColor", StateKind::Sampler, D3DSAMP_BORDERCOLOR, ValueKind::Colour, Names::None},
    {"MagFilter", StateKind::Sampler, D3DSAMP_MAGFILTER, ValueKind::Dword, Names::Filter},
    {"MinFilter", StateKind::Sampler, D3DSAMP_MINFILTER, ValueKind::Dword, Names::Filter},
    {"MipFilter", StateKind::Sampler, D3DSAMP_MIPFILTER, ValueKind::Dword, Names::Filter},
    {"MipMapLodBias", StateKind::Sampler, D3DSAMP_MIPMAPLODBIAS, ValueKind::Float, Names::None},
    {"MaxMipLevel", StateKind::Sampler, D3DSAMP_MAXMIPLEVEL, ValueKind::Dword, Names::None},
    {"MaxAnisotropy", StateKind::Sampler, D3DSAMP_MAXANISOTROPY, ValueKind::Dword, Names::None},
    {"SRGBTexture", StateKind::Sampler, D3DSAMP_SRGBTEXTURE, ValueKind::Dword, Names::Bool},

    {"Texture", StateKind::Texture, 0, ValueKind::Object, Names::None},
    {"Sampler", StateKind::SamplerSlot, 0, ValueKind::Object, Names::None},
    {"VertexShader", StateKind::VertexShader, 0, ValueKind::Object, Names::None},
    {"PixelShader", StateKind::PixelShader, 0, ValueKind::Object, Names::None},
    {"WorldTransform", StateKind::Transform, D3DTS_WORLD, ValueKind::Object, Names::None},
    {"ViewTransform", StateKind::Transform, D3DTS_VIEW, ValueKind::Object, Names::None},
    {"ProjectionTransform", StateKind::Transform, D3DTS_PROJECTION, ValueKind::Object, Names::None},
    {"TextureTransform", StateKind::Transform, D3DTS_TEXTURE0, ValueKind::Object, Names::None},
};

// One word of one vocabulary with its Direct3D number. The pair of group and word is the key, and
// the word alone is not unique.
struct NamedValue
{
    Names names;
    // Must be lower case: ResolveState lowers the word from the effect but compares it with this
    // text as it stands, so a capital here would make the row unreachable.
    const char* name;
    DWORD value;
};

// Rows of a group stand together for reading only, since the search tests the group on each row.
// Adding a word to one group leaves the others unchanged. "none" shows why that matters: it gives
// 1 for culling and 0 for fog and for filters.
const NamedValue kValues[] = {
    {Names::Bool, "true", 1},
    {Names::Bool, "false", 0},
    {Names::ZBuffer, "true", D3DZB_TRUE},
    {Names::ZBuffer, "false", D3DZB_FALSE},
    {Names::ZBuffer, "usew", D3DZB_USEW},
    {Names::Fill, "point", D3DFILL_POINT},
    {Names::Fill, "wireframe", D3DFILL_WIREFRAME},
    {Names::Fill, "solid", D3DFILL_SOLID},
    {Names::Shade, "flat", D3DSHADE_FLAT},
    {Names::Shade, "gouraud", D3DSHADE_GOURAUD},
    {Names::Blend, "zero", D3DBLEND_ZERO},
    {Names::Blend, "one", D3DBLEND_ONE},
    {Names::Blend, "srccolor", D3DBLEND_SRCCOLOR},
    {Names::Blend, "invsrccolor", D3DBLEND_INVSRCCOLOR},
    {Names::Blend, "srcalpha", D3DBLEND_SRCALPHA},
    {Names::Blend, "invsrcalpha", D3DBLEND_INVSRCALPHA},
    {Names::Blend, "destalpha", D3DBLEND_DESTALPHA},
    {Names::Blend, "invdestalpha", D3DBLEND_INVDESTALPHA},
    {Names::Blend, "destcolor", D3DBLEND_DESTCOLOR},
    {Names::Blend, "invdestcolor", D3DBLEND_INVDESTCOLOR},
    {Names::Blend, "srcalphasat", D3DBLEND_SRCALPHASAT},
    {Names::Blend, "bothsrcalpha", D3DBLEND_BOTHSRCALPHA},
    {Names::Blend, "bothinvsrcalpha", D3DBLEND_BOTHINVSRCALPHA},
    {Names::Blend, "blendfactor", D3DBLEND_BLENDFACTOR},
    {Names::Blend, "invblendfactor", D3DBLEND_INVBLENDFACTOR},
    {Names::BlendOp, "add", D3DBLENDOP_ADD},
    {Names::BlendOp, "subtract", D3DBLENDOP_SUBTRACT},
    {Names::BlendOp, "revsubtract", D3DBLENDOP_REVSUBTRACT},
    {Names::BlendOp, "min", D3DBLENDOP_MIN},
    {Names::BlendOp, "max", D3DBLENDOP_MAX},
    {Names::Cull, "none", D3DCULL_NONE},
    {Names::Cull, "cw", D3DCULL_CW},
    {Names::Cull, "ccw", D3DCULL_CCW},
    {Names::Compare, "never", D3DCMP_NEVER},
    {Names::Compare, "less", D3DCMP_LESS},
    {Names::Compare, "equal", D3DCMP_EQUAL},
    {Names::Compare, "lessequal", D3DCMP_LESSEQUAL},
    {Names::Compare, "greater", D3DCMP_GREATER},
    {Names::Compare, "notequal", D3DCMP_NOTEQUAL},
    {Names::Compare, "greaterequal", D3DCMP_GREATEREQUAL},
    {Names::Compare, "always", D3DCMP_ALWAYS},
    {Names::StencilOp, "keep", D3DSTENCILOP_KEEP},
    {Names::StencilOp, "zero", D3DSTENCILOP_ZERO},
    {Names::StencilOp, "replace", D3DSTENCILOP_REPLACE},
    {Names::StencilOp, "incrsat", D3DSTENCILOP_INCRSAT},
    {Names::StencilOp, "decrsat", D3DSTENCILOP_DECRSAT},
    {Names::StencilOp, "invert", D3DSTENCILOP_INVERT},
    {Names::StencilOp, "incr", D3DSTENCILOP_INCR},
    {Names::StencilOp, "decr", D3DSTENCILOP_DECR},
    {Names::Fog, "none", D3DFOG_NONE},
    {Names::Fog, "exp", D3DFOG_EXP},
    {Names::Fog, "exp2", D3DFOG_EXP2},
    {Names::Fog, "linear", D3DFOG_LINEAR},
    {Names::MaterialSource, "material", D3DMCS_MATERIAL},
    {Names::MaterialSource, "color1", D3DMCS_COLOR1},
    {Names::MaterialSource, "color2", D3DMCS_COLOR2},
    {Names::VertexBlend, "disable", D3DVBF_DISABLE},
    {Names::VertexBlend, "1weights", D3DVBF_1WEIGHTS},
    {Names::VertexBlend, "2weights", D3DVBF_2WEIGHTS},
    {Names::VertexBlend, "3weights", D3DVBF_3WEIGHTS},
    {Names::VertexBlend, "tweening", D3DVBF_TWEENING},
    {Names::VertexBlend, "0weights", D3DVBF_0WEIGHTS},
    {Names::TextureOp, "disable", D3DTOP_DISABLE},
    {Names::TextureOp, "selectarg1", D3DTOP_SELECTARG1},
    {Names::TextureOp, "selectarg2", D3DTOP_SELECTARG2},
    {Names::TextureOp, "modulate", D3DTOP_MODULATE},
    {Names::TextureOp, "modulate2x", D3DTOP_MODULATE2X},
    {Names::TextureOp, "modulate4x", D3DTOP_MODULATE4X},
    {Names::TextureOp, "add", D3DTOP_ADD},
    {Names::TextureOp, "addsigned", D3DTOP_ADDSIGNED},
    {Names::TextureOp, "addsigned2x", D3DTOP_ADDSIGNED2X},
    {Names::TextureOp, "subtract", D3DTOP_SUBTRACT},
    {Names::TextureOp, "addsmooth", D3DTOP_ADDSMOOTH},
    {Names::TextureOp, "blenddiffusealpha", D3DTOP_BLENDDIFFUSEALPHA},
    {Names::TextureOp, "blendtexturealpha", D3DTOP_BLENDTEXTUREALPHA},
    {Names::TextureOp, "blendfactoralpha", D3DTOP_BLENDFACTORALPHA},
    {Names::TextureOp, "blendtexturealphapm", D3DTOP_BLENDTEXTUREALPHAPM},
    {Names::TextureOp, "blendcurrentalpha", D3DTOP_BLENDCURRENTALPHA},
    {Names::TextureOp, "premodulate", D3DTOP_PREMODULATE},
    {Names::TextureOp, "modulatealpha_addcolor", D3DTOP_MODULATEALPHA_ADDCOLOR},
    {Names::TextureOp, "modulatecolor_addalpha", D3DTOP_MODULATECOLOR_ADDALPHA},
    {Names::TextureOp, "modulateinvalpha_addcolor", D3DTOP_MODULATEINVALPHA_ADDCOLOR},
    {Names::TextureOp, "modulateinvcolor_addalpha", D3DTOP_MODULATEINVCOLOR_ADDALPHA},
    {Names::TextureOp, "bumpenvmap", D3DTOP_BUMPENVMAP},
    {Names::TextureOp, "bumpenvmapluminance", D3DTOP_BUMPENVMAPLUMINANCE},
    {Names::TextureOp, "dotproduct3", D3DTOP_DOTPRODUCT3},
    {Names::TextureOp, "multiplyadd", D3DTOP_MULTIPLYADD},
    {Names::TextureOp, "lerp", D3DTOP_LERP},
    {Names::TextureArg, "diffuse", D3DTA_DIFFUSE},
    {Names::TextureArg, "current", D3DTA_CURRENT},
    {Names::TextureArg, "texture", D3DTA_TEXTURE},
    {Names::TextureArg, "tfactor", D3DTA_TFACTOR},
    {Names::TextureArg, "specular", D3DTA_SPECULAR},
    {Names::TextureArg, "temp", D3DTA_TEMP},
    {Names::TextureArg, "constant", D3DTA_CONSTANT},
    {Names::TexCoordIndex, "passthru", D3DTSS_TCI_PASSTHRU},
    {Names::TexCoordIndex, "cameraspacenormal", D3DTSS_TCI_CAMERASPACENORMAL},
    {Names::TexCoordIndex, "cameraspaceposition", D3DTSS_TCI_CAMERASPACEPOSITION},
    {Names::TexCoordIndex, "cameraspacereflectionvector", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
    {Names::TexCoordIndex, "spheremap", D3DTSS_TCI_SPHEREMAP},
    {Names::TransformFlags, "disable", D3DTTFF_DISABLE},
    {Names::TransformFlags, "count1", D3DTTFF_COUNT1},
    {Names::TransformFlags, "count2", D3DTTFF_COUNT2},
    {Names::TransformFlags, "count3", D3DTTFF_COUNT3},
    {Names::TransformFlags, "count4", D3DTTFF_COUNT4},
    {Names::TransformFlags, "projected", D3DTTFF_PROJECTED},
    {Names::Address, "wrap", D3DTADDRESS_WRAP},
    {Names::Address, "mirror", D3DTADDRESS_MIRROR},
    {Names::Address, "clamp", D3DTADDRESS_CLAMP},
    {Names::Address, "border", D3DTADDRESS_BORDER},
    {Names::Address, "mirroronce", D3DTADDRESS_MIRRORONCE},
    {Names::Filter, "none", D3DTEXF_NONE},
    {Names::Filter, "point", D3DTEXF_POINT},
    {Names::Filter, "linear", D3DTEXF_LINEAR},
    {Names::Filter, "anisotropic", D3DTEXF_ANISOTROPIC},
    {Names::Filter, "pyramidalquad", D3DTEXF_PYRAMIDALQUAD},
    {Names::Filter, "gaussianquad", D3DTEXF_GAUSSIANQUAD},
};

} // namespace

// Missing components get defaults, so fewer than four floats are allowed: red, green and blue fall
// back to 0 and alpha to 1. With a count of 0 the pointer is not read, and components after the
// fourth are ignored. The three floats (1, 0.5, 0) give alpha 255, red 255, green 128 and blue 0,
// packed as 0xFFFF8000.
DWORD PackColour(const float* rgba, std::size_t count)
{
    // Clamping comes first so that a channel cannot exceed 255 and spill into its neighbour when
    // shifted. Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5, then
    // 128.
    auto channel = [](float v) { return static_cast<DWORD>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const float r = count > 0 ? rgba[0] : 0.0f;
    const float g = count > 1 ? rgba[1] : 0.0f;
    const float b = count > 2 ? rgba[2] : 0.0f;
    // Alpha defaults to opaque, unlike the other channels, so an RGB colour without alpha does not
    // turn out fully transparent.
    const float a = count > 3 ? rgba[3] : 1.0f;
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Works in stages: find the row, check the place, fill in kind and number, then read the value by
// its form. `out` may be used only after a true result. An unknown name or a wrong place leaves it
// as it was, while later failures leave it partly filled. On false, `error` holds a message that
// starts with the assignment's line and quotes the name as the effect wrote it.
bool ResolveState(const StateAssignment& assignment, bool inSamplerBlock, ResolvedState& out, std::string& error)
{
    const std::string name = AsciiLower(assignment.name);
    const StateEntry* entry = nullptr;
    // A plain scan, with the row's name lowered at each step. The cost is paid per assignment
    // resolved, so results are better kept than resolved again for each draw.
    for (const StateEntry& e : kStates)
    {
        if (AsciiLower(e.name) == name)
        {
            entry = &e;
            break;
        }
    }
    if (!entry)
    {
        error = "(" + std::to_string(assignment.line) + "): error: unknown state '" + assignment.name + "'";
        return false;
    }
    // A sampler block describes a single sampler, so just its sampler states and its texture make
    // sense there. "MinFilter" passes, while "ZEnable" or "ColorOp" is refused. A pass has no such
    // limit and may use sampler states too, with the index choosing the sampler.
    if (inSamplerBlock && entry->kind != StateKind::Sampler && entry->kind != StateKind::Texture)
    {
        error = "(" + std::to_string(assignment.line) + "): error: '" + assignment.name +
                "' cannot be set in a sampler block";
        return false;
    }
    // Clears whatever an earlier call left behind, so an old parameter name cannot survive into a
    // constant assignment. compiledShader goes back to -1 and stays there in this function, even
    // for a `compile` value.
    out = ResolvedState{};
    out.kind = entry->kind;
    out.valueKind = entry->value;
    out.id = entry->id;
    out.index = assignment.index;
    // World matrices and texture matrices have consecutive numbers, so the index is added to the
    // first one. WorldTransform[2] becomes 256 + 2 = 258 and TextureTransform[3] becomes 16 + 3 =
    // 19. View and projection exist once, and an index on them does not change the number. `index`
    // keeps its value as well, so it must not be added to `id` a second time.
    if (entry->kind == StateKind::Transform)
    {
        out.id = entry->id + (entry->id == D3DTS_WORLD || entry->id == D3DTS_TEXTURE0 ? assignment.index : 0);
    }
    switch (assignment.kind)
    {
    // Accepted for every kind of state. Only the name is handed on: whether such a parameter
    // exists and has a fitting type is not checked here, and `value` stays 0.
    case StateValueKind::Parameter:
        out.parameter = assignment.symbol;
        return true;
    case StateValueKind::Null:
        out.value = 0;
        // NULL unbinds an object, so "Texture = NULL" succeeds with value 0. For a number or a
        // colour it has no meaning, and 0 has to be written out instead.
        if (entry->value != ValueKind::Object)
        {
            error = "(" + std::to_string(assignment.line) + "): error: '" + assignment.name + "' cannot be NULL";
            return false;
        }
        return true;
    case StateValueKind::Compile:
        // Of the Object states only the two shader ones can hold compiled code. A texture or a
        // transform passes the Object test but is stopped here.
        if (entry->kind != StateKind::VertexShader && entry->kind != StateKind::PixelShader)
        {
            error =
                "(" + std::to_string(assignment.line) + "): error: '" + assignment.name + "' does not take a shader";
            return false;
        }
        // Both sides are yes/no answers, and the assignment fails when they differ. "vs_2_0" on
        // VertexShader compares true with true and passes; "vs_2_0" on PixelShader compares false
        // with true and fails. The prefix test respects case, and on the pixel side it only
        // demands that the profile does not begin with "vs".
        if ((entry->kind == StateKind::VertexShader) != (assignment.profile.compare(0, 2, "vs") == 0))
        {
            error = "(" + std::to_string(assignment.line) + "): error: profile '" + assignment.profile +
                    "' does not match " + assignment.name;
            return false;
        }
        return true;
    // The one form that leaves the switch without returning. What follows handles constants only.
    case StateValueKind::Constant:
        break;
    }
    // Objects cannot be written as literals. This check has to come before the conversions, whose
    // default branch would otherwise turn a number given for a texture into a plain value.
    if (entry->value == ValueKind::Object)
    {
        error = "(" + std::to_string(assignment.line) + "): error: '" + assignment.name + "' needs a parameter";
        return false;
    }
    // A word takes precedence over numbers: once there is one, the call ends inside this block,
    // either with a match or with an error, and the values are not looked at.
    if (!assignment.symbol.empty())
    {
        const std::string symbol = AsciiLower(assignment.symbol);
        for (const NamedValue& v : kValues)
        {
            // Both the group and the word must match. "StencilPass = Zero" skips the blend row
            // that also says "zero" and takes 2 from the stencil row.
            if (v.names == entry->names && symbol == v.name)
            {
                out.value = v.value;
                return true;
            }
        }
        error = "(" + std::to_string(assignment.line) + "): error: '" + assignment.symbol + "' is not a value of " +
                assignment.name;
        return false;
    }
    // Guards the reads of the first element in each branch below.
    if (assignment.values.empty())
    {
        error = "(" + std::to_string(assignment.line) + "): error: '" + assignment.name + "' has no value";
        return false;
    }
    switch (entry->value)
    {
    case ValueKind::Float:
        // Direct3D takes float states through a DWORD argument that carries the float's bit
        // pattern. 1.0 is stored as 0x3F800000; a numeric cast would give 1, which the device
        // would read as a tiny fraction.
        out.value = std::bit_cast<std::uint32_t>(assignment.values[0]);
        break;
    case ValueKind::Colour:
        // Three or more numbers are colour components, with alpha 1 when only three are given.
        // With one or two, the first is taken as an already packed colour, so 255 gives
        // 0x000000FF, which is blue with zero alpha.
        out.value = assignment.values.size() >= 3 ? PackColour(assignment.values.data(), assignment.values.size())
                                                  : static_cast<DWORD>(assignment.values[0]);
        break;
    default:
        // Fractions are cut off, so 2.9 gives 2. The step through a signed 64-bit integer makes
        // negative numbers well defined: -1 becomes 0xFFFFFFFF, whereas casting a negative float
        // straight to an unsigned type is undefined in C++.
        out.value = static_cast<DWORD>(static_cast<std::int64_t>(assignment.values[0]));
        break;
    }
    return true;
}
} // namespace d3dx9
