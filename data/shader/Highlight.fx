// Highlight: the object being placed drawn once more over itself in the selection colour
// ("SelectionColor", set by the focus system before the draw), half transparent so the object
// shows through. The skinned form places the vertices by their bones first.
#define MAX_BONES 20

float4x4 WorldViewProj : WorldViewProjection;
float4x4 ViewProj : ViewProjection;
float4x3 Bones[MAX_BONES] : BoneMatrix3;
float3 SelectionColor : GLOBAL = {0, 0, 1};

float4 UnskinnedHighlightVS(float4 position : POSITION) : POSITION
{
    return mul(position, WorldViewProj);
}

float4 SkinnedHighlightVS(float4 position : POSITION, float3 weights : BLENDWEIGHT,
                          float4 indices : BLENDINDICES) : POSITION
{
    float4 w = float4(weights, 1 - weights.x - weights.y - weights.z);
    int4 bones = (int4)indices;
    float3 skinned = 0;
    for (int i = 0; i < 4; ++i)
    {
        skinned += mul(position, Bones[bones[i]]) * w[i];
    }
    return mul(float4(skinned, 1), ViewProj);
}

float4 HighlightPS() : COLOR0
{
    return float4(SelectionColor, 0.5);
}

technique Highlight <string shadername = "Highlight"; int implementation = 0;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 UnskinnedHighlightVS();
        PixelShader = compile ps_2_0 HighlightPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = CCW;
    }
}

technique Highlight_Skinning <string shadername = "Highlight_Skinning"; int implementation = 0;
                              int bonesperpartition = MAX_BONES;>
{
    pass P0
    {
        VertexShader = compile vs_2_0 SkinnedHighlightVS();
        PixelShader = compile ps_2_0 HighlightPS();
        ZEnable = true;
        ZFunc = LessEqual;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = CCW;
    }
}
