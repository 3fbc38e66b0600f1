
row_major float4x4 WVP : WorldViewProjection;
float4 Colour <string uiwidget = "color";> = {1, 0, 0, 1};
float4 VS(float4 pos : POSITION) : POSITION { return mul(pos, WVP); }
float4 PS() : COLOR0 { return Colour; }
float4 PSPlain() : COLOR0 { return float4(1, 1, 1, 1); }
technique LitHigh <string shadername = "Lit"; int implementation = 0; string description = "lit, best";
                   int bonesperpartition = 20; string nbtmethod = "ATI"; bool usesnirenderstate = true;>
{
    pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
technique LitLow <string shadername = "Lit"; int implementation = 2; int userversion = 5;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSPlain(); }
}
technique Plain
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSPlain(); }
}
