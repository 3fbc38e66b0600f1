// Lit, textured geometry with a tangent-space normal map (shader map 0). "StandardNBTParallax"
// also shifts the texture coordinates by the height map (shader map 1) along the view direction;
// the "_Special" forms lay the dynamic texture (shader map 4) over the base texture by its alpha.
// The geometry carries normals, binormals and tangents.
#include "Lighting.h"

float4x4 WorldViewProj : WorldViewProjection;
float4x4 World : World;
float4x4 InvView : ViewInverse; // its last row is the camera position
float ParallaxScale <float min = 0; float max = 0.1;> = 0.03;

texture BaseMap <string NTM = "base";>;
texture NormalMap <string NTM = "shader"; int NTMIndex = 0;>;
texture HeightMap <string NTM = "shader"; int NTMIndex = 1;>;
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

sampler2D NormalSampler = sampler_state
{
    Texture = <NormalMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

sampler2D HeightSampler = sampler_state
{
    Texture = <HeightMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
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

struct TangentIn
{
    float4 position : POSITION;
    float3 normal : NORMAL;
    float3 binormal : BINORMAL;
    float3 tangent : TANGENT;
    float2 uv : TEXCOORD0;
};

struct TangentOut
{
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 light : TEXCOORD1; // direction to the light in tangent space
    float3 eye : TEXCOORD2;   // direction to the eye in tangent space
};

TangentOut TangentVS(TangentIn input)
{
    TangentOut output;
    output.position = mul(input.position, WorldViewProj);
    float3x3 toWorld = (float3x3)World;
    float3 t = normalize(mul(input.tangent, toWorld));
    float3 b = normalize(mul(input.binormal, toWorld));
    float3 n = normalize(mul(input.normal, toWorld));
    float3x3 toTangent = float3x3(t, b, n);
    float3 toLight = -normalize(LightDirection.xyz);
    float3 toEye = InvView[3].xyz - mul(input.position, World).xyz;
    output.light = mul(toTangent, toLight);
    output.eye = mul(toTangent, toEye);
    output.uv = input.uv;
    return output;
}

float4 ShadeTexel(float2 uv, float3 light)
{
    float3 normal = normalize(tex2D(NormalSampler, uv).xyz * 2 - 1);
    float diffuse = saturate(dot(normal, normalize(light)));
    float4 colour = MaterialEmissive + MaterialAmbient * AmbientLight + MaterialDiffuse * LightColour * diffuse;
    colour.a = MaterialDiffuse.a;
    return saturate(colour);
}

float2 ParallaxUv(float2 uv, float3 eye)
{
    float height = tex2D(HeightSampler, uv).r * ParallaxScale - ParallaxScale * 0.5;
    float3 view = normalize(eye);
    return uv + view.xy * height;
}

float4 WithDynamic(float4 base, float2 uv)
{
    float4 dynamic = tex2D(DynamicSampler, uv);
    return float4(lerp(base.rgb, dynamic.rgb, dynamic.a), base.a);
}

float4 NormalMappedPS(float2 uv : TEXCOORD0, float3 light : TEXCOORD1) : COLOR
{
    return tex2D(BaseSampler, uv) * ShadeTexel(uv, light);
}

float4 NormalMappedSpecialPS(float2 uv : TEXCOORD0, float3 light : TEXCOORD1) : COLOR
{
    return WithDynamic(tex2D(BaseSampler, uv), uv) * ShadeTexel(uv, light);
}

float4 ParallaxPS(float2 uv : TEXCOORD0, float3 light : TEXCOORD1, float3 eye : TEXCOORD2) : COLOR
{
    float2 shifted = ParallaxUv(uv, eye);
    return tex2D(BaseSampler, shifted) * ShadeTexel(shifted, light);
}

float4 ParallaxSpecialPS(float2 uv : TEXCOORD0, float3 light : TEXCOORD1, float3 eye : TEXCOORD2) : COLOR
{
    float2 shifted = ParallaxUv(uv, eye);
    return WithDynamic(tex2D(BaseSampler, shifted), shifted) * ShadeTexel(shifted, light);
}

technique StandardNBT <string shadername = "StandardNBT"; int implementation = 0;
                       string description = "Lit textured with a normal map";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 TangentVS();
        PixelShader = compile ps_2_0 NormalMappedPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique StandardNBT_Special <string shadername = "StandardNBT_Special"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 TangentVS();
        PixelShader = compile ps_2_0 NormalMappedSpecialPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique StandardNBTParallax <string shadername = "StandardNBTParallax"; int implementation = 0;
                               string description = "Lit textured with normal and height maps";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 TangentVS();
        PixelShader = compile ps_2_0 ParallaxPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique StandardNBTParallax_Special <string shadername = "StandardNBTParallax_Special"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 TangentVS();
        PixelShader = compile ps_2_0 ParallaxSpecialPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}
