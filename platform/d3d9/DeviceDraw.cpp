// Draw calls: the fixed-function key and its uniforms or the shader pair and its registers, vertex streams and the GL
// draw.
#include "platform/d3d9/BaseTexture.h"
#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/ClipPlanes.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/DrawCall.h"
#include "platform/d3d9/GLStateApplier.h"
#include "platform/d3d9/ProgramCache.h"
#include "platform/d3d9/ShaderObjects.h"
#include "platform/d3d9/ShaderPairCache.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/win32/DebugOutput.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace d3d9
{
namespace
{
// Pairs with CollectLights, which fills an array of these. The pointer refers to the light stored
// inside the DeviceState, so an entry is usable only while that state's light container stays
// unchanged; both users here read it at once and drop it.
struct ActiveLight
{
    const D3DLIGHT9* light;
};

// The first eight enabled lights in index order.
UINT CollectLights(const DeviceState& state, ActiveLight (&lights)[kMaxActiveLights])
{
    // The returned count never exceeds kMaxActiveLights; entries past it are left unwritten, so
    // callers must read only the first count of them. BuildKey and UploadLighting both call this,
    // which keeps light i of the program's key and light i of its uniforms the same light.
    UINT count = 0;
    for (const auto& entry : state.lights)
    {
        if (entry.second.enabled && count < kMaxActiveLights)
        {
            lights[count++] = {&entry.second.light};
        }
    }
    return count;
}

// A D3DCOLOR packs alpha in the top byte, then red, green and blue, while the output is in r, g,
// b, a order. For example 0x80FF0000 gives 1, 0, 0 and about 0.502.
void ColourToFloats(D3DCOLOR c, float* out)
{
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Inverse of the upper 3x3 of a row-vector matrix, written row by row.
void InverseUpper3x3(const D3DMATRIX& m, float* out)
{
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix that cannot be inverted, such as a world scale of zero on one axis, gets a factor
    // of 0, so the result is all zeros rather than infinities or NaNs.
    const float inv = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    out[0] = (e * i - f * h) * inv;
    out[1] = (c * h - b * i) * inv;
    out[2] = (b * f - c * e) * inv;
    out[3] = (f * g - d * i) * inv;
    out[4] = (a * i - c * g) * inv;
    out[5] = (c * d - a * f) * inv;
    out[6] = (d * h - e * g) * inv;
    out[7] = (b * g - a * h) * inv;
    out[8] = (a * e - b * d) * inv;
}

// Row-vector convention: the translation sits in row 3 and is added with an implied w of 1. No w
// is computed or divided by, so the matrix must be affine, as a view matrix is.
void TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m, float* out)
{
    for (int j = 0; j < 3; ++j)
    {
        out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
    }
}

// Leaves out row 3, so a translation does not bend a direction. The result keeps whatever length
// the input and matrix give it; nothing is normalized here.
void TransformDirection(const D3DVECTOR& v, const D3DMATRIX& m, float* out)
{
    for (int j = 0; j < 3; ++j)
    {
        out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j];
    }
}

// Turns Direct3D's primitive count into the vertex or index count GL wants. Five triangles need 15
// vertices as a list but 7 as a strip or fan, since each one after the first adds a single vertex.
// An unknown type yields 0, which Draw must tell apart from an empty list.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

// The default branch serves triangle lists; Draw has already turned away types outside the
// Direct3D range before this is called.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// The offset is in bytes from the start of the buffer bound to GL_ARRAY_BUFFER at the time of the
// call, so the caller must have the right buffer bound first. GL stores that buffer with the
// attribute, which is why later draws can reuse the set-up without binding it again.
void AttributePointer(GLuint location, BYTE type, GLsizei stride, std::uintptr_t offset)
{
    const void* pointer = reinterpret_cast<const void*>(offset);
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
        // The FLOAT1 to FLOAT4 codes are consecutive, so the component count comes from the
        // distance to the first: FLOAT3 is 2 past FLOAT1 and gives 3.
        glVertexAttribPointer(location, type - D3DDECLTYPE_FLOAT1 + 1, GL_FLOAT, GL_FALSE, stride, pointer);
        break;
    case D3DDECLTYPE_D3DCOLOR:
        // The colour lies in memory as blue, green, red, alpha bytes. GL_BGRA as the size swizzles
        // them into r, g, b, a order, and GL accepts it only with normalization on.
        glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_UBYTE4:
        // Unnormalized: the shader sees 0 to 255, unlike UBYTE4N below, which is scaled to 0 to 1.
        // The same split separates the plain and N forms of the short types.
        glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, pointer);
        break;
    case D3DDECLTYPE_SHORT2:
        glVertexAttribPointer(location, 2, GL_SHORT, GL_FALSE, stride, pointer);
        break;
    case D3DDECLTYPE_SHORT4:
        glVertexAttribPointer(location, 4, GL_SHORT, GL_FALSE, stride, pointer);
        break;
    case D3DDECLTYPE_UBYTE4N:
        glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_SHORT2N:
        glVertexAttribPointer(location, 2, GL_SHORT, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_SHORT4N:
        glVertexAttribPointer(location, 4, GL_SHORT, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_USHORT2N:
        glVertexAttribPointer(location, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_USHORT4N:
        glVertexAttribPointer(location, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_UDEC3:
        // GL takes this packed format only with four components, or GL_BGRA, so w is fed from the
        // top two bits although the Direct3D type has three components.
        glVertexAttribPointer(location, 4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE, stride, pointer);
        break;
    case D3DDECLTYPE_DEC3N:
        glVertexAttribPointer(location, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, pointer);
        break;
    case D3DDECLTYPE_FLOAT16_2:
        glVertexAttribPointer(location, 2, GL_HALF_FLOAT, GL_FALSE, stride, pointer);
        break;
    case D3DDECLTYPE_FLOAT16_4:
        glVertexAttribPointer(location, 4, GL_HALF_FLOAT, GL_FALSE, stride, pointer);
        break;
    default:
        break;
    }
}

// Gathers what selects a fixed-function program, as opposed to values that can go up as uniforms.
// Fields that do not matter for the current state are left at their defaults, so states that
// differ only there share one program. Draw also uses the finished key to decide which textures to
// bind.
FixedFunctionKey BuildKey(const DeviceState& state, const VertexLayoutSummary& layout, SampledTexture* const* textures)
{
    FixedFunctionKey key;
    const DWORD* rs = state.renderStates;
    key.positionT = layout.positionT;
    key.normal = layout.normal;
    key.color0 = layout.color[0];
    key.color1 = layout.color[1];
    const DWORD blend = rs[D3DRS_VERTEXBLEND];
    // n blend weights mean n + 1 matrices, because the last weight is implied: D3DVBF_2WEIGHTS
    // gives 3. Values outside the 1 to 3 weight range fall back to one matrix, so the result lies
    // between 1 and 4 and fits the arrays in UploadTransforms.
    key.blendMatrices = static_cast<std::uint8_t>(blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS ? blend + 1 : 1);
    key.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
    // Pretransformed vertices are already in screen space and are not lit, whatever the render
    // state says.
    key.lighting = rs[D3DRS_LIGHTING] != 0 && !layout.positionT;
    key.specular = rs[D3DRS_SPECULARENABLE] != 0;
    if (key.lighting)
    {
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        const bool colourVertex = rs[D3DRS_COLORVERTEX] != 0;
        // With D3DRS_COLORVERTEX off, the four sources become 0, which is D3DMCS_MATERIAL, so
        // vertex colours are ignored by the lighting.
        key.diffuseSource = colourVertex ? static_cast<std::uint8_t>(rs[D3DRS_DIFFUSEMATERIALSOURCE]) : 0;
        key.ambientSource = colourVertex ? static_cast<std::uint8_t>(rs[D3DRS_AMBIENTMATERIALSOURCE]) : 0;
        key.specularSource = colourVertex ? static_cast<std::uint8_t>(rs[D3DRS_SPECULARMATERIALSOURCE]) : 0;
        key.emissiveSource = colourVertex ? static_cast<std::uint8_t>(rs[D3DRS_EMISSIVEMATERIALSOURCE]) : 0;
        ActiveLight lights[kMaxActiveLights];
        key.lightCount = static_cast<std::uint8_t>(CollectLights(state, lights));
        for (UINT i = 0; i < key.lightCount; ++i)
        {
            // Only the light's type belongs in the key; its colours, position and cone are
            // uniforms, so moving a light does not call for another program.
            key.lightTypes[i] = static_cast<std::uint8_t>(lights[i].light->Type);
        }
    }
    else
    {
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    }
    key.fog = rs[D3DRS_FOGENABLE] != 0;
    if (key.fog)
    {
        key.fogVertex = static_cast<std::uint8_t>(rs[D3DRS_FOGVERTEXMODE]);
        key.fogTable = static_cast<std::uint8_t>(rs[D3DRS_FOGTABLEMODE]);
        key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
    }
    // A test that passes every pixel is treated as no test. The reference value is sent as a
    // uniform and so stays out of the key.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
    {
        key.alphaTest = static_cast<std::uint8_t>(rs[D3DRS_ALPHAFUNC]);
    }
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    for (UINT i = 0; i < kMaxStages; ++i)
    {
        const DWORD* ts = state.stageStates[i];
        // The cascade ends at the first disabled stage, even if later ones are set up. D3DTOP_LERP
        // is the highest operation, so a larger value is invalid and ends it too.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE || ts[D3DTSS_COLOROP] > D3DTOP_LERP)
        {
            break;
        }
        FixedFunctionStageKey& st = key.stages[i];
        st.colorOp = static_cast<std::uint8_t>(ts[D3DTSS_COLOROP]);
        // Index 0 holds the extra argument that only the three-operand operations, multiply-add
        // and lerp, use; 1 and 2 are the usual pair.
        st.colorArg[0] = static_cast<std::uint8_t>(ts[D3DTSS_COLORARG0]);
        st.colorArg[1] = static_cast<std::uint8_t>(ts[D3DTSS_COLORARG1]);
        st.colorArg[2] = static_cast<std::uint8_t>(ts[D3DTSS_COLORARG2]);
        // Unlike the colour operation, an invalid alpha operation does not end the cascade; it
        // only disables alpha for this stage.
        st.alphaOp = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAOP] > D3DTOP_LERP ? D3DTOP_DISABLE : ts[D3DTSS_ALPHAOP]);
        st.alphaArg[0] = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAARG0]);
        st.alphaArg[1] = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAARG1]);
        st.alphaArg[2] = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAARG2]);
        st.resultTemp = ts[D3DTSS_RESULTARG] == D3DTA_TEMP;
        // Without a bound texture the stage still counts, since it may combine colours alone, but
        // its texture and coordinate fields stay at their defaults.
        if (SampledTexture* texture = textures[i])
        {
            st.texture = texture->SampleKind();
            const DWORD index = ts[D3DTSS_TEXCOORDINDEX];
            st.coordSet = static_cast<std::uint8_t>(index & 7);
            // The low bits choose the coordinate set and the high word a generation mode. For
            // example 0x00020001 gives set 1 and mode 2, which is the camera-space position.
            st.coordMode = static_cast<std::uint8_t>((index >> 16) & 0xF);
            const DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
            // The low byte is the coordinate count and D3DTTFF_PROJECTED is a separate bit above
            // it. D3DTTFF_COUNT3 with the projected bit is 259, giving a count of 3 and projected
            // true; the projected bit with no count is ignored.
            st.transformCount = static_cast<std::uint8_t>(std::min<DWORD>(flags & 0xFF, 4));
            st.projected = st.transformCount && (flags & D3DTTFF_PROJECTED) != 0;
            // The vertex's own coordinate size matters only when coordinates come from the vertex;
            // for generated ones it is 0.
            st.inputSize = static_cast<std::uint8_t>(st.coordMode == 0 ? layout.texCoordSize[st.coordSet] : 0);
        }
        // Set on each pass rather than after the loop, so that it ends as the number of stages
        // before the break.
        key.stageCount = static_cast<std::uint8_t>(i + 1);
    }
    return key;
}

