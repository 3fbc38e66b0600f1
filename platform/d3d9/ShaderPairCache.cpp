/*
 * Turns a vertex and a pixel shader's GLSL into one linked GL program and remembers it under the
 * pair of keys. On a miss, Get edits copies of both texts in a fixed order: varyings are matched,
 * fog is added for pixel shaders below 3.0, then clip distances and the alpha test. It compiles
 * and links the result, looks up the uniform locations and assigns the sampler units once. A pair
 * that fails is stored as null, so later calls return at once. Forget must run before a key's
 * address can be used again.
 */
#include "platform/d3d9/ShaderPairCache.h"

#include "platform/d3d9/ClipPlanes.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/VaryingMatch.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/gpucodec/ShaderProgram.h"
#include "platform/win32/DebugOutput.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

namespace d3d9
{
namespace
{
constexpr UINT kMaxColorOutputs = 4;

// Returns 0 when the compile fails, after sending the log, cut to the 2048-byte buffer, to the
// debug output.
GLuint Compile(GLenum type, const std::string& source, const std::string& target)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        OutputDebugStringA(("Direct3D: the GLSL of a " + target + " shader did not compile:\n" + log + "\n").c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Direct3D's alpha test applies to pixel shaders too; GL has none left in the core profile, so the
// shader's main is wrapped with the comparison (D3DCMP_* in dx_AlphaFunc, 0 when the test is off).
std::string WithAlphaTest(const std::string& glsl)
{
    // After WithFog the first match is the fog wrapper's main, so the calls nest: the alpha test's
    // main, then dx_shader_main with the fog, then dx_fog_main with the shader itself.
    const std::string entry = "void main()";
    const std::size_t at = glsl.find(entry);
    if (at == std::string::npos || glsl.find("dx_out_COLOR0") == std::string::npos)
    {
        return glsl;
    }
    std::string text = glsl;
    text.replace(at, entry.size(), "void dx_shader_main()");
    // Alpha is compared on a 0 to 255 scale, so dx_AlphaRef must be given on it too: alpha 0.5
    // becomes floor(127.5 + 0.5) = 128, which passes function 7 against 128 but fails function 5.
    // Function 1 matches no case and discards every pixel.
    text +=
        "\nuniform int dx_AlphaFunc;\n"
        "uniform float dx_AlphaRef;\n"
        "void main()\n"
        "{\n"
        "    dx_shader_main();\n"
        "    if (dx_AlphaFunc != 0)\n"
        "    {\n"
        "        float a = floor(clamp(dx_out_COLOR0.a, 0.0, 1.0) * 255.0 + 0.5);\n"
        "        bool pass = dx_AlphaFunc == 8 || (dx_AlphaFunc == 2 && a < dx_AlphaRef) ||\n"
        "                    (dx_AlphaFunc == 3 && a == dx_AlphaRef) || (dx_AlphaFunc == 4 && a <= dx_AlphaRef) ||\n"
        "                    (dx_AlphaFunc == 5 && a > dx_AlphaRef) || (dx_AlphaFunc == 6 && a != dx_AlphaRef) ||\n"
        "                    (dx_AlphaFunc == 7 && a >= dx_AlphaRef);\n"
        "        if (!pass)\n"
        "            discard;\n"
        "    }\n"
        "}\n";
    return text;
}

// Direct3D 9 fogs the output of pixel shaders below 3.0 with its fixed fog unit: the vertex
// program's oFog (vertex fog) or a factor of the pixel's depth (table fog). The pixel shader's main
// is wrapped with that blend; dx_FogMode is 0 (off), 1 (the vertex program's factor), or the table
// mode + 1 (EXP 2, EXP2 3, LINEAR 4); dx_Fog holds start, end, density and 1 when depth is w.
std::string WithFog(const std::string& glsl, bool vertexFactor)
{
    const std::string entry = "void main()";
    const std::size_t at = glsl.find(entry);
    if (at == std::string::npos || glsl.find("dx_out_COLOR0") == std::string::npos)
    {
        return glsl;
    }
    std::string text = glsl;
    text.replace(at, entry.size(), "void dx_fog_main()");
    // The in variable needs a matching out in the vertex shader or the link fails, so vertexFactor
    // may be true only together with WithFogOutput. The constant 1.0 leaves mode 1 without any
    // fog.
    text += vertexFactor ? "\nin float dx_v_FogFactor;\n" : "\nconst float dx_v_FogFactor = 1.0;\n";
    // The factor f is the share of the shader's colour that stays: 1 is unfogged, 0 is pure fog
    // colour. Linear fog from 10 to 20 at depth 15 gives (20 - 15) / (20 - 10) = 0.5.
    // gl_FragCoord.w holds 1/w, so its reciprocal is w again. Alpha is left alone, so the alpha
    // test sees the shader's own value.
    text += "uniform int dx_FogMode;\n"
            "uniform vec4 dx_Fog;\n"
            "uniform vec4 dx_FogColor;\n"
            "void main()\n"
            "{\n"
            "    dx_fog_main();\n"
            "    if (dx_FogMode != 0)\n"
            "    {\n"
            "        float d = dx_Fog.w != 0.0 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;\n"
            "        float f = dx_FogMode == 1 ? dx_v_FogFactor\n"
            "                : dx_FogMode == 2 ? exp(-dx_Fog.z * d)\n"
            "                : dx_FogMode == 3 ? exp(-(dx_Fog.z * d) * (dx_Fog.z * d))\n"
            "                : (dx_Fog.y - d) / (dx_Fog.y - dx_Fog.x);\n"
            "        dx_out_COLOR0.rgb = mix(dx_FogColor.rgb, dx_out_COLOR0.rgb, clamp(f, 0.0, 1.0));\n"
            "    }\n"
            "}\n";
    return text;
}

// Byte-code vertex programs below 3.0 keep oFog in dx_ofog: passed on as the pixel's vertex fog.
bool WritesVertexFog(const gpucodec::ShaderProgram& vertex, const std::string& glsl)
{
    // The low word of the version is major and minor, so 0xFFFE0200 gives 0x0200, below 0x0300.
    // The search for main also protects WithFogOutput, whose replace would throw if the entry were
    // not found.
    return (vertex.version & 0xFFFF) < 0x0300 && glsl.find("vec4 dx_ofog;") != std::string::npos &&
           glsl.find("void main()") != std::string::npos;
}

std::string WithFogOutput(const std::string& glsl)
{
    std::string text = glsl;
    // The 11 is the length of the replaced entry; the new main goes at the end, where dx_ofog is
    // already declared.
    text.replace(text.find("void main()"), 11, "void dx_fog_vertex_main()");
    text += "\nout float dx_v_FogFactor;\n"
            "void main()\n"
            "{\n"
            "    dx_fog_vertex_main();\n"
            "    dx_v_FogFactor = dx_ofog.x;\n"
            "}\n";
    return text;
}

// Location and element count of a uniform array; the count is what the GLSL indexes at most.
void FindArray(GLuint program, const char* name, int& location, UINT& count)
{
    location = glGetUniformLocation(program, name);
    count = 0;
    if (location < 0)
    {
        return;
    }
    // The location does not tell the size, so the active uniforms are searched; GL lists an array
    // under its name with [0] added. count stays 0 when the uniform is inactive.
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    const std::string base = name;
    for (GLint i = 0; i < active; ++i)
    {
        char uniformName[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(uniformName), nullptr, &size, &type, uniformName);
        const std::string found = uniformName;
        if (found == base || found == base + "[0]")
        {
            count = static_cast<UINT>(std::max(size, 0));
            return;
        }
    }
}
} // namespace

// Needs the GL context current; null entries are pairs that failed.
ShaderPairCache::~ShaderPairCache()
{
    for (auto& entry : m_programs)
    {
        if (entry.second)
        {
            glDeleteProgram(entry.second->program);
        }
    }
}

// The keys are only compared, never dereferenced. The returned program belongs to the cache and
// stays valid until Forget drops the pair or the cache is destroyed.
ShaderPairProgram* ShaderPairCache::Get(const void* vertexKey, const gpucodec::ShaderProgram& vertex,
                                        const void* pixelKey, const gpucodec::ShaderProgram& pixel)
{
    const auto key = std::make_pair(vertexKey, pixelKey);
    const auto found = m_programs.find(key);
    if (found != m_programs.end())
    {
        return found->second.get();
    }
    std::string vertexGlsl = vertex.glsl;
    std::string pixelGlsl = pixel.glsl;
    // Runs before the fog varying is added, so it only sees the shaders' own.
    MatchVaryings(vertexGlsl, pixelGlsl);
    if ((pixel.version & 0xFFFF) < 0x0300)
    {
        const bool vertexFog = WritesVertexFog(vertex, vertexGlsl);
        if (vertexFog)
        {
            vertexGlsl = WithFogOutput(vertexGlsl);
        }
        pixelGlsl = WithFog(pixelGlsl, vertexFog);
    }
    vertexGlsl = WithClipDistances(vertexGlsl);
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexGlsl, vertex.target);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, WithAlphaTest(pixelGlsl), pixel.target);
    std::unique_ptr<ShaderPairProgram> result;
    if (vs && fs)
    {
        const GLuint name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, fs);
        // Inputs read the attributes the vertex declaration already feeds by usage and index.
        for (const gpucodec::ShaderInput& input : vertex.inputs)
        {
            // Attribute and output locations take effect only at the next link, so they are bound
            // before glLinkProgram.
            const int location = AttributeLocation(input.usage, input.usageIndex);
            if (location >= 0)
            {
                glBindAttribLocation(name, static_cast<GLuint>(location), input.name.c_str());
            }
        }
        for (UINT i = 0; i < kMaxColorOutputs; ++i)
        {
            glBindFragDataLocation(name, i, ("dx_out_COLOR" + std::to_string(i)).c_str());
        }
        glLinkProgram(name);
        GLint ok = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (ok)
        {
            result = std::make_unique<ShaderPairProgram>();
            result->program = name;
            FindArray(name, "dx_vs_c", result->vertexConstants, result->vertexConstantCount);
            FindArray(name, "dx_ps_c", result->pixelConstants, result->pixelConstantCount);
            FindArray(name, "dx_vs_i", result->vertexInts, result->vertexIntCount);
            FindArray(name, "dx_vs_b", result->vertexBools, result->vertexBoolCount);
            FindArray(name, "dx_ps_i", result->pixelInts, result->pixelIntCount);
            FindArray(name, "dx_ps_b", result->pixelBools, result->pixelBoolCount);
            result->halfPixel = glGetUniformLocation(name, "dx_HalfPixel");
            result->bumpEnv = glGetUniformLocation(name, "dx_BumpEnv");
            result->bumpLuminance = glGetUniformLocation(name, "dx_BumpLuminance");
            result->alphaFunc = glGetUniformLocation(name, "dx_AlphaFunc");
            result->alphaRef = glGetUniformLocation(name, "dx_AlphaRef");
            result->fogMode = glGetUniformLocation(name, "dx_FogMode");
            result->clipPlanes = glGetUniformLocation(name, "dx_ClipPlane");
            result->fog = glGetUniformLocation(name, "dx_Fog");
            result->fogColor = glGetUniformLocation(name, "dx_FogColor");
            // glUniform1i writes to the current program, so the new one is made current first, and
            // it stays so after Get returns.
            glUseProgram(name);
            // Pixel sampler s<i> reads unit i; vertex sampler s<i> is D3DVERTEXTEXTURESAMPLER<i>'s slot.
            const auto bindSamplers = [&](const gpucodec::ShaderProgram& stage, UINT firstSlot, UINT slots)
            {
                for (const gpucodec::ShaderConstant& constant : stage.constants)
                {
                    if (constant.registerSet != D3DXRS_SAMPLER || constant.registerIndex >= slots)
                    {
                        continue;
                    }
                    // Pixel s2 gets unit 0 + 2 = 2; vertex s1 gets kMaxSamplers + 1. A sampler the
                    // linker removed has location -1 and is left out of samplers.
                    const UINT slot = firstSlot + constant.registerIndex;
                    const GLint location = glGetUniformLocation(name, constant.name.c_str());
                    if (location >= 0)
                    {
                        glUniform1i(location, static_cast<GLint>(slot));
                        result->samplers.push_back(slot);
                    }
                }
            };
            bindSamplers(pixel, 0, kMaxSamplers);
            bindSamplers(vertex, kMaxSamplers, kVertexSamplers);
        }
        else
        {
            char log[2048] = {};
            glGetProgramInfoLog(name, sizeof(log), nullptr, log);
            OutputDebugStringA(
                ("Direct3D: a " + vertex.target + "/" + pixel.target + " shader pair did not link:\n" + log + "\n")
                    .c_str());
            glDeleteProgram(name);
        }
    }
    // Attached shaders live on until their program is deleted, and 0 is ignored, so this also
    // cleans up when only one stage compiled.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // Taken before the move, which empties result.
    ShaderPairProgram* program = result.get();
    m_programs.emplace(key, std::move(result));
    return program;
}

// A shader can be in many pairs, so the whole map is walked and both halves of each key are
// compared. Without glReady only the entries go and no GL call is made.
void ShaderPairCache::Forget(const void* shader, bool glReady)
{
    for (auto it = m_programs.begin(); it != m_programs.end();)
    {
        if (it->first.first == shader || it->first.second == shader)
        {
            if (it->second && glReady)
            {
                glDeleteProgram(it->second->program);
            }
            it = m_programs.erase(it);
        }
        else
        {
            ++it;
        }
    }
}
} // namespace d3d9
