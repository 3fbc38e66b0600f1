
float4 PS() : COLOR0 { return float4(1, 0, 0, 1) }
technique Main { pass P0 { PixelShader = compile ps_2_0 PS(); } }