// Needs the program to be current, because glUniform calls act on the current program. Draw calls
// it only when the program's transformSerial lags behind the state's.
void UploadTransforms(FixedFunctionProgram& program, const DeviceState& state, const FixedFunctionKey& key)
{
    float worldView[4][16];
    float normals[4][9];
    const UINT matrices = std::max<UINT>(1, key.blendMatrices);
    for (UINT i = 0; i < matrices; ++i)
    {
        // Row vectors are multiplied by world first and then view, so the operand order matters.
        // One product is made for each blend matrix.
        const D3DMATRIX wv = Multiply(state.world[i], state.view);
        std::memcpy(worldView[i], &wv, sizeof(wv));
        InverseUpper3x3(wv, normals[i]);
    }
    // The matrices are stored row by row for row vectors. Uploading them untransposed makes each
    // row a GL column, so matrix times column vector in the shader gives the same result as
    // Direct3D's vector times matrix.
    glUniformMatrix4fv(program.worldView, static_cast<GLsizei>(matrices), GL_FALSE, &worldView[0][0]);
    if (program.normalMatrix >= 0)
    {
        // Normals need the inverse transpose. The array holds the plain inverse by rows; compared
        // with the world-view upload, GL_TRUE supplies the extra transpose, so the shader can
        // multiply both in the same way.
        glUniformMatrix3fv(program.normalMatrix, static_cast<GLsizei>(matrices), GL_TRUE, &normals[0][0]);
    }
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, &state.projection.m[0][0]);
    if (program.texMatrix >= 0)
    {
        // Sends all eight texture matrices in one call, which relies on state.texture being a
        // contiguous array of plain 4x4 floats.
        glUniformMatrix4fv(program.texMatrix, 8, GL_FALSE, &state.texture[0].m[0][0]);
    }
    const D3DVIEWPORT9& vp = state.viewport;
    glUniform4f(program.viewport, static_cast<float>(vp.X), static_cast<float>(vp.Y), static_cast<float>(vp.Width),
                static_cast<float>(vp.Height));
}

