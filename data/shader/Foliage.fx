// Trees, shrubs and grass that sway in the wind: the top of each plant (vertex colour alpha is
// the sway weight) follows two sine waves; leaves are alpha-tested cut-outs with a decal for
// seasonal colour. Skinned plants (palms, bamboo) bend through their bones instead.
#include "Lighting.h"

#define MAX_BONES 20

float4x4 WorldViewProj : WorldViewProjection;
float4x4 World : World;
float4x4 ViewProj : ViewProjection;
float4x3 Bones[MAX_BONES] : BoneMatrix3;
float4 SwayTime : sin_time;
float4 SwayTimeCos : cos_time;

float4 WindDirection : GLOBAL = {1, 0, 0.3, 0};
float WindStrength : GLOBAL = 0.4;
float SwayAmount : ATTRIBUTE <float uimin = 0; float uimax = 1;> = 0.25;
float SeasonBlend : ATTRIBUTE <float uimin = 0; float uimax = 1;> = 0;
int AlphaCutoff : ATTRIBUTE <int uimin = 0; int uimax = 255;> = 96;

texture BaseMap <string NTM = "base";>;
texture SeasonMap <string NTM = "decal"; int NTMIndex = 0;>;

sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D SeasonSampler = sampler_state
{
    Texture = <SeasonMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

struct PlantIn
{
    float4 position : POSITION;
    float3 normal : NORMAL;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

struct PlantOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

float3 Sway(float3 position, float weight)
{
    float phase = dot(position, float3(0.13, 0.07, 0.11));
    float wave = SwayTime.x * cos(phase) + SwayTimeCos.x * sin(phase) * 0.5;
    return WindDirection.xyz * wave * weight * WindStrength * SwayAmount;
}

PlantOut PlantVS(PlantIn input)
{
    PlantOut output;
    float4 position = input.position;
    position.xyz += Sway(position.xyz, input.colour.a);
    output.position = mul(position, WorldViewProj);
    output.colour = LitColour(mul(input.normal, (float3x3)World));
    output.uv = input.uv;
    return output;
}

struct SkinnedPlantIn
{
    float4 position : POSITION;
    float3 weights : BLENDWEIGHT;
    float4 indices : BLENDINDICES;
    float3 normal : NORMAL;
    float2 uv : TEXCOORD0;
};

PlantOut SkinnedPlantVS(SkinnedPlantIn input)
{
    PlantOut output;
    float4 weights = float4(input.weights, 1 - input.weights.x - input.weights.y - input.weights.z);
    int4 bones = (int4)input.indices;
    float3 position = 0;
    float3 normal = 0;
    for (int i = 0; i < 4; ++i)
    {
        position += mul(input.position, Bones[bones[i]]) * weights[i];
        normal += mul(input.normal, (float3x3)Bones[bones[i]]) * weights[i];
    }
    output.position = mul(float4(position, 1), ViewProj);
    output.colour = LitColour(normal);
    output.uv = input.uv;
    return output;
}

float4 PlantPS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 leaf = tex2D(BaseSampler, uv);
    float4 season = tex2D(SeasonSampler, uv);
    leaf.rgb = lerp(leaf.rgb, season.rgb, SeasonBlend * season.a);
    return leaf * colour;
}

technique Foliage <string shadername = "Foliage"; int implementation = 0; string description = "Swaying plants";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 PlantVS();
        PixelShader = compile ps_2_0 PlantPS();
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = <AlphaCutoff>;
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = None;
    }
}

technique SkinnedFoliage <string shadername = "SkinnedFoliage"; int implementation = 0;
                          int bonesperpartition = MAX_BONES; string description = "Plants bent by their bones";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 SkinnedPlantVS();
        PixelShader = compile ps_2_0 PlantPS();
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = <AlphaCutoff>;
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = None;
    }
}
