// Lit, textured geometry with and without a shadow map; "Standard_NoTex" for untextured meshes;
// "Standard_Special" lays the object's dynamic texture (shader map 4) over the base texture by
// the dynamic texture's alpha.
#include "Lighting.h"

float4x4 WorldViewProj : WorldViewProjection;
float4x4 World : World;
float4x4 ShadowViewProj : GLOBAL;
float ShadowBias : GLOBAL = 0.002;
float ShadowDarkness <float min = 0; float max = 1;> = 0.5;

texture BaseMap <string NTM = "base";>;
texture ShadowMap <string NTM = "shader"; int NTMIndex = 0;>;
texture DynamicMap <string NTM = "shader"; int NTMIndex = 4;>;

sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

sampler2D ShadowSampler = sampler_state
{
    Texture = <ShadowMap>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler2D DynamicSampler = sampler_state
{
    Texture = <DynamicMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct VertexIn
{
    float4 position : POSITION;
    float3 normal : NORMAL;
    float2 uv : TEXCOORD0;
};

struct VertexOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
    float4 shadow : TEXCOORD1;
};

VertexOut StandardVS(VertexIn input)
{
    VertexOut output;
    output.position = mul(input.position, WorldViewProj);
    float3 worldNormal = mul(input.normal, (float3x3)World);
    output.colour = LitColour(worldNormal);
    output.uv = input.uv;
    output.shadow = mul(mul(input.position, World), ShadowViewProj);
    return output;
}

float4 StandardPS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(BaseSampler, uv) * colour;
}

float4 SpecialPS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(BaseSampler, uv);
    float4 dynamic = tex2D(DynamicSampler, uv);
    float4 result = float4(lerp(base.rgb, dynamic.rgb, dynamic.a), base.a);
    return result * colour;
}

float4 UntexturedPS(float4 colour : COLOR0) : COLOR
{
    return colour;
}

float4 ShadowedPS(float4 colour : COLOR0, float2 uv : TEXCOORD0, float4 shadow : TEXCOORD1) : COLOR
{
    float2 shadowUv = shadow.xy / shadow.w * float2(0.5, -0.5) + 0.5;
    float depth = shadow.z / shadow.w;
    float stored = tex2D(ShadowSampler, shadowUv).r;
    float lit = depth - ShadowBias > stored ? 1 - ShadowDarkness : 1;
    float4 result = tex2D(BaseSampler, uv) * colour;
    result.rgb *= lit;
    return result;
}

technique Standard <string shadername = "Standard"; int implementation = 0; string description = "Lit textured";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 StandardVS();
        PixelShader = compile ps_2_0 StandardPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique Standard_NoTex <string shadername = "Standard_NoTex"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 StandardVS();
        PixelShader = compile ps_2_0 UntexturedPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique StandardShadow <string shadername = "StandardShadow"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 StandardVS();
        PixelShader = compile ps_2_0 ShadowedPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique Standard_Special <string shadername = "Standard_Special"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 StandardVS();
        PixelShader = compile ps_2_0 SpecialPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}
