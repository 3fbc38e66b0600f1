// The generated GLSL must compile and link in a real GL 3.3 core context (Mesa's software
// rasteriser under SDL's offscreen driver), with the names the device binds by.
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/D3DX9Shader.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
using GLuint = unsigned int;
using GLint = int;
using GLenum = unsigned int;
// GL's own token values, spelled out because no GL header is included; they must stay equal to the
// standard's.
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;

// Table of GL entry points, null until SetUp fills it through Load. A call compiles against the
// signature written here, so each field has to match the real GL function exactly.
struct Gl
{
    GLuint (*CreateShader)(GLenum);
    void (*ShaderSource)(GLuint, int, const char* const*, const GLint*);
    void (*CompileShader)(GLuint);
    void (*GetShaderiv)(GLuint, GLenum, GLint*);
    void (*GetShaderInfoLog)(GLuint, int, int*, char*);
    GLuint (*CreateProgram)();
    void (*AttachShader)(GLuint, GLuint);
    void (*BindAttribLocation)(GLuint, GLuint, const char*);
    void (*LinkProgram)(GLuint);
    void (*GetProgramiv)(GLuint, GLenum, GLint*);
    void (*GetProgramInfoLog)(GLuint, int, int*, char*);
    GLint (*GetUniformLocation)(GLuint, const char*);
    GLint (*GetAttribLocation)(GLuint, const char*);
};

// F is deduced from the field, so the untyped address is cast to whatever signature that field
// declares. Call it with a context current, since on some platforms the addresses belong to a
// context.
template <class F> void Load(F& f, const char* name)
{
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// Fixture that gives each test its own hidden window, GL 3.3 core context and loaded entry points.
// Tests turn D3D shaders into gpucodec programs, compile and link their GLSL here, and query the
// result by name. Shader and program objects are not deleted one by one; they go with the context
// in TearDown.
class GlContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment. SDL picks its
        // driver inside SDL_Init, so the variable has to be set before that call.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
        {
            // Skipping in SetUp returns at once and keeps the test body from running, but gtest
            // still calls TearDown, which therefore has to cope with null members.
            GTEST_SKIP() << "no video driver: " << SDL_GetError();
        }
        // SDL applies these attributes to windows and contexts made afterwards, so they come
        // before both creations.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow("glsl", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A failed window also yields a null context, so the one check below covers both failures.
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_context)
        {
            GTEST_SKIP() << "no GL 3.3 core context: " << SDL_GetError();
        }
        // Creating the context also made it current, which the lookups from here on depend on.
        Load(gl.CreateShader, "glCreateShader");
        Load(gl.ShaderSource, "glShaderSource");
        Load(gl.CompileShader, "glCompileShader");
        Load(gl.GetShaderiv, "glGetShaderiv");
        Load(gl.GetShaderInfoLog, "glGetShaderInfoLog");
        Load(gl.CreateProgram, "glCreateProgram");
        Load(gl.AttachShader, "glAttachShader");
        Load(gl.BindAttribLocation, "glBindAttribLocation");
        Load(gl.LinkProgram, "glLinkProgram");
        Load(gl.GetProgramiv, "glGetProgramiv");
        Load(gl.GetProgramInfoLog, "glGetProgramInfoLog");
        Load(gl.GetUniformLocation, "glGetUniformLocation");
        Load(gl.GetAttribLocation, "glGetAttribLocation");
    }
    void TearDown() override
    {
        // The context is deleted before the window it was made for. Either can be null when SetUp
        // skipped early.
        if (m_context)
        {
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
        {
            SDL_DestroyWindow(m_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Returns the shader object even when compilation fails. The failure is recorded with the GL
    // log and the full source, and the test goes on, so a bad stage usually shows up a second time
    // as a link error.
    GLuint CompileStage(GLenum stage, const std::string& source)
    {
        const GLuint shader = gl.CreateShader(stage);
        const char* text = source.c_str();
        // One string with no length array, which tells GL to read up to the terminating zero.
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // Zeroed, so it prints as an empty string if GL writes nothing; a longer log is cut to
        // 2047 characters.
        char log[2048] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        EXPECT_TRUE(ok) << log << "\n" << source;
        return shader;
    }

    // Links the two stages; the GL log when it fails.
    std::string Link(const gpucodec::ShaderProgram& vs, const gpucodec::ShaderProgram& ps)
    {
        const GLuint program = gl.CreateProgram();
        gl.AttachShader(program, CompileStage(GL_VERTEX_SHADER, vs.glsl));
        gl.AttachShader(program, CompileStage(GL_FRAGMENT_SHADER, ps.glsl));
        for (std::size_t i = 0; i < vs.inputs.size(); ++i)
        {
            // Attribute bindings take effect at the next link, so they must precede LinkProgram.
            // Input i goes to location i: the third entry of vs.inputs gets location 2.
            gl.BindAttribLocation(program, static_cast<GLuint>(i), vs.inputs[i].name.c_str());
        }
        gl.LinkProgram(program);
        GLint linked = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        char log[2048] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        // Success is the empty string. The added space keeps a failure distinguishable even when
        // the driver gives no log text.
        return linked ? std::string() : std::string(log) + " ";
    }

    Gl gl{};

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// Compiles one entry point of HLSL source to D3D bytecode and parses that into a ShaderProgram. If
// no code comes back, the failure is recorded and a default program returned, so callers check its
// glsl before using it.
gpucodec::ShaderProgram CompileToProgram(const char* source, const char* entry, const char* profile)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCompileShader(source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr, entry,
                                         profile, 0, &code, &errors, nullptr);
    // Copied into a string because the text lives in the buffer that is released next.
    const std::string messages = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (errors)
    {
        errors->Release();
    }
    EXPECT_EQ(hr, D3D_OK) << messages;
    gpucodec::ShaderProgram program;
    if (code)
    {
        // The buffer size is in bytes while the parser takes a count of 32-bit words, hence the
        // division by 4.
        gpucodec::ParseProgram(static_cast<const DWORD*>(code->GetBufferPointer()), code->GetBufferSize() / 4, program);
        code->Release();
    }
    return program;
}
} // namespace

TEST_F(GlContext, GeneratedProgramsLinkByName)
{
    // Both stages share one source. Every uniform and input affects an output, because a GL linker
    // may drop unused ones and their location would then be -1. Tint is read in both stages, so
    // each needs constants of its own.
    const char* source = R"(
float4x4 WorldViewProj;
float4 Tint;
sampler2D Base;
sampler2D Detail;
struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 colour : COLOR0; float fog : TEXCOORD3; };
VSOut VS(float4 pos : POSITION, float2 uv : TEXCOORD0, float4 colour : COLOR0)
{
    VSOut o;
    o.pos = mul(pos, WorldViewProj);
    o.uv = uv;
    o.colour = colour * Tint;
    o.fog = o.pos.z;
    return o;
}
float4 PS(float2 uv : TEXCOORD0, float4 colour : COLOR0, float fog : TEXCOORD3) : COLOR
{
    return tex2D(Base, uv) * tex2D(Detail, uv * 4) * colour * Tint + fog;
}
)";
    const gpucodec::ShaderProgram vs = CompileToProgram(source, "VS", "vs_2_0");
    const gpucodec::ShaderProgram ps = CompileToProgram(source, "PS", "ps_2_0");
    ASSERT_FALSE(vs.glsl.empty());
    ASSERT_FALSE(ps.glsl.empty());
    // Repeats the steps of Link, but keeps the program object for the location queries below.
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, CompileStage(GL_VERTEX_SHADER, vs.glsl));
    gl.AttachShader(program, CompileStage(GL_FRAGMENT_SHADER, ps.glsl));
    for (std::size_t i = 0; i < vs.inputs.size(); ++i)
    {
        gl.BindAttribLocation(program, static_cast<GLuint>(i), vs.inputs[i].name.c_str());
    }
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    char log[2048] = {};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    ASSERT_TRUE(linked) << log;
    // GL returns -1 for a name that is not an active uniform, so any value from 0 up proves the
    // name survived linking.
    EXPECT_GE(gl.GetUniformLocation(program, "dx_vs_c"), 0);
    EXPECT_GE(gl.GetUniformLocation(program, "dx_ps_c"), 0);
    EXPECT_GE(gl.GetUniformLocation(program, "dx_HalfPixel"), 0);
    for (const gpucodec::ShaderConstant& c : ps.constants)
    {
        // Samplers are looked up under their HLSL names, here Base and Detail; constants in other
        // register sets are passed over.
        if (c.registerSet == D3DXRS_SAMPLER)
        {
            EXPECT_GE(gl.GetUniformLocation(program, c.name.c_str()), 0) << c.name;
        }
    }
    for (std::size_t i = 0; i < vs.inputs.size(); ++i)
    {
        EXPECT_EQ(gl.GetAttribLocation(program, vs.inputs[i].name.c_str()), static_cast<GLint>(i));
    }
}

