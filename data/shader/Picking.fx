// Picking: every object is drawn in its own flat colour ("PickColor", set before each draw) with
// its view depth beside it in the second render target, so the picker finds the object and the
// point under the cursor. The forms for textured, untextured and dynamic-textured geometry draw
// alike; the skinned one places the vertices by their bones first.
#define MAX_BONES 20

float4x4 WorldViewProj : WorldViewProjection;
float4x4 WorldView : WorldView;
float4x4 ViewProj : ViewProjection;
float4x4 View : View;
float4x3 Bones[MAX_BONES] : BoneMatrix3;
float4 PickColor : GLOBAL = {0, 0, 0, 1};

struct PickOut
{
    float4 position : POSITION;
    float4 depth : TEXCOORD0;
};

struct PickTargets
{
    float4 colour : COLOR0;
    float4 depth : COLOR1;
};

PickOut UnskinnedPickVS(float4 position : POSITION)
{
    PickOut output;
    output.position = mul(position, WorldViewProj);
    float viewDepth = mul(position, WorldView).z;
    output.depth = float4(viewDepth, viewDepth, viewDepth, 1);
    return output;
}

PickOut SkinnedPickVS(float4 position : POSITION, float3 weights : BLENDWEIGHT, float4 indices : BLENDINDICES)
{
    PickOut output;
    float4 w = float4(weights, 1 - weights.x - weights.y - weights.z);
    int4 bones = (int4)indices;
    float3 skinned = 0;
    for (int i = 0; i < 4; ++i)
    {
        skinned += mul(position, Bones[bones[i]]) * w[i];
    }
    output.position = mul(float4(skinned, 1), ViewProj);
    float viewDepth = mul(float4(skinned, 1), View).z;
    output.depth = float4(viewDepth, viewDepth, viewDepth, 1);
    return output;
}

PickTargets PickPS(float4 depth : TEXCOORD0)
{
    PickTargets output;
    output.colour = PickColor;
    output.depth = depth;
    return output;
}

technique UnskinnedPicking <string shadername = "UnskinnedPicking"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 UnskinnedPickVS();
        PixelShader = compile ps_2_0 PickPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = CCW;
    }
}

technique UnskinnedPicking_NoTex <string shadername = "UnskinnedPicking_NoTex"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 UnskinnedPickVS();
        PixelShader = compile ps_2_0 PickPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = CCW;
    }
}

technique UnskinnedPicking_Special <string shadername = "UnskinnedPicking_Special"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 UnskinnedPickVS();
        PixelShader = compile ps_2_0 PickPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = CCW;
    }
}

technique SkinnedPicking <string shadername = "SkinnedPicking"; int implementation = 0;
                          int bonesperpartition = MAX_BONES;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 SkinnedPickVS();
        PixelShader = compile ps_2_0 PickPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        CullMode = CCW;
    }
}
