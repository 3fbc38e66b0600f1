; Two-bone skinning with one directional light and an ambient term.
; c0-c3 view-projection, c4 light direction, c5 tint, c6 ambient light,
; c7 (3, 1, 0, 0), c10 on: bones of three registers each (rows of a 3 x 4 matrix).
vs_2_0
dcl_position v0
dcl_blendweight v1
dcl_blendindices v2
dcl_normal v3
dcl_texcoord v4
mul r1, v2, c7.x
mova a0.x, r1.x
dp4 r0.x, v0, c[a0.x + 10]
dp4 r0.y, v0, c[a0.x + 11]
dp4 r0.z, v0, c[a0.x + 12]
mul r2.xyz, r0.xyz, v1.x
mova a0.x, r1.y
dp4 r0.x, v0, c[a0.x + 10]
dp4 r0.y, v0, c[a0.x + 11]
dp4 r0.z, v0, c[a0.x + 12]
mad r2.xyz, r0.xyz, v1.y, r2.xyz
mov r2.w, c7.y
m4x4 oPos, r2, c0
dp3 r3.x, v3, -c4
max r3.x, r3.x, c7.z
add r3, r3.x, c6
mul oD0, r3, c5
mov oD0.w, c7.y
mov oT0, v4
