// The shadow-map pass: depth from the light's point of view, written as a colour into a float
// render target (R16F, R32F, G16R16F or G32R32F). "Shadow" is the object's own caster shader; the
// "ShadowMapGeneration" forms are what the shadow pass switches each object's shader to (plain,
// untextured, dynamic-textured and normal-mapped objects draw alike, the skinned ones place their
// vertices by their bones first).

float4x4 WorldViewProj : WorldViewProjection;
float4x4 ViewProj : ViewProjection;
float4x3 Bones[20] : BoneMatrix3;

struct ShadowOut
{
    float4 position : POSITION;
    float2 depth : TEXCOORD0;
};

ShadowOut ShadowVS(float4 position : POSITION)
{
    ShadowOut output;
    output.position = mul(position, WorldViewProj);
    output.depth = output.position.zw;
    return output;
}

ShadowOut ShadowSkinnedVS(float4 position : POSITION, float3 weights : BLENDWEIGHT, float4 indices : BLENDINDICES)
{
    ShadowOut output;
    float4 w = float4(weights, 1 - weights.x - weights.y - weights.z);
    int4 bones = (int4)indices;
    float3 skinned = 0;
    for (int i = 0; i < 4; ++i)
    {
        skinned += mul(position, Bones[bones[i]]) * w[i];
    }
    output.position = mul(float4(skinned, 1), ViewProj);
    output.depth = output.position.zw;
    return output;
}

float4 ShadowPS(float2 depth : TEXCOORD0) : COLOR
{
    float z = depth.x / depth.y;
    return float4(z, z * z, 0, 1);
}

technique Shadow <string shadername = "Shadow"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowSkinned <string shadername = "Shadow"; int implementation = 1; int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowSkinnedVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration <string shadername = "ShadowMapGeneration"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration_NoTex <string shadername = "ShadowMapGeneration_NoTex"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration_Special <string shadername = "ShadowMapGeneration_Special"; int implementation = 0;
                                       int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGenerationNBT <string shadername = "ShadowMapGenerationNBT"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGenerationNBT_Special <string shadername = "ShadowMapGenerationNBT_Special"; int implementation = 0;
                                          int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration_Skinning <string shadername = "ShadowMapGeneration_Skinning"; int implementation = 0;
                                        int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowSkinnedVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration_SkinningSpecial <string shadername = "ShadowMapGeneration_SkinningSpecial"; int implementation = 0;
                                               int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowSkinnedVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration_SkinningNBT <string shadername = "ShadowMapGeneration_SkinningNBT"; int implementation = 0;
                                           int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowSkinnedVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}

technique ShadowMapGeneration_SkinningNBTSpecial <string shadername = "ShadowMapGeneration_SkinningNBTSpecial"; int implementation = 0;
                                                  int bonesperpartition = 20;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 ShadowSkinnedVS();
        PixelShader = compile ps_2_0 ShadowPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}
