
#include "COMMON.FXH"
float4x4 WorldViewProj : WorldViewProjection;
float4 Tint <string uiwidget = "color";> = {1, 1, 1, 1};
float3 LightDir = {0, 0, 1};
float Strength <float min = 0; float max = 2;> = 0.5;
float Unused = 3;
float4x3 Bones[4] : BoneMatrix3;
int Mode = 2;
texture BaseMap <string NTM = "base";>;
sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Point;
    MagFilter = Point;
    AddressU = Clamp;
};
float AlphaCut = 0.25;

struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
VSOut VS(float4 pos : POSITION, float2 uv : TEXCOORD0, float3 normal : NORMAL)
{
    VSOut o;
    o.pos = mul(pos, WorldViewProj);
    o.uv = uv;
    o.colour = Tint * saturate(dot(normal, LightDir)) * Scale();
    return o;
}
float4 PS(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(BaseSampler, uv) * colour * Strength;
}
technique Lit <string shadername = "Standard"; int implementation = 0;>
{
    pass Main <int weight = 3;>
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = CW;
        AlphaRef = 77;
        FogStart = <AlphaCut>;
    }
}
technique Plain
{
    pass { ZWriteEnable = false; VertexShader = NULL; PixelShader = NULL; }
}
