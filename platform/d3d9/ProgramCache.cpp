/*
 * Builds and keeps GL programs for fixed-function keys. Get looks the key up, and on a miss
 * generates both shader sources, compiles and links them, records the uniform locations and ties
 * the samplers to texture units. The outcome is stored either way, so a key that failed is not
 * compiled again. All of it, the destructor included, makes GL calls and needs the context
 * current.
 */
#include "platform/d3d9/ProgramCache.h"

#include "platform/d3d9/ClipPlanes.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

namespace d3d9
{
namespace
{
// Returns zero on failure, after printing the log and the source and deleting the shader, so the
// caller has nothing to free.
GLuint Compile(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "Direct3D fixed-function shader did not compile:\n%s\n%s\n", log, source.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

ProgramCache::~ProgramCache()
{
    for (auto& entry : m_programs)
    {
        // Keys whose build failed hold a null entry.
        if (entry.second)
        {
            glDeleteProgram(entry.second->program);
        }
    }
}

// The cache keeps ownership. Entries are never erased and live on the heap, so a returned pointer
// stays valid until the cache is destroyed, even when the map rehashes.
FixedFunctionProgram* ProgramCache::Get(const FixedFunctionKey& key)
{
    const auto found = m_programs.find(key);
    if (found != m_programs.end())
    {
        return found->second.get();
    }
    const FixedFunctionSource source = GenerateFixedFunctionShaders(key);
    // Pre-transformed vertices take the source unchanged, which leaves clipPlanes at -1 for them.
    const GLuint vertex = Compile(GL_VERTEX_SHADER, key.positionT ? source.vertex : WithClipDistances(source.vertex));
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, source.fragment);
    std::unique_ptr<FixedFunctionProgram> program;
    if (vertex && fragment)
    {
        const GLuint name = glCreateProgram();
        glAttachShader(name, vertex);
        glAttachShader(name, fragment);
        glLinkProgram(name);
        GLint ok = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (ok)
        {
            program = std::make_unique<FixedFunctionProgram>();
            program->program = name;
            // A uniform the linked program doesn't use yields -1, which GL silently ignores when
            // it is passed to a glUniform call.
            auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
            program->worldView = at("uWorldView");
            program->normalMatrix = at("uNormalMatrix");
            program->projection = at("uProjection");
            program->texMatrix = at("uTexMatrix");
            program->viewport = at("uViewport");
            program->material = at("uMaterial");
            program->materialPower = at("uMaterialPower");
            program->globalAmbient = at("uGlobalAmbient");
            program->lightDiffuse = at("uLightDiffuse");
            program->lightSpecular = at("uLightSpecular");
            program->lightAmbient = at("uLightAmbient");
            program->lightPosition = at("uLightPosition");
            program->lightDirection = at("uLightDirection");
            program->lightAttenuation = at("uLightAttenuation");
            program->lightSpot = at("uLightSpot");
            program->fog = at("uFog");
            program->fogColor = at("uFogColor");
            program->textureFactor = at("uTextureFactor");
            program->stageConstant = at("uStageConstant");
            program->bumpMatrix = at("uBumpMatrix");
            program->bumpLuminance = at("uBumpLuminance");
            program->alphaRef = at("uAlphaRef");
            program->clipPlanes = at("dx_ClipPlane");
            // glUniform1i writes to the current program, so this must come before the sampler
            // loop. Sampler i reads texture unit i for the program's whole life.
            glUseProgram(name);
            for (int i = 0; i < 8; ++i)
            {
                const std::string sampler = "uSampler" + std::to_string(i);
                const GLint location = glGetUniformLocation(name, sampler.c_str());
                if (location >= 0)
                {
                    glUniform1i(location, i);
                }
            }
        }
        else
        {
            char log[2048];
            glGetProgramInfoLog(name, sizeof(log), nullptr, log);
            std::fprintf(stderr, "Direct3D fixed-function program did not link:\n%s\n", log);
            glDeleteProgram(name);
        }
    }
    // A shader still attached to a program is just marked here and goes when the program does;
    // zero, from a failed compile, is ignored.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Taken before the move below empties the owning pointer.
    FixedFunctionProgram* result = program.get();
    m_programs.emplace(key, std::move(program));
    return result;
}
} // namespace d3d9
