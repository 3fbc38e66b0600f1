
row_major float4x4 RowWVP : WorldViewProj;
column_major float4x4 ColumnWVP : WorldViewProj;
row_major float4x4 RowTrans : worldviewprojtrans;
column_major float4x4 ColumnTrans : worldviewprojtrans;
row_major float4x4 InverseTransposed : worldviewprojit;
float GlobalScale : GLOBAL = 2;
float NoRangeA : ATTRIBUTE <float min = 0; float max = 0;> = 1;
float NoRangeB <float min = -1; float max = 0;> = 1;
float Ranged : NothingKnown <float uimin = 0; float uimax = 2;> = 1;
float Ignored : StandardsGlobal = 1;
float4 Tint <string uiwidget = "color";> = {1, 1, 1, 1};
float Unused = 3;
texture ShaderA;
texture ShaderB;
texture BaseTex <string NTM = "base";>;
texture Missing <string name = "no-such-texture-file.dds";>;
sampler2D SamplerA = sampler_state { Texture = <ShaderA>; };
sampler2D SamplerB = sampler_state { Texture = <ShaderB>; };
sampler2D SamplerBase = sampler_state { Texture = <BaseTex>; };
sampler2D SamplerMissing = sampler_state { Texture = <Missing>; };

float4 VS(float4 pos : POSITION) : POSITION
{
    float4 p = mul(pos, RowWVP) + mul(pos, ColumnWVP) + mul(pos, RowTrans) + mul(pos, ColumnTrans);
    p += mul(pos, InverseTransposed);
    return p * GlobalScale * NoRangeA * NoRangeB * Ranged * Ignored + Tint;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(SamplerA, uv) + tex2D(SamplerB, uv) + tex2D(SamplerBase, uv) + tex2D(SamplerMissing, uv);
}
technique Main
{
    pass P0
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
