// Lighting shared by the bundled effects: one directional light, material colours from the
// engine, ambient light as a global constant.

float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};
float4 MaterialAmbient : MaterialAmbient = {1, 1, 1, 1};
float4 MaterialEmissive : MaterialEmissive = {0, 0, 0, 0};
float4 LightDirection : LightDirWS = {0, -1, 0, 0};
float4 LightColour : GLOBAL = {1, 1, 1, 1};
float4 AmbientLight : GLOBAL = {0.35, 0.35, 0.35, 1};

float4 LitColour(float3 worldNormal)
{
    float3 toLight = -normalize(LightDirection.xyz);
    float diffuse = saturate(dot(normalize(worldNormal), toLight));
    float4 colour = MaterialEmissive + MaterialAmbient * AmbientLight + MaterialDiffuse * LightColour * diffuse;
    colour.a = MaterialDiffuse.a;
    return saturate(colour);
}
