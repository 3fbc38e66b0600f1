// The grass blades of the plant system. "AnimatedGrass" draws the node renderer's blades: the
// normal channel carries the sway data (lean in x and y, sway weight in z), and the tips move
// along the lean by waves of the accumulated sway time; "ShadowMapGeneration_AnimatedGrass" writes
// their depth for the shadow map, swaying alike so that shadows follow the blades. "Grass" draws
// the alpha-blended renderer's blades, which are swayed on the processor and faded by their
// vertex alpha. Both read the shadow map from texture slot 5 and are lit by the sun's ambient
// and diffuse colours.

float4x4 WorldViewProj : WorldViewProjection;
float4x4 World : World;
float4x4 ShadowViewProj : GLOBAL;
float ShadowBias : GLOBAL = 0.002;
float4 LIGHT_COLOR_AMB : GLOBAL = {0.5, 0.5, 0.5, 1};
float4 LIGHT_COLOR_DIFF : GLOBAL = {0.5, 0.5, 0.5, 1};
bool AlphaBlend : GLOBAL = false;
float TIME : GLOBAL = 0;
float WIND : GLOBAL = 0;
float ShadowDarkness <float min = 0; float max = 1;> = 0.5;
int AlphaCutoff : ATTRIBUTE <int uimin = 0; int uimax = 255;> = 100;

texture BaseMap <string NTM = "base";>;
texture ShadowMap <string NTM = "bump";>;

sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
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

struct AnimatedIn
{
    float4 position : POSITION;
    float3 sway : NORMAL;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

struct BladeIn
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

struct BladeOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
    float4 shadow : TEXCOORD1;
};

struct DepthOut
{
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float2 depth : TEXCOORD1;
};

// The tip's offset: two waves whose phase follows the blade's place, stronger with the wind; a
// weight of 0 (the bottom corners) keeps the blade rooted.
float4 Swayed(float4 position, float3 sway)
{
    float phase = dot(position.xy, float2(0.0031, 0.0047));
    float wave = sin(TIME * 1.7 + phase) * 0.7 + sin(TIME * 3.1 + phase * 2.3) * 0.3;
    float strength = sway.z * (0.4 + WIND);
    position.xy += sway.xy * wave * strength * 8.0;
    return position;
}

float4 SunColour(float4 vertexColour)
{
    float4 colour = saturate(LIGHT_COLOR_AMB + LIGHT_COLOR_DIFF);
    colour.a = vertexColour.a;
    return colour;
}

BladeOut Lit(float4 position, float4 colour, float2 uv)
{
    BladeOut output;
    output.position = mul(position, WorldViewProj);
    output.colour = SunColour(colour);
    output.uv = uv;
    output.shadow = mul(mul(position, World), ShadowViewProj);
    return output;
}

BladeOut AnimatedGrassVS(AnimatedIn input)
{
    return Lit(Swayed(input.position, input.sway), input.colour, input.uv);
}

BladeOut GrassVS(BladeIn input)
{
    return Lit(input.position, input.colour, input.uv);
}

DepthOut AnimatedDepthVS(AnimatedIn input)
{
    DepthOut output;
    output.position = mul(Swayed(input.position, input.sway), WorldViewProj);
    output.uv = input.uv;
    output.depth = output.position.zw;
    return output;
}

float4 GrassPS(float4 colour : COLOR0, float2 uv : TEXCOORD0, float4 shadow : TEXCOORD1) : COLOR
{
    float2 shadowUv = shadow.xy / shadow.w * float2(0.5, -0.5) + 0.5;
    float depth = shadow.z / shadow.w;
    float stored = tex2D(ShadowSampler, shadowUv).r;
    float lit = depth - ShadowBias > stored ? 1 - ShadowDarkness : 1;
    float4 result = tex2D(BaseSampler, uv) * colour;
    result.rgb *= lit;
    return result;
}

float4 DepthPS(float2 uv : TEXCOORD0, float2 depth : TEXCOORD1) : COLOR
{
    float cut = tex2D(BaseSampler, uv).a;
    clip(cut - 0.4);
    float z = depth.x / depth.y;
    return float4(z, z * z, 0, 1);
}

technique AnimatedGrass <string shadername = "AnimatedGrass"; int implementation = 0; string description = "Swaying grass nodes";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 AnimatedGrassVS();
        PixelShader = compile ps_2_0 GrassPS();
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = <AlphaCutoff>;
        AlphaBlendEnable = false;
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = None;
    }
}

technique ShadowMapGeneration_AnimatedGrass <string shadername = "ShadowMapGeneration_AnimatedGrass"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 AnimatedDepthVS();
        PixelShader = compile ps_2_0 DepthPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique Grass <string shadername = "Grass"; int implementation = 0; string description = "Alpha-blended grass, far to near";>
{
    pass P0
    {
        VertexShader = compile vs_2_0 GrassVS();
        PixelShader = compile ps_2_0 GrassPS();
        AlphaTestEnable = true;
        AlphaFunc = Greater;
        AlphaRef = 8;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = false;
        CullMode = None;
    }
}
