// Skinned geometry: up to four bones per vertex from a palette of 20 world-space bones.
// "LitSkinning_Special" lays the dynamic texture (shader map 4) over the base texture by its alpha.
#include "Lighting.h"

#define MAX_BONES 20

float4x4 ViewProj : ViewProjection;
float4x3 Bones[MAX_BONES] : BoneMatrix3;

texture BaseMap <string NTM = "base";>;
texture DynamicMap <string NTM = "shader"; int NTMIndex = 4;>;

sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D DynamicSampler = sampler_state
{
    Texture = <DynamicMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

struct SkinnedIn
{
    float4 position : POSITION;
    float3 weights : BLENDWEIGHT;
    float4 indices : BLENDINDICES;
    float3 normal : NORMAL;
    float2 uv : TEXCOORD0;
};

struct SkinnedOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

void Skin(SkinnedIn input, out float3 position, out float3 normal)
{
    float4 weights = float4(input.weights, 1 - input.weights.x - input.weights.y - input.weights.z);
    int4 bones = (int4)input.indices;
    position = 0;
    normal = 0;
    for (int i = 0; i < 4; ++i)
    {
        float4x3 bone = Bones[bones[i]];
        position += mul(input.position, bone) * weights[i];
        normal += mul(input.normal, (float3x3)bone) * weights[i];
    }
}

SkinnedOut LitSkinningVS(SkinnedIn input)
{
    SkinnedOut output;
    float3 position;
    float3 normal;
    Skin(input, position, normal);
    output.position = mul(float4(position, 1), ViewProj);
    output.colour = LitColour(normal);
    output.uv = input.uv;
    return output;
}

SkinnedOut UnlitSkinningVS(SkinnedIn input)
{
    SkinnedOut output;
    float3 position;
    float3 normal;
    Skin(input, position, normal);
    output.position = mul(float4(position, 1), ViewProj);
    output.colour = MaterialDiffuse;
    output.uv = input.uv;
    return output;
}

float4 SkinnedPS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(BaseSampler, uv) * colour;
}

float4 SkinnedSpecialPS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(BaseSampler, uv);
    float4 dynamic = tex2D(DynamicSampler, uv);
    return float4(lerp(base.rgb, dynamic.rgb, dynamic.a), base.a) * colour;
}

technique LitSkinning <string shadername = "LitSkinning"; int implementation = 0; int bonesperpartition = MAX_BONES;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitSkinningVS();
        PixelShader = compile ps_2_0 SkinnedPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique UnlitSkinning <string shadername = "UnlitSkinning"; int implementation = 0; int bonesperpartition = MAX_BONES;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 UnlitSkinningVS();
        PixelShader = compile ps_2_0 SkinnedPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}

technique LitSkinning_Special <string shadername = "LitSkinning_Special"; int implementation = 0;
                               int bonesperpartition = MAX_BONES;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitSkinningVS();
        PixelShader = compile ps_2_0 SkinnedSpecialPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        CullMode = CCW;
    }
}