// Despite the name this also sends fog, texture factor, stage constants, bump values and the alpha
// reference. Draw runs it when either lightingSerial or viewSerial differs, so a change to any
// value read here has to move one of those serials to reach the program.
void UploadLighting(FixedFunctionProgram& program, const DeviceState& state)
{
    const DWORD* rs = state.renderStates;
    if (program.material >= 0)
    {
        const D3DMATERIAL9& m = state.material;
        // The four colours travel as one array, so this order, diffuse, ambient, specular,
        // emissive, is the order of the array's elements in the shader.
        const D3DCOLORVALUE colours[4] = {m.Diffuse, m.Ambient, m.Specular, m.Emissive};
        glUniform4fv(program.material, 4, &colours[0].r);
        glUniform1f(program.materialPower, m.Power);
        float ambient[4];
        ColourToFloats(rs[D3DRS_AMBIENT], ambient);
        glUniform4fv(program.globalAmbient, 1, ambient);
    }
    if (program.lightDiffuse >= 0 || program.lightAmbient >= 0)
    {
        ActiveLight lights[kMaxActiveLights];
        const UINT count = CollectLights(state, lights);
        // Zero-initialized and uploaded at full size, so slots past count hold zeros and not an
        // earlier draw's lights. The size of 8 is fixed here, so kMaxActiveLights must not grow
        // beyond it.
        float diffuse[8][4] = {}, specular[8][4] = {}, ambient[8][4] = {};
        float position[8][3] = {}, direction[8][3] = {}, attenuation[8][4] = {}, spot[8][3] = {};
        for (UINT i = 0; i < count; ++i)
        {
            const D3DLIGHT9& l = *lights[i].light;
            std::memcpy(diffuse[i], &l.Diffuse, 16);
            std::memcpy(specular[i], &l.Specular, 16);
            std::memcpy(ambient[i], &l.Ambient, 16);
            // Lights go to the shader in view space. That is why a camera move alone, with no
            // light changed, must repeat this upload.
            TransformPoint(l.Position, state.view, position[i]);
            TransformDirection(l.Direction, state.view, direction[i]);
            attenuation[i][0] = l.Range;
            attenuation[i][1] = l.Attenuation0;
            attenuation[i][2] = l.Attenuation1;
            attenuation[i][3] = l.Attenuation2;
            // Theta and Phi are full cone angles, while the shader gets the cosine of the half
            // angle to compare with a dot product. A Theta of 60 degrees gives cos 30, about
            // 0.866.
            spot[i][0] = std::cos(l.Theta * 0.5f);
            spot[i][1] = std::cos(l.Phi * 0.5f);
            spot[i][2] = l.Falloff;
        }
        glUniform4fv(program.lightDiffuse, 8, &diffuse[0][0]);
        glUniform4fv(program.lightSpecular, 8, &specular[0][0]);
        glUniform4fv(program.lightAmbient, 8, &ambient[0][0]);
        glUniform3fv(program.lightPosition, 8, &position[0][0]);
        glUniform3fv(program.lightDirection, 8, &direction[0][0]);
        glUniform4fv(program.lightAttenuation, 8, &attenuation[0][0]);
        glUniform3fv(program.lightSpot, 8, &spot[0][0]);
    }
    // Direct3D passes these floats through DWORD render states, so the bits are reinterpreted. A
    // numeric cast would turn 1.0f, stored as 0x3F800000, into 1065353216.
    glUniform4f(program.fog, std::bit_cast<float>(rs[D3DRS_FOGSTART]), std::bit_cast<float>(rs[D3DRS_FOGEND]),
                std::bit_cast<float>(rs[D3DRS_FOGDENSITY]), 0.0f);
    float colour[4];
    ColourToFloats(rs[D3DRS_FOGCOLOR], colour);
    glUniform4fv(program.fogColor, 1, colour);
    ColourToFloats(rs[D3DRS_TEXTUREFACTOR], colour);
    glUniform4fv(program.textureFactor, 1, colour);
    float constants[8][4];
    float bump[8][4];
    float luminance[8][2];
    // The loop must fill all 8 entries the uploads below read, as these arrays start
    // uninitialized.
    for (UINT i = 0; i < kMaxStages; ++i)
    {
        const DWORD* ts = state.stageStates[i];
        ColourToFloats(ts[D3DTSS_CONSTANT], constants[i]);
        bump[i][0] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT00]);
        bump[i][1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT01]);
        bump[i][2] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT10]);
        bump[i][3] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT11]);
        luminance[i][0] = std::bit_cast<float>(ts[D3DTSS_BUMPENVLSCALE]);
        luminance[i][1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVLOFFSET]);
    }
    glUniform4fv(program.stageConstant, 8, &constants[0][0]);
    glUniform4fv(program.bumpMatrix, 8, &bump[0][0]);
    glUniform2fv(program.bumpLuminance, 8, &luminance[0][0]);
    // The reference stays on the 0 to 255 scale and is not divided by 255; only its low byte
    // counts.
    glUniform1f(program.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
}
} // namespace

