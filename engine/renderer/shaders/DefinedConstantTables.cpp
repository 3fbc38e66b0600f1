// The names of the defined constants of the vertex and pixel maps.
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"

#include <strings.h>

namespace
{
// Pairs a name with its id. Several names may share an id, so an id does not always lead back to
// one name.
struct NamedId
{
    const char* m_pcName;
    std::uint32_t m_uiId;
};

// Ids run from 0 to 86 without gaps. For 1 to 12 the transpose is 12 higher: View is 3 and
// ViewTranspose 15. Each texture transform takes four ids, in the order plain, inverse, transpose,
// inverse transpose, starting at 37 for Base, so Detail starts at 37 + 2 x 4 = 45.
// PixelIdAsVertexId reaches 73 to 77 and 80 to 86 by fixed offsets, so renumbering those breaks
// it.
constexpr NamedId kVertexNames[] = {
    {"Invalid", 0},
    {"Proj", 1},
    {"Projection", 1},
    {"InvProj", 2},
    {"InvProjection", 2},
    {"View", 3},
    {"InvView", 4},
    {"World", 5},
    {"InvWorld", 6},
    {"WorldView", 7},
    {"InvWorldView", 8},
    {"ViewProj", 9},
    {"ViewProjection", 9},
    {"InvViewProj", 10},
    {"InvViewProjection", 10},
    {"WorldViewProj", 11},
    {"WorldViewProjection", 11},
    {"InvWorldViewProj", 12},
    {"InvWorldViewProjection", 12},
    {"ProjTranspose", 13},
    {"ProjectionTranspose", 13},
    {"InvProjTranspose", 14},
    {"InvProjectionTranspose", 14},
    {"ViewTranspose", 15},
    {"InvViewTranspose", 16},
    {"WorldTranspose", 17},
    {"InvWorldTranspose", 18},
    {"WorldViewTranspose", 19},
    {"InvWorldViewTranspose", 20},
    {"ViewProjTranspose", 21},
    {"ViewProjectionTranspose", 21},
    {"InvViewProjTranspose", 22},
    {"InvViewProjectionTranspose", 22},
    {"WorldViewProjTranspose", 23},
    {"WorldViewProjectionTranspose", 23},
    {"InvWorldViewProjTranspose", 24},
    {"InvWorldViewProjectionTranspose", 24},
    {"SkinWorldView", 25},
    {"InvSkinWorldView", 26},
    {"SkinWorldViewTranspose", 27},
    {"InvSkinWorldViewTranspose", 28},
    {"SkinWorldViewProj", 29},
    {"SkinWorldViewProjection", 29},
    {"InvSkinWorldViewProj", 30},
    {"InvSkinWorldViewProjection", 30},
    {"SkinWorldViewProjTranspose", 31},
    {"SkinWorldViewProjectionTranspose", 31},
    {"InvSkinWorldViewProjTranspose", 32},
    {"InvSkinWorldViewProjectionTranspose", 32},
    {"BoneMatrix3", 33},
    {"BoneMatrix4", 34},
    {"SkinBoneMatrix3", 35},
    {"SkinBoneMatrix4", 36},
    {"TexTransformBase", 37},
    {"InvTexTransformBase", 38},
    {"TexTransformBaseTranspose", 39},
    {"InvTexTransformBaseTranspose", 40},
    {"TexTransformDark", 41},
    {"InvTexTransformDark", 42},
    {"TexTransformDarkTranspose", 43},
    {"InvTexTransformDarkTranspose", 44},
    {"TexTransformDetail", 45},
    {"InvTexTransformDetail", 46},
    {"TexTransformDetailTranspose", 47},
    {"InvTexTransformDetailTranspose", 48},
    {"TexTransformGloss", 49},
    {"InvTexTransformGloss", 50},
    {"TexTransformGlossTranspose", 51},
    {"InvTexTransformGlossTranspose", 52},
    {"TexTransformGlow", 53},
    {"InvTexTransformGlow", 54},
    {"TexTransformGlowTranspose", 55},
    {"InvTexTransformGlowTranspose", 56},
    {"TexTransformBump", 57},
    {"InvTexTransformBump", 58},
    {"TexTransformBumpTranspose", 59},
    {"InvTexTransformBumpTranspose", 60},
    {"TexTransformDecal", 61},
    {"InvTexTransformDecal", 62},
    {"TexTransformDecalTranspose", 63},
    {"InvTexTransformDecalTranspose", 64},
    {"TexTransformShader", 65},
    {"InvTexTransformShader", 66},
    {"TexTransformShaderTranspose", 67},
    {"InvTexTransformShaderTranspose", 68},
    {"LightPosWS", 69},
    {"LightDirWS", 70},
    {"LightPosOS", 71},
    {"LightDirOS", 72},
    {"MaterialDiffuse", 73},
    {"Diffuse", 73},
    {"MaterialAmbient", 74},
    {"Ambient", 74},
    {"MaterialSpecular", 75},
    {"Specular", 75},
    {"MaterialEmissive", 76},
    {"MaterialPower", 77},
    {"SpecularPower", 77},
    {"EyePos", 78},
    {"EyeDir", 79},
    {"TaylorSin", 80},
    {"TaylorCos", 81},
    {"time", 82},
    {"sin_time", 83},
    {"cos_time", 84},
    {"tan_time", 85},
    {"time_sin_cos_tan", 86},
};

// Numbered separately from the vertex table: MaterialDiffuse is 8 here and 73 there, so an id is
// meaningless without its table. Within 1 to 7 and 8 to 12 the order matches the vertex table,
// which lets an offset convert them.
constexpr NamedId kPixelNames[] = {
    {"Invalid", 0},           {"TaylorSin", 1},      {"TaylorCos", 2},         {"time", 3},
    {"sin_time", 4},          {"cos_time", 5},       {"tan_time", 6},          {"time_sin_cos_tan", 7},
    {"MaterialDiffuse", 8},   {"Diffuse", 8},        {"MaterialAmbient", 9},   {"Ambient", 9},
    {"MaterialSpecular", 10}, {"Specular", 10},      {"MaterialEmissive", 11}, {"Emissive", 11},
    {"MaterialPower", 12},    {"SpecularPower", 12},
};

// Scans the table in order and returns the id of the first match. The array size is deduced, so a
// new entry needs no count. An unknown name gives 0, just as the name Invalid does, so the result
// cannot tell them apart.
template <std::size_t N> std::uint32_t Find(const NamedId (&table)[N], const char* name)
{
    // strcasecmp must not be given a null pointer.
    if (!name)
    {
        return 0;
    }
    for (const NamedId& named : table)
    {
        // Case is ignored: WORLDVIEWPROJ and WorldViewProj both give 11 in the vertex table.
        if (strcasecmp(named.m_pcName, name) == 0)
        {
            return named.m_uiId;
        }
    }
    return 0;
}
} // namespace

std::uint32_t VertexDefinedId(const char* name)
{
    return Find(kVertexNames, name);
}

std::uint32_t PixelDefinedId(const char* name)
{
    return Find(kPixelNames, name);
}

// Converts by offsets instead of names, so both tables must keep their relative order.
std::uint32_t PixelIdAsVertexId(std::uint32_t pixelId)
{
    // TaylorSin goes from 1 to 80 and TaylorCos from 2 to 81.
    if (pixelId == 1 || pixelId == 2)
    {
        return 79 + pixelId;
    }
    // The time ids follow on directly: time goes from 3 to 82 and time_sin_cos_tan from 7 to 86.
    if (pixelId >= 3 && pixelId <= 7)
    {
        return 79 + pixelId;
    }
    // The material ids come earlier in the vertex table, hence the smaller offset: MaterialDiffuse
    // goes from 8 to 73 and MaterialPower from 12 to 77.
    if (pixelId >= 8 && pixelId <= 12)
    {
        return 65 + pixelId;
    }
    // Pixel id 0 and ids above 12 give 0, the id of Invalid.
    return 0;
}