// Links the first pass of each technique in the .fx files found in the folder.
TEST_F(GlContext, BundledEffectPassesLink)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Three levels up from the source folder: /a/b/c/d leads to /a/data/shader. Without the
    // variable the path starts at the working directory.
    const auto folder = std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader";
    int linked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".fx")
        {
            continue;
        }
        // Builds a drive-letter path with the dots resolved: /a/data/shader/x.fx becomes
        // Z:\a\data\shader\x.fx.
        std::string path = "Z:" + std::filesystem::weakly_canonical(entry.path()).string();
        for (char& c : path)
        {
            c = c == '/' ? '\\' : c;
        }
        ID3DXEffectCompiler* compiler = nullptr;
        ASSERT_EQ(D3DXCreateEffectCompilerFromFileA(path.c_str(), nullptr, nullptr, 0, &compiler, nullptr), D3D_OK)
            << path;
        D3DXEFFECT_DESC desc{};
        compiler->GetDesc(&desc);
        for (UINT t = 0; t < desc.Techniques; ++t)
        {
            D3DXPASS_DESC pass{};
            compiler->GetPassDesc(compiler->GetPass(compiler->GetTechnique(t), 0), &pass);
            gpucodec::ShaderProgram vs;
            gpucodec::ShaderProgram ps;
            // The bytecode belongs to the compiler object, so it is parsed before the Release
            // below. The size is again bytes turned into words.
            ASSERT_TRUE(gpucodec::ParseProgram(pass.pVertexShaderFunction,
                                               D3DXGetShaderSize(pass.pVertexShaderFunction) / 4, vs));
            ASSERT_TRUE(gpucodec::ParseProgram(pass.pPixelShaderFunction,
                                               D3DXGetShaderSize(pass.pPixelShaderFunction) / 4, ps));
            EXPECT_EQ(Link(vs, ps), "") << path << " technique " << t;
            ++linked;
        }
        compiler->Release();
    }
    // Keeps the test from passing when the folder holds no effects or too few techniques.
    EXPECT_GE(linked, 6);
}
