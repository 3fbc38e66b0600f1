float4x4 WorldViewProj : WorldViewProjection;
float4 Glow = {0, 1, 0, 1};
texture BaseMap <string NTM = "base"; int NTMIndex = 0;>;
texture DecalMap <string NTM = "decal"; int NTMIndex = 1;>;
texture Lookup <string name = "lookup.dds"; string type = "2d";>;
sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; };
sampler2D DecalSampler = sampler_state { Texture = <DecalMap>; };

struct Out { float4 pos : POSITION; float2 uv : TEXCOORD0; };
Out VSPlain(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    Out o;
    o.pos = mul(pos, WorldViewProj);
    o.uv = uv;
    return o;
}
Out VSLit(float4 pos : POSITION, float2 uv : TEXCOORD0, float3 normal : NORMAL)
{
    Out o;
    o.pos = mul(pos, WorldViewProj) + float4(normal, 0) * 0.01;
    o.uv = uv;
    return o;
}
float4 PSBase(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(BaseSampler, uv); }
float4 PSDecal(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(DecalSampler, uv); }
float4 PSGlow() : COLOR0 { return Glow; }

technique High <string shadername = "Engine"; int implementation = 0;>
{
    pass P0 { VertexShader = compile vs_3_0 VSPlain(); PixelShader = compile ps_3_0 PSBase(); }
    pass P1 { VertexShader = compile vs_3_0 VSLit(); PixelShader = compile ps_3_0 PSDecal(); }
}
technique Low <string shadername = "Engine"; int implementation = 1;>
{
    pass P0 { VertexShader = compile vs_2_0 VSPlain(); PixelShader = compile ps_2_0 PSGlow(); }
}
