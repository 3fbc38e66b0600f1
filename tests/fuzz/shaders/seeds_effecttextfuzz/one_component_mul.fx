float4x4 M;
float4 VS(float4 p : POSITION) : POSITION { return mul((float1)p.x, M); }
technique T { pass { VertexShader = compile vs_2_0 VS(); } }
