/*
 * Assembles the complete GLSL 3.30 source of a translated shader and fills in the program's
 * samplers, vertex inputs and text. Declarations come first, then helper functions, registers as
 * globals, subroutines, and a main that sets starting values, runs the translated body and
 * converts the results for GL. What gets declared depends on the sets and flags gathered during
 * translation, so Finish must be called once body and functions are complete.
 */
#include "platform/d3d9/ByteCodeGlslWriter.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceState.h"

namespace d3d9
{
namespace sm
{
namespace
{
// Direct3D's results where GLSL's differ: 1/0 and log 0 give the largest float, the partial
// exp and log of vs 1.x their four parts, nrm of a zero vector stays zero.
constexpr const char* kHelpers = R"(
float dx_rcp(float x) { return x == 0.0 ? 3.402823466e+38 : 1.0 / x; }
float dx_log(float x) { float a = abs(x); return a == 0.0 ? -3.402823466e+38 : log2(a); }
vec4 dx_expp(float x) { float f = floor(x); return vec4(exp2(f), x - f, exp2(x), 1.0); }
vec4 dx_logp(float x)
{
    float a = abs(x);
    if (a == 0.0) return vec4(-3.402823466e+38, 1.0, -3.402823466e+38, 1.0);
    float e = floor(log2(a));
    return vec4(e, a / exp2(e), log2(a), 1.0);
}
vec4 dx_lit(vec4 s)
{
    vec4 r = vec4(1.0, 0.0, 0.0, 1.0);
    if (s.x > 0.0)
    {
        r.y = s.x;
        if (s.y > 0.0) r.z = pow(s.y, clamp(s.w, -127.9961, 127.9961));
    }
    return r;
}
vec4 dx_dst(vec4 a, vec4 b) { return vec4(1.0, a.y * b.y, a.z, b.w); }
vec4 dx_nrm(vec4 v) { float l = dot(v.xyz, v.xyz); return l > 0.0 ? v * inversesqrt(l) : v; }
vec4 dx_divide(vec4 v, float d) { return d == 0.0 ? v : vec4(v.xy / d, v.z, v.w); }
)";
} // namespace

void GlslWriter::Finish(gpucodec::ShaderProgram& program, const std::string& body, const std::string& functions)
{
    std::ostringstream out;
    out << "#version 330\n\n";
    // Banks the shader does not use are left out, as GLSL does not allow an array of size 0.
    if (m_floatCount > 0)
    {
        out << "uniform vec4 " << m_prefix << "c[" << m_floatCount << "];\n";
    }
    if (m_intCount > 0)
    {
        out << "uniform ivec4 " << m_prefix << "i[" << m_intCount << "];\n";
    }
    if (m_boolCount > 0)
    {
        out << "uniform bool " << m_prefix << "b[" << m_boolCount << "];\n";
    }
    for (const std::uint32_t number : m_samplersUsed)
    {
        // SamplerName fills m_samplersUsed and m_samplers together, so the type is present here.
        // Any type other than 3 or 4 is declared as 2D.
        const std::uint32_t type = m_samplers[number];
        out << "uniform "
            << (type == 3   ? "samplerCube"
                : type == 4 ? "sampler3D"
                            : "sampler2D")
            << " " << m_prefix << "s" << number << ";\n";
        // Reports the sampler under the same name as the uniform, with its Direct3D register
        // number, so the two must change together.
        gpucodec::ShaderConstant constant;
        constant.name = m_prefix + "s" + std::to_string(number);
        constant.cls = D3DXPC_OBJECT;
        constant.type = type == 3 ? D3DXPT_SAMPLERCUBE : type == 4 ? D3DXPT_SAMPLER3D : D3DXPT_SAMPLER2D;
        constant.registerSet = D3DXRS_SAMPLER;
        constant.registerIndex = number;
        program.constants.push_back(constant);
    }
    if (!m_shader.pixel)
    {
        out << "uniform vec2 dx_HalfPixel;\n";
        for (const auto& input : m_inputsUsed)
        {
            out << "in vec4 " << input.first << ";\n";
            program.inputs.push_back(
                {static_cast<BYTE>(input.second.first), static_cast<BYTE>(input.second.second), input.first});
        }
        // The completed set is stored back in m_varyingsOut below, so the start of main also
        // zeroes the outputs added here that the shader never writes.
        std::set<std::string> outputs = m_varyingsOut;
        if (m_shader.major < 3)
        {
            // Every output of the fixed set, so any pixel shader of the older models links.
            outputs.insert({"dx_v_COLOR0", "dx_v_COLOR1"});
            for (std::uint32_t i = 0; i < kMaxTexCoords; ++i)
            {
                outputs.insert("dx_v_TEXCOORD" + std::to_string(i));
            }
        }
        for (const std::string& name : outputs)
        {
            out << "out vec4 " << name << ";\n";
        }
        m_varyingsOut = outputs;
    }
    else
    {
        for (const std::string& name : m_varyingsIn)
        {
            out << "in vec4 " << name << ";\n";
        }
        // Pixel 1.x has no colour output register: its result is r0, copied to output 0 at the end
        // of main. The output is added here so that it gets declared and initialised.
        if (m_shader.major < 2)
        {
            m_colourOutputs.insert(0);
        }
        if (m_usesBump)
        {
            // Per stage: (MAT00, MAT01, MAT10, MAT11) and (LSCALE, LOFFSET) of the texture stage states.
            out << "uniform vec4 dx_BumpEnv[8];\nuniform vec2 dx_BumpLuminance[8];\n"
                   "vec4 dx_luminance(vec4 c, float b, vec2 l) { return vec4(c.rgb * clamp(b * l.x + l.y, 0.0, "
                   "1.0), c.a); }\n";
        }
        for (const std::uint32_t n : m_colourOutputs)
        {
            out << "out vec4 dx_out_COLOR" << n << ";\n";
        }
    }
    out << kHelpers;
    // An index computed at run time cannot be replaced by a literal during translation, so this
    // function compares it with each constant defined in the shader first. Other indices are
    // clamped to the bank: with 256 registers, 300 reads c[255] and -2 reads c[0].
    if (m_relativeFloats)
    {
        out << "\nvec4 " << m_prefix << "const(int i)\n{\n";
        for (const auto& defined : m_defFloats)
        {
            out << "    if (i == " << defined.first << ") return " << defined.second << ";\n";
        }
        out << "    return " << m_prefix << "c[clamp(i, 0, " << m_floatBank - 1 << ")];\n}\n";
    }
    // Registers are globals, shared by the main program and its subroutines.
    std::ostringstream init;
    out << "\n";
    // The declaration goes to global scope and the starting value into init, which is written at
    // the top of main. GLSL leaves unset globals undefined, so each register needs both.
    for (const std::uint32_t t : m_temps)
    {
        out << "vec4 r" << t << ";\n";
        init << "    r" << t << " = vec4(0.0);\n";
    }
    if (m_usesAddress)
    {
        out << "ivec4 a0;\n";
        init << "    a0 = ivec4(0);\n";
    }
    if (m_usesPredicate)
    {
        out << "bvec4 p0;\n";
        init << "    p0 = bvec4(false);\n";
    }
    if (!m_shader.pixel)
    {
        // Position starts with w = 1, so a shader that leaves w unwritten still gets a usable
        // divide.
        out << "vec4 dx_opos;\nvec4 dx_ofog;\nvec4 dx_opts;\n";
        init << "    dx_opos = vec4(0.0, 0.0, 0.0, 1.0);\n    dx_ofog = vec4(0.0);\n    dx_opts = vec4(0.0);\n";
        for (const std::string& name : m_varyingsOut)
        {
            init << "    " << name << " = vec4(0.0);\n";
        }
    }
    else
    {
        // GLSL inputs are read-only, so each texture register is a writable copy that starts as
        // its interpolated coordinate.
        for (const std::uint32_t t : m_textureRegisters)
        {
            out << "vec4 t" << t << ";\n";
            init << "    t" << t << " = dx_v_TEXCOORD" << t << ";\n";
        }
        // Once a shader writes gl_FragDepth on some path it must do so on all. Starting from the
        // pixel's own depth covers paths that never set it.
        if (m_writesDepth)
        {
            out << "vec4 dx_odepth;\n";
            init << "    dx_odepth = vec4(gl_FragCoord.z);\n";
        }
        for (const std::uint32_t n : m_colourOutputs)
        {
            init << "    dx_out_COLOR" << n << " = vec4(0.0);\n";
        }
    }
    // Prototypes come before the bodies so that subroutines can call each other in any order.
    for (const std::uint32_t label : m_labelsDefined)
    {
        out << "void dx_label" << label << "();\n";
    }
    out << "\n" << functions;
    out << "void main()\n{\n" << init.str();
    out << body;
    // The half-pixel shift is multiplied by w so that it survives the perspective divide, and is
    // added before y is flipped. Depth 0..w becomes -w..w: with w = 1, z = 0.25 becomes -0.5.
    if (!m_shader.pixel)
    {
        if (m_shader.major < 3)
        {
            // The older models saturate their colour outputs.
            out << "    dx_v_COLOR0 = clamp(dx_v_COLOR0, 0.0, 1.0);\n"
                   "    dx_v_COLOR1 = clamp(dx_v_COLOR1, 0.0, 1.0);\n";
        }
        // The device's targets are upside down in GL and its depth runs 0..w: the same ending the
        // compiled HLSL programs have.
        out << "    gl_Position = dx_opos;\n"
               "    gl_Position.xy += dx_HalfPixel * gl_Position.w;\n"
               "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
               "    gl_Position.y = -gl_Position.y;\n";
    }
    else
    {
        if (m_shader.major < 2)
        {
            out << "    dx_out_COLOR0 = r0;\n";
        }
        // Depth is held to 0..1, and only shaders that write it get this line, since the
        // assignment replaces the depth GL would use.
        if (m_writesDepth)
        {
            out << "    gl_FragDepth = clamp(dx_odepth.x, 0.0, 1.0);\n";
        }
    }
    out << "}\n";
    program.glsl = out.str();
}
} // namespace sm
} // namespace d3d9