// Chooses the pipeline for Draw: a null result, whatever its cause, sends the draw through the
// fixed-function path.
ShaderPairProgram* Device::CurrentShaderProgram()
{
    if (!m_vertexShader && !m_pixelShader)
    {
        return nullptr;
    }
    // The programs share varyings only with each other, so a shader paired with a fixed-function
    // half draws wholly through the fixed-function pipeline; said once per shader.
    if (!m_vertexShader || !m_pixelShader)
    {
        // Held by reference, so that setting fallbackReported sticks to the shader and later draws
        // stay quiet.
        TranslatedShader& alone = m_vertexShader ? m_vertexShader->Translated() : m_pixelShader->Translated();
        if (!alone.fallbackReported)
        {
            alone.fallbackReported = true;
            OutputDebugStringA((std::string("Direct3D: a ") + (m_vertexShader ? "vertex" : "pixel") +
                                " shader without a programmable partner is drawn through the fixed-function "
                                "pipeline\n")
                                   .c_str());
        }
        return nullptr;
    }
    return m_shaderPrograms->Get(m_vertexShader, m_vertexShader->Translated().program, m_pixelShader,
                                 m_pixelShader->Translated().program);
}

// Runs for every shader draw with no serial check, and needs the program to be current. A location
// of -1 means the linked program does not use that uniform, so its block is skipped.
void Device::UploadShaderConstants(ShaderPairProgram& program)
{
    if (program.vertexConstants >= 0 && program.vertexConstantCount > 0)
    {
        // The program's count is capped at the size of the register array, so GL does not read
        // past the end of the state.
        glUniform4fv(program.vertexConstants,
                     static_cast<GLsizei>(std::min<UINT>(program.vertexConstantCount, kVertexFloatConstants)),
                     m_state.vertexFloats);
    }
    if (program.pixelConstants >= 0 && program.pixelConstantCount > 0)
    {
        glUniform4fv(program.pixelConstants,
                     static_cast<GLsizei>(std::min<UINT>(program.pixelConstantCount, kPixelFloatConstants)),
                     m_state.pixelFloats);
    }
    // Integer and boolean registers, read only by byte-code programs.
    if (program.vertexInts >= 0 && program.vertexIntCount > 0)
    {
        glUniform4iv(program.vertexInts, static_cast<GLsizei>(std::min<UINT>(program.vertexIntCount, kIntConstants)),
                     m_state.vertexInts);
    }
    if (program.vertexBools >= 0 && program.vertexBoolCount > 0)
    {
        glUniform1iv(program.vertexBools, static_cast<GLsizei>(std::min<UINT>(program.vertexBoolCount, kBoolConstants)),
                     m_state.vertexBools);
    }
    if (program.pixelInts >= 0 && program.pixelIntCount > 0)
    {
        glUniform4iv(program.pixelInts, static_cast<GLsizei>(std::min<UINT>(program.pixelIntCount, kIntConstants)),
                     m_state.pixelInts);
    }
    if (program.pixelBools >= 0 && program.pixelBoolCount > 0)
    {
        glUniform1iv(program.pixelBools, static_cast<GLsizei>(std::min<UINT>(program.pixelBoolCount, kBoolConstants)),
                     m_state.pixelBools);
    }
    // One gather serves both uniforms. If only one is present, GL ignores the upload to the
    // other's location of -1.
    if (program.bumpEnv >= 0 || program.bumpLuminance >= 0)
    {
        float matrix[kMaxStages][4];
        float luminance[kMaxStages][2];
        for (UINT i = 0; i < kMaxStages; ++i)
        {
            const DWORD* ts = m_state.stageStates[i];
            matrix[i][0] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT00]);
            matrix[i][1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT01]);
            matrix[i][2] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT10]);
            matrix[i][3] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT11]);
            luminance[i][0] = std::bit_cast<float>(ts[D3DTSS_BUMPENVLSCALE]);
            luminance[i][1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVLOFFSET]);
        }
        glUniform4fv(program.bumpEnv, kMaxStages, &matrix[0][0]);
        glUniform2fv(program.bumpLuminance, kMaxStages, &luminance[0][0]);
    }
    if (program.halfPixel >= 0)
    {
        // An empty viewport is treated as one pixel wide or high, which avoids a division by zero.
        // Clip space spans 2 units over the viewport, so half a pixel is 1 / size: for 800 by 600
        // the shift is 0.00125 and about -0.00167.
        const float width = m_state.viewport.Width > 0 ? static_cast<float>(m_state.viewport.Width) : 1.0f;
        const float height = m_state.viewport.Height > 0 ? static_cast<float>(m_state.viewport.Height) : 1.0f;
        // The shift is added before the program flips y, and Direct3D's pixel centres sit half a pixel
        // left of and above GL's: in GL's flipped space that is +half a pixel on both axes, the same
        // shift the fixed-function path applies.
        glUniform2f(program.halfPixel, 1.0f / width, -1.0f / height);
    }
    if (program.alphaFunc >= 0)
    {
        const DWORD* rs = m_state.renderStates;
        // 0 stands for no test. It cannot clash with a real function, because the D3DCMP values
        // start at 1.
        glUniform1i(program.alphaFunc, rs[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(rs[D3DRS_ALPHAFUNC]) : 0);
        glUniform1f(program.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
    }
    if (program.fogMode >= 0)
    {
        const DWORD* rs = m_state.renderStates;
        const DWORD table = rs[D3DRS_FOGTABLEMODE];
        // The shader's modes are 0 for no fog, 1 for fog without a table, and 2, 3 and 4 for exp,
        // exp2 and linear tables, each being the D3DFOG value plus 1. A table value beyond linear
        // turns fog off.
        const GLint mode = !rs[D3DRS_FOGENABLE]     ? 0
                           : table == D3DFOG_NONE   ? 1
                           : table <= D3DFOG_LINEAR ? static_cast<GLint>(table) + 1
                                                    : 0;
        glUniform1i(program.fogMode, mode);
        // Table fog reads w under a perspective projection, as the fixed-function path does.
        glUniform4f(program.fog, std::bit_cast<float>(rs[D3DRS_FOGSTART]), std::bit_cast<float>(rs[D3DRS_FOGEND]),
                    std::bit_cast<float>(rs[D3DRS_FOGDENSITY]), m_state.projection.m[2][3] != 0.0f ? 1.0f : 0.0f);
        float colour[4];
        ColourToFloats(rs[D3DRS_FOGCOLOR], colour);
        glUniform4fv(program.fogColor, 1, colour);
    }
}

// The four public draw calls only fill in a DrawCall and leave validation of the type, state
// set-up and the GL call to Draw.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    return Draw({.type = type, .primitiveCount = primitiveCount, .startVertex = startVertex});
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                     UINT startIndex, UINT primitiveCount)
{
    (void)minIndex;
    (void)vertexCount;
    // The caller's index range is only a hint and is not used; Draw finds the highest index from
    // the index buffer itself.
    return Draw({.type = type,
                 .primitiveCount = primitiveCount,
                 .indexed = true,
                 .baseVertex = baseVertex,
                 .startIndex = startIndex});
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (!vertices || stride == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // For a non-indexed draw the vertex count follows from the primitives, so this tells Draw
    // exactly how much of the caller's memory to copy.
    const HRESULT result = Draw({.type = type,
                                 .primitiveCount = primitiveCount,
                                 .userVertices = vertices,
                                 .userStride = stride,
                                 .userVertexCount = VertexCount(type, primitiveCount)});
    // Direct3D forgets stream 0 and the indices after a user-pointer draw.
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Done whatever Draw returned. The interface pointer and the binding's offset and stride are
    // cleared together so that the two do not disagree.
    m_streams[0] = nullptr;
    m_state.streams[0] = StreamBinding{};
    return result;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                       const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride)
{
    if (!vertices || !indices || stride == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    {
        return D3DERR_INVALIDCALL;
    }
    // Indices count from the start of the caller's vertices, not from minIndex, so the skipped
    // front part must be included. With minIndex 10 and 20 vertices, 30 are copied and the highest
    // index allowed is 29.
    const HRESULT result = Draw({.type = type,
                                 .primitiveCount = primitiveCount,
                                 .indexed = true,
                                 .userVertices = vertices,
                                 .userStride = stride,
                                 .userIndices = indices,
                                 .userIndexFormat = indexFormat,
                                 .userVertexCount = minIndex + vertexCount});
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_streams[0] = nullptr;
    m_state.streams[0] = StreamBinding{};
    m_indices = nullptr;
    return result;
}

// The order is: validate without touching GL, make the context and framebuffer ready, select a
// program and its uniforms, apply state and textures, set up vertices, then draw. The validation
// comes first so that a refused call leaves GL as it was.
HRESULT Device::Draw(const DrawCall& call)
{
    const UINT count = VertexCount(call.type, call.primitiveCount);
    // An empty draw succeeds and does nothing. An unknown type also has a count of 0, so the type
    // is tested too and falls through to the error below.
    if (count == 0 && call.type >= D3DPT_POINTLIST && call.type <= D3DPT_TRIANGLEFAN)
    {
        return D3D_OK;
    }
    if (call.type < D3DPT_POINTLIST || call.type > D3DPT_TRIANGLEFAN)
    {
        return D3DERR_INVALIDCALL;
    }
    // Held to the end of the draw, since bindings, state and the cached vertex set-up are read and
    // changed throughout. It is recursive, so a thread already holding it can enter.
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    VertexDeclaration* declaration = m_declaration;
    if (!declaration || (call.indexed && !call.userIndices && !m_indices))
    {
        return D3DERR_INVALIDCALL;
    }
    // Reads past the end of a buffer are refused here: GL would read arbitrary memory.
    const UINT indexSize = call.userIndices ? (call.userIndexFormat == D3DFMT_INDEX16 ? 2 : 4)
                                            : (call.indexed && m_indices->Format() == D3DFMT_INDEX16 ? 2 : 4);
    // The end of the index range is compared in bytes: start 6 and count 3 with 16-bit indices
    // need 18 bytes.
    if (call.indexed && !call.userIndices &&
        static_cast<std::uint64_t>(call.startIndex + count) * indexSize > m_indices->Data().Length())
    {
        return D3DERR_INVALIDCALL;
    }
    if (!call.userVertices)
    {
        // The last vertex the draw reads: from the count, or from the indices themselves.
        std::int64_t lastVertex = static_cast<std::int64_t>(call.startVertex) + count - 1;
        if (call.indexed)
        {
            lastVertex = static_cast<std::int64_t>(call.baseVertex) + m_indices->MaxIndex(call.startIndex, count);
            // The check below measures only the highest vertex. A negative base could place low
            // indices before the start of the buffer, so it is refused outright.
            if (call.baseVertex < 0)
            {
                return D3DERR_INVALIDCALL;
            }
        }
        for (const VertexAttribute& attribute : declaration->Attributes())
        {
            VertexBuffer* buffer = m_streams[attribute.stream];
            const StreamBinding& binding = m_state.streams[attribute.stream];
            // Only the attribute's own bytes must fit, not the whole last stride. Last vertex 9
            // with stride 32 and a three-float attribute at offset 12 needs 9 * 32 + 12 + 12 = 312
            // bytes, not 320. Streams with no buffer are skipped, as they are not enabled later
            // either.
            if (buffer && static_cast<std::uint64_t>(lastVertex) * binding.stride + binding.offset + attribute.offset +
                                  DeclTypeSize(attribute.type) >
                              buffer->Data().Length())
            {
                return D3DERR_INVALIDCALL;
            }
        }
    }
    else if (call.userIndices)
    {
        // Only userVertexCount vertices are copied from the caller, so an index at or beyond that
        // would read outside the copy. Non-indexed user draws need no scan, as their count is the
        // copied count.
        UINT highest = 0;
        for (UINT i = 0; i < count; ++i)
        {
            highest = std::max<UINT>(highest, indexSize == 2 ? static_cast<const std::uint16_t*>(call.userIndices)[i]
                                                             : static_cast<const std::uint32_t*>(call.userIndices)[i]);
        }
        if (highest >= call.userVertexCount)
        {
            return D3DERR_INVALIDCALL;
        }
    }
    // A lost device reports success without drawing, but only after the checks above, so bad
    // arguments still fail.
    if (m_lost)
    {
        return D3D_OK;
    }
    GlScope scope(*this);
    // The framebuffer is prepared only once the scope reports ready, as the short circuit skips it
    // otherwise.
    if (!scope.Ready() || !PrepareFramebuffer())
    {
        return D3DERR_INVALIDCALL;
    }
    ShaderPairProgram* shaderProgram = CurrentShaderProgram();
    FixedFunctionKey key{};
    if (shaderProgram)
    {
        // The program must be current before its constants are sent, because glUniform writes to
        // the current program. The fixed-function branch below keeps the same order.
        m_glState->UseProgram(shaderProgram->program);
        UploadShaderConstants(*shaderProgram);
        ApplyClipPlanes(m_state, shaderProgram->clipPlanes, false, shaderProgram->clipPlaneMask, m_appliedClipPlanes);
    }
    else
    {
        // The key is kept outside this branch because the texture binding further down reads its
        // stages.
        key = BuildKey(m_state, declaration->Summary(), m_textures);
        FixedFunctionProgram* program = m_programs->Get(key);
        if (!program)
        {
            return D3DERR_DRIVERINTERNALERROR;
        }
        m_glState->UseProgram(program->program);
        ApplyClipPlanes(m_state, program->clipPlanes, true, program->clipPlaneMask, m_appliedClipPlanes);
        // Uniform values live in the program object, so each program remembers the serial it last
        // saw. If the state is at 7, a program last used at 5 uploads again, while one already at
        // 7 skips the work.
        const bool transformsChanged = program->transformSerial != m_state.transformSerial;
        if (transformsChanged)
        {
            UploadTransforms(*program, m_state, key);
            program->transformSerial = m_state.transformSerial;
        }
        // The view serial counts here because light positions and directions are uploaded in view
        // space.
        if (program->viewSerial != m_state.viewSerial || program->lightingSerial != m_state.lightingSerial)
        {
            UploadLighting(*program, m_state);
            program->lightingSerial = m_state.lightingSerial;
            program->viewSerial = m_state.viewSerial;
        }
    }
    // Facts about the bound targets that the render states do not hold: whether there is depth or
    // stencil at all, and which colour targets have no alpha channel.
    TargetInfo targets{};
    targets.depth = m_depthStencil != nullptr;
    targets.stencil = m_depthStencil && m_depthStencil->Format().stencilBits > 0;
    targets.depthBits = m_depthStencil ? m_depthStencil->Format().depthBits : 0;
    for (UINT i = 0; i < kMaxRenderTargets; ++i)
    {
        targets.opaque[i] = m_renderTargets[i] && !m_renderTargets[i]->Format().hasAlpha;
    }
    m_glState->Apply(m_state, targets);

    // Must be called only for a slot with a texture, as it dereferences the pointer unchecked.
    // PrepareForDraw comes first because it supplies the GL name that is then bound.
    const auto bindSampler = [this](UINT i)
    {
        SampledTexture* texture = m_textures[i];
        const unsigned name = texture->PrepareForDraw();
        m_glState->BindTexture(i, texture->GlTarget(), name);
        m_glState->ApplySampler(i, m_samplers[i], m_state.samplerStates[i], texture->Mipmapped());
    };
    if (shaderProgram)
    {
        // Only samplers the program lists are bound. Slots out of range or without a texture are
        // passed over, leaving whatever was bound there.
        for (const UINT i : shaderProgram->samplers)
        {
            if (i < kSamplerSlots && m_textures[i])
            {
                bindSampler(i);
            }
        }
    }
    // Runs only for fixed-function draws. BuildKey sets a stage's texture kind only when a texture
    // is bound, so a nonzero kind means the pointer is valid.
    for (UINT i = 0; !shaderProgram && i < key.stageCount; ++i)
    {
        if (key.stages[i].texture)
        {
            bindSampler(i);
        }
    }

    // Vertex streams; the attribute set-up is kept while layout and buffers stay the same.
    std::uint32_t enabled = 0;
    VertexSetup setup;
    setup.declaration = declaration;
    setup.user = call.userVertices != nullptr;
    std::size_t userOffset = 0;
    if (call.userVertices)
    {
        // The caller's memory is copied now, so it may be reused once the call returns. The result
        // is a byte offset into the shared buffer, with all bits set marking failure. No bind
        // follows in this function, so the attribute set-up relies on that buffer being left bound
        // to GL_ARRAY_BUFFER.
        userOffset = m_userVertices.Upload(call.userVertices,
                                           static_cast<std::size_t>(call.userVertexCount) * call.userStride, 16);
        if (userOffset == ~std::size_t{0})
        {
            return D3DERR_DRIVERINTERNALERROR;
        }
        setup.streams[0] = {m_userVertices.Name(), static_cast<UINT>(userOffset), call.userStride};
    }
    else
    {
        for (const VertexAttribute& attribute : declaration->Attributes())
        {
            VertexBuffer* buffer = m_streams[attribute.stream];
            // Several attributes often share a stream. The zero test prepares each buffer once and
            // records it for the others.
            if (buffer && setup.streams[attribute.stream].buffer == 0)
            {
                setup.streams[attribute.stream] = {buffer->Data().PrepareForDraw(),
                                                   m_state.streams[attribute.stream].offset,
                                                   m_state.streams[attribute.stream].stride};
            }
        }
    }
    // User draws never match, since their data lands at a changing offset. Otherwise equal
    // declaration, buffers, offsets and strides mean that the attribute pointers GL holds are
    // still right.
    const bool sameSetup = !setup.user && setup == m_lastVertexSetup;
    for (const VertexAttribute& attribute : declaration->Attributes())
    {
        // With an unchanged set-up only the mask is rebuilt, because EnableAttributes still needs
        // it; pointers and buffer binds are left alone.
        if (sameSetup)
        {
            if (setup.streams[attribute.stream].buffer != 0)
            {
                enabled |= 1u << attribute.location;
            }
            continue;
        }
        GLsizei stride = 0;
        std::uintptr_t offset = attribute.offset;
        if (call.userVertices)
        {
            // A user-pointer draw supplies stream 0 only, so attributes from other streams stay
            // disabled and read their constant values.
            if (attribute.stream != 0)
            {
                continue;
            }
            stride = static_cast<GLsizei>(call.userStride);
            offset += userOffset;
        }
        else
        {
            VertexBuffer* buffer = m_streams[attribute.stream];
            if (!buffer)
            {
                continue;
            }
            glBindBuffer(GL_ARRAY_BUFFER, setup.streams[attribute.stream].buffer);
            stride = static_cast<GLsizei>(m_state.streams[attribute.stream].stride);
            offset += m_state.streams[attribute.stream].offset;
        }
        AttributePointer(static_cast<GLuint>(attribute.location), attribute.type, stride, offset);
        enabled |= 1u << attribute.location;
    }
    m_glState->EnableAttributes(enabled);
    // After a user draw the pointers refer to the user buffer, so the remembered set-up is cleared
    // and the next buffer draw specifies them afresh.
    m_lastVertexSetup = setup.user ? VertexSetup{} : setup;
    // Elements the vertex lacks read as Direct3D's defaults.
    if (!(enabled & (1u << kAttribColor0)))
    {
        // A disabled attribute reads its current constant value, so a missing diffuse colour is
        // opaque white; the missing specular colour below is black.
        glVertexAttrib4f(kAttribColor0, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (!(enabled & (1u << kAttribColor1)))
    {
        glVertexAttrib4f(kAttribColor1, 0.0f, 0.0f, 0.0f, 1.0f);
    }

    const GLenum mode = PrimitiveMode(call.type);
    if (!call.indexed)
    {
        glDrawArrays(mode, static_cast<GLint>(call.startVertex), static_cast<GLsizei>(count));
    }
    else
    {
        const GLenum glIndexType = indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        if (call.userIndices)
        {
            // Exactly count indices are copied. As in the vertex path, the offset returned is in
            // bytes and all bits set means failure.
            const std::size_t indexOffset =
                m_userIndices.Upload(call.userIndices, static_cast<std::size_t>(count) * indexSize, indexSize);
            if (indexOffset == ~std::size_t{0})
            {
                return D3DERR_DRIVERINTERNALERROR;
            }
            glDrawElements(mode, static_cast<GLsizei>(count), glIndexType, reinterpret_cast<const void*>(indexOffset));
        }
        else
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices->Data().PrepareForDraw());
            // GL wants the start as a byte offset: start index 6 with 16-bit indices is 12. The
            // base vertex is added to each index after it is fetched, so buffers need no rebinding
            // for it.
            glDrawElementsBaseVertex(
                mode, static_cast<GLsizei>(count), glIndexType,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(call.startIndex) * indexSize),
                call.baseVertex);
        }
    }
    // The device's own blits and clears run programs without clip distances: none stays on.
    if (m_appliedClipPlanes != 0)
    {
        DWORD none = 0;
        ApplyClipPlanes(m_state, -1, false, none, m_appliedClipPlanes);
    }
    ReportGlErrors("a draw");
    // Reached only after a draw was issued, so the early returns above leave the targets unmarked.
    MarkTargetsWritten();
    return D3D_OK;
}
} // namespace d3d9
