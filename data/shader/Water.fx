// Animated water for ponds, pools and moats: two scrolling ripple layers over the base texture,
// a foam decal along the edges and a reflection map the game renders each frame. "Water" has a
// shader model 3 implementation with per-pixel ripples and a shader model 2 fallback that moves
// the ripples per vertex.
#include "Lighting.h"

float4x4 WorldViewProj : WorldViewProjection;
float4x4 World : World;
float4 EyePosition : EyePos;
float Time : time;
float4 TimeWaves : time_sin_cos_tan;

float4 WaterTint : GLOBAL = {0.55, 0.75, 0.8, 0.8};
float WaveHeight : ATTRIBUTE <float uimin = 0; float uimax = 2; string description = "Wave height in metres";> = 0.15;
float WaveSpeed : ATTRIBUTE <float uimin = 0; float uimax = 4;> = 0.6;
float FoamAmount : ATTRIBUTE <float uimin = 0; float uimax = 1;> = 0.5;
int RippleLayers : ATTRIBUTE <int uimin = 1; int uimax = 2;> = 2;

texture BaseMap <string NTM = "base";>;
texture FoamMap <string NTM = "decal"; int NTMIndex = 0;>;
texture ReflectionMap <string NTM = "shader"; int NTMIndex = 1;>;

sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

sampler2D FoamSampler = sampler_state
{
    Texture = <FoamMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler2D ReflectionSampler = sampler_state
{
    Texture = <ReflectionMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

struct WaterIn
{
    float4 position : POSITION;
    float3 normal : NORMAL;
    float2 uv : TEXCOORD0;
    float2 edge : TEXCOORD1;
};

struct WaterOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float4 uv : TEXCOORD0;
    float2 edge : TEXCOORD1;
    float4 screen : TEXCOORD2;
    float3 toEye : TEXCOORD3;
};

float Swell(float2 at)
{
    return sin(at.x * 0.7 + Time * WaveSpeed) * cos(at.y * 0.9 + Time * WaveSpeed * 0.8);
}

WaterOut WaterVS(WaterIn input)
{
    WaterOut output;
    float4 position = input.position;
    position.z += Swell(input.position.xy) * WaveHeight;
    output.position = mul(position, WorldViewProj);
    float3 worldPosition = mul(position, World).xyz;
    output.colour = LitColour(mul(input.normal, (float3x3)World)) * WaterTint;
    float drift = Time * WaveSpeed * 0.05;
    output.uv = float4(input.uv + float2(drift, drift * 0.5), input.uv * 1.7 - float2(drift * 0.6, -drift));
    output.edge = input.edge;
    output.screen = output.position;
    output.toEye = EyePosition.xyz - worldPosition;
    return output;
}

float4 WaterPS(float4 colour : COLOR0, float4 uv : TEXCOORD0, float2 edge : TEXCOORD1, float4 screen : TEXCOORD2,
               float3 toEye : TEXCOORD3) : COLOR
{
    float4 first = tex2D(BaseSampler, uv.xy);
    float4 second = tex2D(BaseSampler, uv.zw);
    float4 water = RippleLayers > 1 ? (first + second) * 0.5 : first;
    float2 ripple = (water.rg - 0.5) * 0.04;
    float2 screenUv = screen.xy / screen.w * float2(0.5, -0.5) + 0.5 + ripple;
    float facing = saturate(normalize(toEye).z);
    float4 reflected = tex2D(ReflectionSampler, screenUv);
    float4 result = lerp(reflected, water * colour, facing);
    float foam = tex2D(FoamSampler, edge).a * FoamAmount;
    result.rgb = lerp(result.rgb, float3(1, 1, 1), foam);
    result.a = colour.a;
    return result;
}

// The fallback: ripples move per vertex, no reflection.
struct SimpleOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
    float2 edge : TEXCOORD1;
};

SimpleOut WaterSimpleVS(WaterIn input)
{
    SimpleOut output;
    float4 position = input.position;
    position.z += TimeWaves.y * WaveHeight * 0.5;
    output.position = mul(position, WorldViewProj);
    output.colour = LitColour(mul(input.normal, (float3x3)World)) * WaterTint;
    output.uv = input.uv + TimeWaves.x * float2(0.02, 0.01) * WaveSpeed;
    output.edge = input.edge;
    return output;
}

float4 WaterSimplePS(float4 colour : COLOR0, float2 uv : TEXCOORD0, float2 edge : TEXCOORD1) : COLOR
{
    float4 result = tex2D(BaseSampler, uv) * colour;
    float foam = tex2D(FoamSampler, edge).a * FoamAmount;
    result.rgb = lerp(result.rgb, float3(1, 1, 1), foam);
    result.a = colour.a;
    return result;
}

technique WaterSM3 <string shadername = "Water"; int implementation = 0; string description = "Animated water";>
{
    pass P0
    {
        VertexShader = compile vs_3_0 WaterVS();
        PixelShader = compile ps_3_0 WaterPS();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = false;
        CullMode = None;
    }
}

technique WaterSM2 <string shadername = "Water"; int implementation = 1; string description = "Animated water";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 WaterSimpleVS();
        PixelShader = compile ps_2_0 WaterSimplePS();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = false;
        CullMode = None;
    }
}
