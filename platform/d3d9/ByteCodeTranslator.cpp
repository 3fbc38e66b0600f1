#include "platform/d3d9/ByteCodeTranslator.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/ShaderByteCode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace d3d9
{
namespace
{
using namespace sm;

constexpr int kMaxLoopCount = 255; // the most iterations Direct3D runs a rep or loop
constexpr std::uint32_t kMaxTemps = 32;
constexpr std::uint32_t kMaxTexCoords = 8;

const char* SemanticName(std::uint32_t usage)
{
    static const char* const names[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",     "PSIZE",
                                        "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                        "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
    return usage < std::size(names) ? names[usage] : nullptr;
}

std::string Float(float value)
{
    if (std::isnan(value))
    {
        return "0.0";
    }
    if (std::isinf(value))
    {
        return value > 0 ? "3.402823466e+38" : "-3.402823466e+38";
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    std::string result = text;
    if (result.find_first_of(".e") == std::string::npos)
    {
        result += ".0";
    }
    return result;
}

std::string Float(DWORD bits)
{
    return Float(std::bit_cast<float>(bits));
}

std::string Mask(std::uint32_t mask)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        if (mask & (1u << i))
        {
            text += "xyzw"[i];
        }
    }
    return text;
}

const char* Comparison(std::uint32_t control)
{
    switch (control)
    {
    case 1:
        return ">";
    case 2:
        return "==";
    case 3:
        return ">=";
    case 4:
        return "<";
    case 5:
        return "!=";
    case 6:
        return "<=";
    default:
        return nullptr;
    }
}

const char* VectorComparison(std::uint32_t control)
{
    switch (control)
    {
    case 1:
        return "greaterThan";
    case 2:
        return "equal";
    case 3:
        return "greaterThanEqual";
    case 4:
        return "lessThan";
    case 5:
        return "notEqual";
    case 6:
        return "lessThanEqual";
    default:
        return nullptr;
    }
}

struct Failure
{
    std::string reason;
};

class GlslWriter
{
    enum class Block
    {
        kScope,
        kIf,
        kElse,
        kRep,
        kLoop,
    };

public:
    explicit GlslWriter(const DecodedShader& shader)
        : m_shader(shader), m_prefix(shader.pixel ? "dx_ps_" : "dx_vs_"),
          m_floatBank(shader.pixel ? kPixelFloatConstants : kVertexFloatConstants)
    {
    }

    void Write(gpucodec::ShaderProgram& program)
    {
        CollectDeclarations();
        std::ostringstream body;
        m_body = &body;
        for (const Instruction& instruction : m_shader.instructions)
        {
            if (instruction.opcode == kRet)
            {
                break; // the main program ends here; subroutines are refused while decoding
            }
            Emit(instruction);
        }
        if (!m_blocks.empty())
        {
            throw Failure{"an if, rep or loop is not closed"};
        }
        if (m_shader.pixel && m_shader.major < 2)
        {
            Temp(0); // the colour the 1.x models leave in r0
        }
        Finish(program, body.str());
    }

private:
    [[noreturn]] static void Fail(const std::string& reason) { throw Failure{reason}; }

    bool Vertex() const { return !m_shader.pixel; }
    bool Pixel1x() const { return m_shader.pixel && m_shader.major == 1; }

    // Declarations first: def/defi/defb literals override the registers they name, dcl gives
    // inputs, outputs and samplers their meaning.
    void CollectDeclarations()
    {
        for (const Instruction& instruction : m_shader.instructions)
        {
            const Register& reg = instruction.destination.reg;
            switch (instruction.opcode)
            {
            case kDef:
                CheckRange(reg.number, m_floatBank, "c");
                m_defFloats[reg.number] = "vec4(" + Float(instruction.literal[0]) + ", " +
                                          Float(instruction.literal[1]) + ", " + Float(instruction.literal[2]) + ", " +
                                          Float(instruction.literal[3]) + ")";
                break;
            case kDefI:
                CheckRange(reg.number, kIntConstants, "i");
                m_defInts[reg.number] = "ivec4(" + std::to_string(static_cast<std::int32_t>(instruction.literal[0])) +
                                        ", " + std::to_string(static_cast<std::int32_t>(instruction.literal[1])) +
                                        ", " + std::to_string(static_cast<std::int32_t>(instruction.literal[2])) +
                                        ", " + std::to_string(static_cast<std::int32_t>(instruction.literal[3])) + ")";
                break;
            case kDefB:
                CheckRange(reg.number, kBoolConstants, "b");
                m_defBools[reg.number] = instruction.literal[0] ? "true" : "false";
                break;
            case kDcl:
                Declare(instruction);
                break;
            default:
                break;
            }
        }
    }

    static void CheckRange(std::uint32_t number, std::uint32_t limit, const char* name)
    {
        if (number >= limit)
        {
            Fail(std::string("register ") + name + std::to_string(number) + " is out of range");
        }
    }

    static std::string Tag(std::uint32_t usage, std::uint32_t index)
    {
        const char* name = SemanticName(usage);
        if (!name)
        {
            Fail("unknown semantic usage " + std::to_string(usage));
        }
        return name + std::to_string(index);
    }

    void Declare(const Instruction& instruction)
    {
        const Register& reg = instruction.destination.reg;
        switch (reg.type)
        {
        case kSampler:
        {
            CheckRange(reg.number, m_shader.pixel ? kMaxSamplers : kVertexSamplers, "s");
            const std::uint32_t type = instruction.samplerType;
            if (type != 2 && type != 3 && type != 4)
            {
                Fail("sampler s" + std::to_string(reg.number) + " has an unsupported texture type");
            }
            m_samplers[reg.number] = type;
            break;
        }
        case kInput:
            if (Vertex())
            {
                CheckRange(reg.number, 16, "v");
                m_vertexInputs[reg.number] = {instruction.usage, instruction.usageIndex};
            }
            else if (m_shader.major >= 3)
            {
                CheckRange(reg.number, 10, "v");
                m_pixelInputs[reg.number] = "dx_v_" + Tag(instruction.usage, instruction.usageIndex);
            }
            break;
        case kTexCoordOut:
            if (Vertex() && m_shader.major >= 3)
            {
                CheckRange(reg.number, 12, "o");
                if (instruction.usage == D3DDECLUSAGE_POSITION && instruction.usageIndex == 0)
                {
                    m_outputs[reg.number] = "dx_opos";
                }
                else if (instruction.usage == D3DDECLUSAGE_PSIZE)
                {
                    m_outputs[reg.number] = "dx_opts";
                }
                else
                {
                    const std::string name = "dx_v_" + Tag(instruction.usage, instruction.usageIndex);
                    m_outputs[reg.number] = name;
                    m_varyingsOut.insert(name);
                }
            }
            break;
        default:
            break; // pixel 2.x declarations of v#/t# and misc registers need nothing
        }
    }

    // --- operands ---------------------------------------------------------------------------------

    std::string AddressComponent(const Register& reg)
    {
        if (reg.relativeType == kLoop)
        {
            if (m_loops.empty())
            {
                Fail("aL is read outside a loop");
            }
            return m_loops.back();
        }
        if (m_shader.pixel)
        {
            Fail("relative addressing through a0 in a pixel shader");
        }
        m_usesAddress = true;
        return std::string("a0.") + "xyzw"[m_shader.major < 2 ? 0 : reg.relativeComponent];
    }

    std::string FloatConstant(const Register& reg)
    {
        if (!reg.relative)
        {
            CheckRange(reg.number, m_floatBank, "c");
            const auto defined = m_defFloats.find(reg.number);
            if (defined != m_defFloats.end())
            {
                return defined->second;
            }
            m_floatCount = std::max(m_floatCount, reg.number + 1);
            return m_prefix + "c[" + std::to_string(reg.number) + "]";
        }
        m_relativeFloats = true;
        m_floatCount = m_floatBank;
        return m_prefix + "const(" + std::to_string(reg.number) + " + " + AddressComponent(reg) + ")";
    }

    std::string IntConstant(std::uint32_t number)
    {
        CheckRange(number, kIntConstants, "i");
        const auto defined = m_defInts.find(number);
        if (defined != m_defInts.end())
        {
            return defined->second;
        }
        m_intCount = std::max(m_intCount, number + 1);
        return m_prefix + "i[" + std::to_string(number) + "]";
    }

    std::string BoolConstant(std::uint32_t number)
    {
        CheckRange(number, kBoolConstants, "b");
        const auto defined = m_defBools.find(number);
        if (defined != m_defBools.end())
        {
            return defined->second;
        }
        m_boolCount = std::max(m_boolCount, number + 1);
        return m_prefix + "b[" + std::to_string(number) + "]";
    }

    std::string Temp(std::uint32_t number)
    {
        CheckRange(number, kMaxTemps, "r");
        m_temps.insert(number);
        return "r" + std::to_string(number);
    }

    std::string TexCoordVarying(std::uint32_t number)
    {
        CheckRange(number, kMaxTexCoords, "t");
        const std::string name = "dx_v_TEXCOORD" + std::to_string(number);
        m_varyingsIn.insert(name);
        return name;
    }

    // Pixel t# before 3.0: a local copy of the texture coordinates that tex and texcoord overwrite.
    std::string TextureRegister(std::uint32_t number)
    {
        TexCoordVarying(number);
        m_textureRegisters.insert(number);
        return "t" + std::to_string(number);
    }

    std::string Input(const Register& reg)
    {
        if (reg.relative)
        {
            Fail("relative addressing of input registers is not translated");
        }
        if (Vertex())
        {
            const auto found = m_vertexInputs.find(reg.number);
            if (found == m_vertexInputs.end())
            {
                Fail("input v" + std::to_string(reg.number) + " is read without a declaration");
            }
            const std::string name = "dx_in_" + Tag(found->second.first, found->second.second);
            m_inputsUsed[name] = found->second;
            return name;
        }
        if (m_shader.major >= 3)
        {
            const auto found = m_pixelInputs.find(reg.number);
            if (found == m_pixelInputs.end())
            {
                Fail("input v" + std::to_string(reg.number) + " is read without a declaration");
            }
            m_varyingsIn.insert(found->second);
            return found->second;
        }
        CheckRange(reg.number, 2, "v");
        const std::string name = "dx_v_COLOR" + std::to_string(reg.number);
        m_varyingsIn.insert(name);
        return name;
    }

    std::string RegisterValue(const Register& reg)
    {
        switch (reg.type)
        {
        case kTemp:
            return Temp(reg.number);
        case kInput:
            return Input(reg);
        case kConst:
            return FloatConstant(reg);
        case kAddress:
            if (m_shader.pixel)
            {
                return m_shader.major >= 3 ? (Fail("t registers do not exist in ps_3_0"), std::string())
                                           : TextureRegister(reg.number);
            }
            m_usesAddress = true;
            return "vec4(a0)";
        case kConstInt:
            return "vec4(" + IntConstant(reg.number) + ")";
        case kConstBool:
            return "vec4(float(" + BoolConstant(reg.number) + "))";
        case kLoop:
            return "vec4(float(" + AddressComponent(Register{kLoop, 0, true, kLoop, 0}) + "))";
        case kPredicate:
            m_usesPredicate = true;
            return "vec4(p0)";
        case kMisc:
            if (!m_shader.pixel || m_shader.major < 3)
            {
                break;
            }
            if (reg.number == 0)
            {
                // Direct3D's pixel centres sit on whole numbers, GL's half a pixel further.
                return "vec4(gl_FragCoord.xy - 0.5, 0.0, 1.0)";
            }
            if (reg.number == 1)
            {
                return "vec4(gl_FrontFacing ? 1.0 : -1.0)";
            }
            break;
        default:
            break;
        }
        Fail("register type " + std::to_string(reg.type) + " is not readable here");
    }

    static std::string Swizzle(std::uint32_t swizzle)
    {
        if (swizzle == 0xE4)
        {
            return {};
        }
        std::string text = ".";
        for (int i = 0; i < 4; ++i)
        {
            text += "xyzw"[(swizzle >> (2 * i)) & 3];
        }
        return text;
    }

    std::string Value(const Source& source)
    {
        const std::string v = "(" + RegisterValue(source.reg) + Swizzle(source.swizzle) + ")";
        switch (source.modifier)
        {
        case kModNone:
            return v;
        case kModNegate:
            return "(-" + v + ")";
        case kModBias:
            return "(" + v + " - 0.5)";
        case kModBiasNegate:
            return "(0.5 - " + v + ")";
        case kModSign:
            return "(2.0 * " + v + " - 1.0)";
        case kModSignNegate:
            return "(1.0 - 2.0 * " + v + ")";
        case kModComplement:
            return "(1.0 - " + v + ")";
        case kModX2:
            return "(2.0 * " + v + ")";
        case kModX2Negate:
            return "(-2.0 * " + v + ")";
        case kModDivideZ:
            return "dx_divide(" + v + ", " + v + ".z)";
        case kModDivideW:
            return "dx_divide(" + v + ", " + v + ".w)";
        case kModAbs:
            return "abs" + v;
        case kModAbsNegate:
            return "(-abs" + v + ")";
        default:
            Fail("source modifier " + std::to_string(source.modifier) + " is not translated");
        }
    }

    // A replicated scalar operand; with a replicate swizzle every component holds it, and an
    // operand without one reads w.
    std::string Scalar(const Source& source) { return Value(source) + ".w"; }

    // Boolean conditions: b#, or a predicate component (with its not modifier).
    std::string Condition(const Source& source)
    {
        if (source.reg.type == kConstBool)
        {
            return BoolConstant(source.reg.number);
        }
        if (source.reg.type == kPredicate)
        {
            m_usesPredicate = true;
            const std::string component = std::string("p0.") + "xyzw"[source.swizzle & 3];
            return source.modifier == kModNot ? "!" + component : component;
        }
        Fail("condition register type " + std::to_string(source.reg.type) + " is not translated");
    }

    // --- destinations -----------------------------------------------------------------------------

    std::string Output(const Destination& destination)
    {
        const Register& reg = destination.reg;
        if (reg.relative)
        {
            Fail("relative addressing of a destination is not translated");
        }
        switch (reg.type)
        {
        case kTemp:
            return Temp(reg.number);
        case kAddress:
            if (m_shader.pixel)
            {
                if (m_shader.major >= 2)
                {
                    break;
                }
                return TextureRegister(reg.number);
            }
            m_usesAddress = true;
            return "a0";
        case kRasterOut:
            if (m_shader.pixel || m_shader.major >= 3 || reg.number > 2)
            {
                break;
            }
            return reg.number == 0 ? "dx_opos" : reg.number == 1 ? "dx_ofog" : "dx_opts";
        case kAttributeOut:
            if (m_shader.pixel || m_shader.major >= 3 || reg.number > 1)
            {
                break;
            }
            return "dx_v_COLOR" + std::to_string(reg.number);
        case kTexCoordOut:
            if (m_shader.pixel)
            {
                break;
            }
            if (m_shader.major >= 3)
            {
                const auto found = m_outputs.find(reg.number);
                if (found == m_outputs.end())
                {
                    Fail("output o" + std::to_string(reg.number) + " is written without a declaration");
                }
                return found->second;
            }
            CheckRange(reg.number, kMaxTexCoords, "oT");
            return "dx_v_TEXCOORD" + std::to_string(reg.number);
        case kColorOut:
            if (!m_shader.pixel || reg.number > 3)
            {
                break;
            }
            m_colourOutputs.insert(reg.number);
            return "dx_out_COLOR" + std::to_string(reg.number);
        case kDepthOut:
            if (!m_shader.pixel)
            {
                break;
            }
            m_writesDepth = true;
            return "dx_odepth";
        case kPredicate:
            m_usesPredicate = true;
            return "p0";
        default:
            break;
        }
        Fail("register type " + std::to_string(reg.type) + " is not writable here");
    }

    void Line(const std::string& text) { *m_body << std::string(4 + 4 * m_blocks.size(), ' ') << text << "\n"; }

    // Writes a vec4 result through the destination's modifiers, mask and predicate.
    void Store(const Instruction& instruction, const std::string& value, bool toAddress = false)
    {
        const Destination& destination = instruction.destination;
        const std::string target = Output(destination);
        if (destination.mask == 0)
        {
            return;
        }
        std::string result = value;
        if (destination.shift != 0)
        {
            result = "(" + result + ") * " + Float(std::ldexp(1.0f, destination.shift));
        }
        if (destination.saturate)
        {
            result = "clamp(" + result + ", 0.0, 1.0)";
        }
        if (target == "a0")
        {
            // vs 1.1 loads a0 with mov, which rounds down; mova rounds to the nearest integer.
            result =
                instruction.opcode == kMova ? "ivec4(floor(" + result + " + 0.5))" : "ivec4(floor(" + result + "))";
            toAddress = true;
        }
        const std::string temp = toAddress ? "dx_ti" : target == "p0" ? "dx_tb" : "dx_t";
        const std::string type = toAddress ? "ivec4" : target == "p0" ? "bvec4" : "vec4";
        Line("{");
        Line("    " + type + " " + temp + " = " + result + ";");
        if (!instruction.predicated)
        {
            Line("    " + target + "." + Mask(destination.mask) + " = " + temp + "." + Mask(destination.mask) + ";");
        }
        else
        {
            m_usesPredicate = true;
            const Source& p = instruction.predicate;
            for (int i = 0; i < 4; ++i)
            {
                if (!(destination.mask & (1u << i)))
                {
                    continue;
                }
                const std::string component = std::string("p0.") + "xyzw"[(p.swizzle >> (2 * i)) & 3];
                const std::string condition = p.modifier == kModNot ? "!" + component : component;
                const char c = "xyzw"[i];
                Line("    if (" + condition + ") " + target + "." + c + " = " + temp + "." + c + ";");
            }
        }
        Line("}");
    }

    // --- instructions -----------------------------------------------------------------------------

    std::string SamplerName(std::uint32_t number, std::uint32_t defaultType)
    {
        CheckRange(number, m_shader.pixel ? kMaxSamplers : kVertexSamplers, "s");
        auto found = m_samplers.find(number);
        if (found == m_samplers.end())
        {
            if (defaultType == 0)
            {
                Fail("sampler s" + std::to_string(number) + " is used without a declaration");
            }
            found = m_samplers.emplace(number, defaultType).first;
        }
        m_samplersUsed.insert(number);
        return m_prefix + "s" + std::to_string(number);
    }

    std::string Coordinates(std::uint32_t samplerNumber, const std::string& coordinates)
    {
        return m_samplers[samplerNumber] == 2 ? coordinates + ".xy" : coordinates + ".xyz";
    }

    void EmitSample(const Instruction& instruction, std::uint32_t sampler, const std::string& coordinates)
    {
        if (!m_shader.pixel && instruction.opcode != kTexLdl)
        {
            Fail("vertex shaders sample only with texldl");
        }
        // Pixel 1.x programs declare no samplers: the stage's texture is taken as a 2D one.
        const std::string name = SamplerName(sampler, Pixel1x() ? 2 : 0);
        std::string call;
        const std::string c = "dx_c";
        if (instruction.opcode == kTexLdl)
        {
            call = "textureLod(" + name + ", " + Coordinates(sampler, c) + ", " + c + ".w)";
        }
        else if (instruction.opcode == kTexLdd)
        {
            call = "textureGrad(" + name + ", " + Coordinates(sampler, c) + ", " +
                   Coordinates(sampler, Value(instruction.sources[2])) + ", " +
                   Coordinates(sampler, Value(instruction.sources[3])) + ")";
        }
        else if (!Pixel1x() && (instruction.control & 1))
        {
            call = "texture(" + name + ", " + Coordinates(sampler, "(" + c + " / " + c + ".w)") + ")";
        }
        else if (!Pixel1x() && (instruction.control & 2))
        {
            call = "texture(" + name + ", " + Coordinates(sampler, c) + ", " + c + ".w)";
        }
        else
        {
            call = "texture(" + name + ", " + Coordinates(sampler, c) + ")";
        }
        Line("{");
        Line("    vec4 dx_c = " + coordinates + ";");
        m_blocks.push_back(Block::kScope);
        Store(instruction, call);
        m_blocks.pop_back();
        Line("}");
    }

    std::string Rows(const Instruction& instruction, int rows, bool three)
    {
        const Source& vector = instruction.sources[0];
        std::string a = Value(vector);
        if (three)
        {
            a += ".xyz";
        }
        std::string result = "vec4(";
        for (int i = 0; i < 4; ++i)
        {
            if (i > 0)
            {
                result += ", ";
            }
            if (i >= rows)
            {
                result += "0.0";
                continue;
            }
            Source row = instruction.sources[1];
            row.reg.number += static_cast<std::uint32_t>(i);
            std::string b = Value(row);
            if (three)
            {
                b += ".xyz";
            }
            result += "dot(" + a + ", " + b + ")";
        }
        return result + ")";
    }

    void Open(const std::string& header, Block kind)
    {
        Line(header);
        m_blocks.push_back(kind);
    }

    void Close(Block kind, const char* name)
    {
        if (m_blocks.empty() || m_blocks.back() != kind)
        {
            Fail(std::string(name) + " without its opening instruction");
        }
        m_blocks.pop_back();
        if (kind == Block::kLoop)
        {
            m_loops.pop_back();
            Line("}}");
        }
        else
        {
            Line("}");
        }
    }

    bool InsideLoop() const
    {
        return std::any_of(m_blocks.begin(), m_blocks.end(),
                           [](Block b) { return b == Block::kLoop || b == Block::kRep; });
    }

    void Emit(const Instruction& in)
    {
        const auto& s = in.sources;
        const auto v = [&](std::size_t i) { return Value(s[i]); };
        switch (in.opcode)
        {
        case kNop:
        case kPhase:
        case kDcl:
        case kDef:
        case kDefI:
        case kDefB:
            return;
        case kMov:
            Store(in, v(0));
            return;
        case kMova:
            Store(in, v(0), true);
            return;
        case kAdd:
            Store(in, v(0) + " + " + v(1));
            return;
        case kSub:
            Store(in, v(0) + " - " + v(1));
            return;
        case kMul:
            Store(in, v(0) + " * " + v(1));
            return;
        case kMad:
            Store(in, v(0) + " * " + v(1) + " + " + v(2));
            return;
        case kRcp:
            Store(in, "vec4(dx_rcp(" + Scalar(s[0]) + "))");
            return;
        case kRsq:
            Store(in, "vec4(dx_rcp(sqrt(abs(" + Scalar(s[0]) + "))))");
            return;
        case kDp3:
            Store(in, "vec4(dot(" + v(0) + ".xyz, " + v(1) + ".xyz))");
            return;
        case kDp4:
            Store(in, "vec4(dot(" + v(0) + ", " + v(1) + "))");
            return;
        case kMin:
            Store(in, "min(" + v(0) + ", " + v(1) + ")");
            return;
        case kMax:
            Store(in, "max(" + v(0) + ", " + v(1) + ")");
            return;
        case kSlt:
            Store(in, "vec4(lessThan(" + v(0) + ", " + v(1) + "))");
            return;
        case kSge:
            Store(in, "vec4(greaterThanEqual(" + v(0) + ", " + v(1) + "))");
            return;
        case kExp:
            Store(in, "vec4(exp2(" + Scalar(s[0]) + "))");
            return;
        case kExpp:
            Store(in, m_shader.major < 2 ? "dx_expp(" + Scalar(s[0]) + ")" : "vec4(exp2(" + Scalar(s[0]) + "))");
            return;
        case kLog:
            Store(in, "vec4(dx_log(" + Scalar(s[0]) + "))");
            return;
        case kLogp:
            Store(in, m_shader.major < 2 ? "dx_logp(" + Scalar(s[0]) + ")" : "vec4(dx_log(" + Scalar(s[0]) + "))");
            return;
        case kLit:
            Store(in, "dx_lit(" + v(0) + ")");
            return;
        case kDst:
            Store(in, "dx_dst(" + v(0) + ", " + v(1) + ")");
            return;
        case kLrp:
            Store(in, "mix(" + v(2) + ", " + v(1) + ", " + v(0) + ")");
            return;
        case kFrc:
            Store(in, "fract(" + v(0) + ")");
            return;
        case kM4x4:
            Store(in, Rows(in, 4, false));
            return;
        case kM4x3:
            Store(in, Rows(in, 3, false));
            return;
        case kM3x4:
            Store(in, Rows(in, 4, true));
            return;
        case kM3x3:
            Store(in, Rows(in, 3, true));
            return;
        case kM3x2:
            Store(in, Rows(in, 2, true));
            return;
        case kPow:
            Store(in, "vec4(pow(abs(" + Scalar(s[0]) + "), " + Scalar(s[1]) + "))");
            return;
        case kCrs:
            Store(in, "vec4(cross(" + v(0) + ".xyz, " + v(1) + ".xyz), 0.0)");
            return;
        case kSgn:
            Store(in, "sign(" + v(0) + ")");
            return;
        case kAbs:
            Store(in, "abs(" + v(0) + ")");
            return;
        case kNrm:
            Store(in, "dx_nrm(" + v(0) + ")");
            return;
        case kSinCos:
            Store(in, "vec4(cos(" + Scalar(s[0]) + "), sin(" + Scalar(s[0]) + "), 0.0, 0.0)");
            return;
        case kCmp:
            Store(in, "mix(" + v(2) + ", " + v(1) + ", greaterThanEqual(" + v(0) + ", vec4(0.0)))");
            return;
        case kCnd:
            if (Pixel1x() && m_shader.minor < 4)
            {
                Store(in, "(" + v(0) + ".w > 0.5 ? " + v(1) + " : " + v(2) + ")");
            }
            else
            {
                Store(in, "mix(" + v(2) + ", " + v(1) + ", greaterThan(" + v(0) + ", vec4(0.5)))");
            }
            return;
        case kDp2Add:
            Store(in, "vec4(dot(" + v(0) + ".xy, " + v(1) + ".xy) + " + Scalar(s[2]) + ")");
            return;
        case kDsx:
            Store(in, "dFdx(" + v(0) + ")");
            return;
        case kDsy:
            Store(in, "dFdy(" + v(0) + ")");
            return;
        case kSetp:
        {
            const char* op = VectorComparison(in.control);
            if (!op)
            {
                Fail("setp with an unknown comparison");
            }
            Store(in, std::string(op) + "(" + v(0) + ", " + v(1) + ")");
            return;
        }
        case kTexCoord:
            if (m_shader.major == 1 && m_shader.minor < 4)
            {
                // texcoord: the coordinates clamped to [0, 1], w = 1.
                const std::string varying = TexCoordVarying(in.destination.reg.number);
                Store(in, "vec4(clamp(" + varying + ".xyz, 0.0, 1.0), 1.0)");
            }
            else
            {
                Store(in, v(0)); // texcrd
            }
            return;
        case kTex:
            if (Pixel1x() && m_shader.minor < 4)
            {
                const std::uint32_t stage = in.destination.reg.number;
                EmitSample(in, stage, TexCoordVarying(stage));
            }
            else if (Pixel1x())
            {
                EmitSample(in, in.destination.reg.number, v(0));
            }
            else
            {
                if (s[1].reg.type != kSampler)
                {
                    Fail("texld reads from a register that is not a sampler");
                }
                EmitSample(in, s[1].reg.number, v(0));
            }
            return;
        case kTexLdl:
        case kTexLdd:
            if (s[1].reg.type != kSampler)
            {
                Fail("texldl/texldd read from a register that is not a sampler");
            }
            EmitSample(in, s[1].reg.number, v(0));
            return;
        case kTexKill:
        {
            const Register& reg = in.destination.reg;
            std::string value;
            if (reg.type == kAddress && m_shader.pixel && m_shader.major == 1 && m_shader.minor < 4)
            {
                value = TexCoordVarying(reg.number);
            }
            else
            {
                value = RegisterValue(reg);
            }
            Line("if (any(lessThan(" + value + ".xyz, vec3(0.0)))) discard;");
            return;
        }
        case kIf:
            Open("if (" + Condition(s[0]) + ") {", Block::kIf);
            return;
        case kIfc:
        {
            const char* op = Comparison(in.control);
            if (!op)
            {
                Fail("if with an unknown comparison");
            }
            Open("if (" + Scalar(s[0]) + " " + op + " " + Scalar(s[1]) + ") {", Block::kIf);
            return;
        }
        case kElse:
            if (m_blocks.empty() || m_blocks.back() != Block::kIf)
            {
                Fail("else without if");
            }
            m_blocks.back() = Block::kElse;
            *m_body << std::string(4 * m_blocks.size(), ' ') << "} else {\n";
            return;
        case kEndIf:
            if (!m_blocks.empty() && m_blocks.back() == Block::kElse)
            {
                m_blocks.back() = Block::kIf;
            }
            Close(Block::kIf, "endif");
            return;
        case kRep:
        {
            if (s[0].reg.type != kConstInt)
            {
                Fail("rep counts with a register that is not an integer constant");
            }
            const std::string counter = "dx_rep" + std::to_string(m_counter++);
            Open("for (int " + counter + " = 0; " + counter + " < min(" + IntConstant(s[0].reg.number) + ".x, " +
                     std::to_string(kMaxLoopCount) + "); ++" + counter + ") {",
                 Block::kRep);
            return;
        }
        case kEndRep:
            Close(Block::kRep, "endrep");
            return;
        case kLoopOp:
        {
            if (s[0].reg.type != kLoop || s[1].reg.type != kConstInt)
            {
                Fail("loop takes aL and an integer constant");
            }
            const std::string i = IntConstant(s[1].reg.number);
            const std::string n = std::to_string(m_counter++);
            const std::string aL = "dx_aL" + n;
            Open("{ int " + aL + " = " + i + ".y; for (int dx_k" + n + " = 0; dx_k" + n + " < min(" + i + ".x, " +
                     std::to_string(kMaxLoopCount) + "); ++dx_k" + n + ", " + aL + " += " + i + ".z) {",
                 Block::kLoop);
            m_loops.push_back(aL);
            return;
        }
        case kEndLoop:
            Close(Block::kLoop, "endloop");
            return;
        case kBreak:
            if (!InsideLoop())
            {
                Fail("break outside a loop");
            }
            Line("break;");
            return;
        case kBreakc:
        {
            const char* op = Comparison(in.control);
            if (!op || !InsideLoop())
            {
                Fail("break_comp outside a loop or with an unknown comparison");
            }
            Line("if (" + Scalar(s[0]) + " " + op + " " + Scalar(s[1]) + ") break;");
            return;
        }
        case kBreakp:
            if (!InsideLoop())
            {
                Fail("breakp outside a loop");
            }
            Line("if (" + Condition(s[0]) + ") break;");
            return;
        default:
            Fail("opcode " + std::to_string(in.opcode) + " is not translated");
        }
    }

    // --- assembly of the program ------------------------------------------------------------------

    void Finish(gpucodec::ShaderProgram& program, const std::string& body)
    {
        std::ostringstream out;
        out << "#version 330\n\n";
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
            const std::uint32_t type = m_samplers[number];
            out << "uniform "
                << (type == 3   ? "samplerCube"
                    : type == 4 ? "sampler3D"
                                : "sampler2D")
                << " " << m_prefix << "s" << number << ";\n";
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
            if (m_shader.major < 2)
            {
                m_colourOutputs.insert(0);
            }
            for (const std::uint32_t n : m_colourOutputs)
            {
                out << "out vec4 dx_out_COLOR" << n << ";\n";
            }
        }
        out << kHelpers;
        if (m_relativeFloats)
        {
            out << "\nvec4 " << m_prefix << "const(int i)\n{\n";
            for (const auto& defined : m_defFloats)
            {
                out << "    if (i == " << defined.first << ") return " << defined.second << ";\n";
            }
            out << "    return " << m_prefix << "c[clamp(i, 0, " << m_floatBank - 1 << ")];\n}\n";
        }
        out << "\nvoid main()\n{\n";
        for (const std::uint32_t t : m_temps)
        {
            out << "    vec4 r" << t << " = vec4(0.0);\n";
        }
        if (m_usesAddress)
        {
            out << "    ivec4 a0 = ivec4(0);\n";
        }
        if (m_usesPredicate)
        {
            out << "    bvec4 p0 = bvec4(false);\n";
        }
        if (!m_shader.pixel)
        {
            out << "    vec4 dx_opos = vec4(0.0, 0.0, 0.0, 1.0);\n    vec4 dx_ofog = vec4(0.0);\n"
                   "    vec4 dx_opts = vec4(0.0);\n";
            for (const std::string& name : m_varyingsOut)
            {
                out << "    " << name << " = vec4(0.0);\n";
            }
        }
        else
        {
            for (const std::uint32_t t : m_textureRegisters)
            {
                out << "    vec4 t" << t << " = dx_v_TEXCOORD" << t << ";\n";
            }
            if (m_writesDepth)
            {
                out << "    vec4 dx_odepth = vec4(gl_FragCoord.z);\n";
            }
            for (const std::uint32_t n : m_colourOutputs)
            {
                out << "    dx_out_COLOR" << n << " = vec4(0.0);\n";
            }
        }
        out << body;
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
            if (m_writesDepth)
            {
                out << "    gl_FragDepth = clamp(dx_odepth.x, 0.0, 1.0);\n";
            }
        }
        out << "}\n";
        program.glsl = out.str();
    }

    static constexpr const char* kHelpers = R"(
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

    const DecodedShader& m_shader;
    std::string m_prefix;
    std::uint32_t m_floatBank;
    std::ostringstream* m_body = nullptr;
    std::map<std::uint32_t, std::string> m_defFloats;
    std::map<std::uint32_t, std::string> m_defInts;
    std::map<std::uint32_t, std::string> m_defBools;
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> m_vertexInputs;
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> m_inputsUsed;
    std::map<std::uint32_t, std::string> m_pixelInputs;
    std::map<std::uint32_t, std::string> m_outputs;
    std::map<std::uint32_t, std::uint32_t> m_samplers; // number -> texture type (2 2D, 3 cube, 4 volume)
    std::set<std::uint32_t> m_samplersUsed;
    std::set<std::string> m_varyingsOut;
    std::set<std::string> m_varyingsIn;
    std::set<std::uint32_t> m_temps;
    std::set<std::uint32_t> m_textureRegisters;
    std::set<std::uint32_t> m_colourOutputs;
    std::vector<Block> m_blocks;
    std::vector<std::string> m_loops; // aL of the open loops, innermost last
    std::uint32_t m_floatCount = 0;
    std::uint32_t m_intCount = 0;
    std::uint32_t m_boolCount = 0;
    int m_counter = 0;
    bool m_relativeFloats = false;
    bool m_usesAddress = false;
    bool m_usesPredicate = false;
    bool m_writesDepth = false;
};

std::string Target(const DecodedShader& shader)
{
    std::string target = shader.pixel ? "ps_" : "vs_";
    target += std::to_string(shader.major) + "_";
    target += shader.major == 2 && shader.minor == 1 ? "x" : std::to_string(shader.minor);
    return target;
}
} // namespace

bool TranslateByteCode(const DWORD* tokens, std::size_t count, gpucodec::ShaderProgram& program, std::string& reason)
{
    DecodedShader shader;
    if (!DecodeShader(tokens, count, shader, reason))
    {
        return false;
    }
    gpucodec::ShaderProgram result;
    result.version = tokens[0];
    result.target = Target(shader);
    try
    {
        GlslWriter writer(shader);
        writer.Write(result);
    }
    catch (const Failure& failure)
    {
        reason = result.target + ": " + failure.reason;
        return false;
    }
    program = std::move(result);
    return true;
}

bool BuildShaderProgram(const DWORD* tokens, std::size_t count, gpucodec::ShaderProgram& program, std::string& reason)
{
    if (gpucodec::ParseProgram(tokens, count, program))
    {
        return true;
    }
    return TranslateByteCode(tokens, count, program, reason);
}
} // namespace d3d9
