/*
 * Turns the declarations and operands of one decoded shader into GLSL text and drives the walk
 * over its instructions. Write gathers the def and dcl instructions first, passes the executable
 * ones to Emit, and calls Finish last with the text of the main body and of the subroutines.
 * Methods that name a register do two jobs: they return its GLSL spelling and note its use in the
 * member sets, counts and flags. Calling one just for its text therefore still changes the
 * writer's state. Whatever cannot be translated leaves through Fail as an exception, so no method
 * returns an error value.
 */
#include "platform/d3d9/ByteCodeGlslWriter.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceState.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace d3d9
{
namespace sm
{
// The table is indexed by the D3DDECLUSAGE number, so its order must not change: 5 gives TEXCOORD
// and 10 gives COLOR. A number past the end gives null, which Tag turns into a failure.
const char* SemanticName(std::uint32_t usage)
{
    static const char* const names[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",     "PSIZE",
                                        "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                        "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
    return usage < std::size(names) ? names[usage] : nullptr;
}

// Spells a float as a GLSL literal. GLSL has no literal for NaN or infinity, so NaN becomes zero
// and an infinity becomes the largest finite float of its sign.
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
    // Nine significant digits are enough to bring back the same 32-bit float, so 0.1f is written
    // as 0.100000001.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    std::string result = text;
    // A whole number prints without a point and GLSL would read it as an int: 1 must become 1.0.
    // Text with an exponent, such as 1e+10, is already a float literal.
    if (result.find_first_of(".e") == std::string::npos)
    {
        result += ".0";
    }
    return result;
}

// Literals arrive as raw register bits, so they are reinterpreted, not converted: 0x3F800000 gives
// 1.0.
std::string Float(DWORD bits)
{
    return Float(std::bit_cast<float>(bits));
}

// Bit 0 stands for x and bit 3 for w, so mask 11 (binary 1011) gives "xyw". A zero mask gives
// empty text, which is no valid GLSL selector; Store returns before that can happen.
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

// Codes outside 1 to 6 give null, so a caller has to test the result before adding it to a string.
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

// Uses the same codes as Comparison, but names functions, because GLSL's relational operators take
// only scalars and its == and != yield a single bool for whole vectors.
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

// Keeps only a reference to the decoded shader, which must outlive the writer. The stage fixes the
// prefix of the constant names and the size of the float bank for good.
GlslWriter::GlslWriter(const DecodedShader& shader)
    : m_shader(shader), m_prefix(shader.pixel ? "dx_ps_" : "dx_vs_"),
      m_floatBank(shader.pixel ? kPixelFloatConstants : kVertexFloatConstants)
{
}

// Walks the instructions once, in order. For "main code, ret, label l0, code, ret" the first part
// goes to mainBody, the label switches m_body to functions and opens dx_label0, and the second ret
// closes it. The sets and counters are never reset, so a writer serves for one call.
void GlslWriter::Write(gpucodec::ShaderProgram& program)
{
    // This has to come before any operand is spelled, since a def replaces its register by a
    // literal and inputs and outputs are looked up by their dcl.
    CollectDeclarations();
    // The main program runs up to its ret; each label after it opens a subroutine, closed by its ret.
    std::ostringstream mainBody;
    std::ostringstream functions;
    // m_body points at streams local to this call, so Line may only be used while Write runs.
    m_body = &mainBody;
    bool mainEnded = false;
    bool inFunction = false;
    // Blocks may not cross a ret, a label or the end of the program; otherwise the braces of the
    // generated functions would not pair up.
    const auto endBlock = [this](const char* what)
    {
        if (!m_blocks.empty())
        {
            Fail(std::string("an if, rep or loop is not closed before ") + what);
        }
    };
    for (const Instruction& instruction : m_shader.instructions)
    {
        if (instruction.opcode == kLabelOp)
        {
            endBlock("a label");
            // A label also ends the subroutine before it when that one had no ret of its own.
            if (inFunction)
            {
                functions << "}\n\n";
            }
            const Register& label = instruction.sources[0].reg;
            // The insert doubles as the duplicate test: its second member is false when the number
            // was already there. A second definition would produce two GLSL functions with the
            // same name.
            if (label.type != kLabel || !m_labelsDefined.insert(label.number).second)
            {
                Fail("label l" + std::to_string(label.number) + " is malformed or defined twice");
            }
            functions << "void dx_label" << label.number << "()\n{\n";
            m_body = &functions;
            mainEnded = true;
            inFunction = true;
            continue;
        }
        if (instruction.opcode == kRet)
        {
            endBlock("ret");
            if (inFunction)
            {
                functions << "}\n\n";
                inFunction = false;
            }
            mainEnded = true;
            continue;
        }
        // Between a ret and the next label only instructions that produce no code are let through.
        // The declarations among them have already been taken in by CollectDeclarations.
        if (mainEnded && !inFunction)
        {
            if (instruction.opcode == kNop || instruction.opcode == kDcl || instruction.opcode == kDef ||
                instruction.opcode == kDefI || instruction.opcode == kDefB)
            {
                continue;
            }
            Fail("an instruction follows ret outside a subroutine");
        }
        Emit(instruction);
    }
    endBlock("the end");
    if (inFunction)
    {
        functions << "}\n\n";
    }
    // Calls are checked only now because a call may name a label that is defined further on.
    for (const std::uint32_t label : m_labelsCalled)
    {
        if (!m_labelsDefined.count(label))
        {
            Fail("call of the undefined label l" + std::to_string(label));
        }
    }
    if (m_shader.pixel && m_shader.major < 2)
    {
        // Called for its side effect: r0 enters m_temps even if no instruction named it.
        Temp(0); // the colour the 1.x models leave in r0
    }
    Finish(program, mainBody.str(), functions.str());
}

// Scans the whole stream, so a def takes effect wherever it stands. If a register is defined
// twice, the later literal overwrites the earlier one.
void GlslWriter::CollectDeclarations()
{
    for (const Instruction& instruction : m_shader.instructions)
    {
        const Register& reg = instruction.destination.reg;
        switch (instruction.opcode)
        {
        case kDef:
            CheckRange(reg.number, m_floatBank, "c");
            m_defFloats[reg.number] = "vec4(" + Float(instruction.literal[0]) + ", " + Float(instruction.literal[1]) +
                                      ", " + Float(instruction.literal[2]) + ", " + Float(instruction.literal[3]) + ")";
            break;
        case kDefI:
            CheckRange(reg.number, kIntConstants, "i");
            // The raw bits are read as signed, so 0xFFFFFFFF is written as -1.
            m_defInts[reg.number] = "ivec4(" + std::to_string(static_cast<std::int32_t>(instruction.literal[0])) +
                                    ", " + std::to_string(static_cast<std::int32_t>(instruction.literal[1])) + ", " +
                                    std::to_string(static_cast<std::int32_t>(instruction.literal[2])) + ", " +
                                    std::to_string(static_cast<std::int32_t>(instruction.literal[3])) + ")";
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

// The limit is exclusive: with kMaxTemps at 32, r31 passes and r32 fails.
void GlslWriter::CheckRange(std::uint32_t number, std::uint32_t limit, const char* name)
{
    if (number >= limit)
    {
        Fail(std::string("register ") + name + std::to_string(number) + " is out of range");
    }
}

// Joins usage and index into the name shared by inputs and varyings: usage 5 with index 0 gives
// TEXCOORD0.
std::string GlslWriter::Tag(std::uint32_t usage, std::uint32_t index)
{
    const char* name = SemanticName(usage);
    if (!name)
    {
        Fail("unknown semantic usage " + std::to_string(usage));
    }
    return name + std::to_string(index);
}

// Records what a dcl says about its register and writes no GLSL itself. Declarations that carry no
// needed information, such as v# in pixel shaders before 3.0, are passed over, because Input gives
// those registers fixed names.
void GlslWriter::Declare(const Instruction& instruction)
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
            // Only the numbers are kept here. The name is formed in Input, so an unknown usage
            // fails only if the register is read.
            m_vertexInputs[reg.number] = {instruction.usage, instruction.usageIndex};
        }
        else if (m_shader.major >= 3)
        {
            CheckRange(reg.number, 10, "v");
            // Must be spelled exactly like the vertex shader's output name below, since the two
            // stages meet through the varying's name and not its register number.
            m_pixelInputs[reg.number] = "dx_v_" + Tag(instruction.usage, instruction.usageIndex);
        }
        break;
    case kTexCoordOut:
        if (Vertex() && m_shader.major >= 3)
        {
            CheckRange(reg.number, 12, "o");
            // Position and point size get names of their own and stay out of m_varyingsOut. A
            // position with a nonzero index is an ordinary varying, such as dx_v_POSITION1.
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

// Gives the scalar added to a relative register number: the counter of the innermost open loop for
// aL, or a component of a0. Before vs_2_0 that component is always x, whatever the register says.
std::string GlslWriter::AddressComponent(const Register& reg)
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

// A register with a def becomes its literal and does not raise m_floatCount. Otherwise the count
// covers the highest number read: c5 in a pixel shader gives dx_ps_c[5] and a count of at least 6.
std::string GlslWriter::FloatConstant(const Register& reg)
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
    // The register is known only when the shader runs, so the whole bank counts as used. With base
    // 3 and a0.y the text is dx_vs_const(3 + a0.y).
    m_floatCount = m_floatBank;
    return m_prefix + "const(" + std::to_string(reg.number) + " + " + AddressComponent(reg) + ")";
}

// Follows FloatConstant without relative addressing: a defi literal wins, otherwise i2 raises the
// count to at least 3.
std::string GlslWriter::IntConstant(std::uint32_t number)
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

std::string GlslWriter::BoolConstant(std::uint32_t number)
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

// Names the register and enters it in m_temps, so even a register that is only read is noted.
std::string GlslWriter::Temp(std::uint32_t number)
{
    CheckRange(number, kMaxTemps, "r");
    m_temps.insert(number);
    return "r" + std::to_string(number);
}

std::string GlslWriter::TexCoordVarying(std::uint32_t number)
{
    CheckRange(number, kMaxTexCoords, "t");
    const std::string name = "dx_v_TEXCOORD" + std::to_string(number);
    m_varyingsIn.insert(name);
    return name;
}

// The returned varying name is dropped on purpose. The call is needed for its range check and to
// mark the varying as read, because t# is a copy of it.
std::string GlslWriter::TextureRegister(std::uint32_t number)
{
    TexCoordVarying(number);
    m_textureRegisters.insert(number);
    return "t" + std::to_string(number);
}

// Resolves v# by stage and model: a vertex attribute named by its dcl, a 3.0 pixel varying named
// by its dcl, or, in older pixel shaders, v0 and v1 as the two colour varyings. In the first two
// cases a read without a dcl fails.
std::string GlslWriter::Input(const Register& reg)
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

// Gives a whole register as a vec4 expression, widening integers, booleans and the loop counter,
// so that Value can apply any swizzle and modifier without knowing the register type.
std::string GlslWriter::RegisterValue(const Register& reg)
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
            // The same register type means t# in a pixel shader and a0 in a vertex shader. The
            // comma expression gives both branches of the conditional the type std::string, as
            // Fail itself returns void.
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
        // A made-up register whose relativeType is kLoop steers AddressComponent to its aL branch,
        // along with the check that a loop is open.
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

// Each component takes two bits, x lowest. 0xE4 is the identity and gives no text; 0x1B gives
// ".wzyx" and 0xFF gives ".wwww".
std::string GlslWriter::Swizzle(std::uint32_t swizzle)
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

// The swizzle applies before the modifier, so a divide by z uses the third component after
// swizzling. Each result is wrapped in parentheses or is a function call, so it can be placed in a
// larger expression or followed by a selector, as Scalar does.
std::string GlslWriter::Value(const Source& source)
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
        // Spreads the range 0 to 1 over -1 to 1: 0.75 becomes 0.5.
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
        // There is no parenthesis to add, because v already carries its own pair.
        return "abs" + v;
    case kModAbsNegate:
        return "(-abs" + v + ")";
    default:
        Fail("source modifier " + std::to_string(source.modifier) + " is not translated");
    }
}

// Yields a GLSL bool, not a vec4. A predicate is reduced to the component named by the low two
// bits of its swizzle: 0x55 selects p0.y, or !p0.y with the not modifier.
std::string GlslWriter::Condition(const Source& source)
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

// Names the variable a destination writes to and records its use. Which register types are
// writable depends on stage and model; a case that does not fit breaks out of the switch and
// reaches the Fail at the end.
std::string GlslWriter::Output(const Destination& destination)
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
        // This register type is o# in 3.0, named by its dcl, and oT# in older models, where the
        // number itself is the TEXCOORD index.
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

// The modifiers apply in a fixed order: shift, saturate, then the conversion for a0. A value of
// 0.7 with shift 1 and saturate becomes 1.4 and then 1.0.
void GlslWriter::Store(const Instruction& instruction, const std::string& value, bool toAddress)
{
    const Destination& destination = instruction.destination;
    // Output runs before the test for an empty mask, so an invalid destination fails and a valid
    // one is recorded even when nothing is written.
    const std::string target = Output(destination);
    if (destination.mask == 0)
    {
        return;
    }
    std::string result = value;
    if (destination.shift != 0)
    {
        // The shift is a signed power of two: 1 multiplies by 2.0 and -1 by 0.5.
        result = "(" + result + ") * " + Float(std::ldexp(1.0f, destination.shift));
    }
    if (destination.saturate)
    {
        result = "clamp(" + result + ", 0.0, 1.0)";
    }
    // 1.7 loads as 1 with mov and as 2 with mova. The floor cannot be left to ivec4, which cuts
    // towards zero and would turn -1.5 into -1 where -2 is wanted.
    if (target == "a0")
    {
        // vs 1.1 loads a0 with mov, which rounds down; mova rounds to the nearest integer.
        result = instruction.opcode == kMova ? "ivec4(floor(" + result + " + 0.5))" : "ivec4(floor(" + result + "))";
        toAddress = true;
    }
    // Type and name of the temporary follow the target. Nothing here converts a value for p0, so
    // the caller must pass a bvec4 expression.
    const std::string temp = toAddress ? "dx_ti" : target == "p0" ? "dx_tb" : "dx_t";
    const std::string type = toAddress ? "ivec4" : target == "p0" ? "bvec4" : "vec4";
    // The braces give each store its own scope, so the same temporary name can be declared again
    // by the next one.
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
        // Components are written one at a time, each under its own condition. The temporary
        // already holds the full result, so a value that reads its own target does not see
        // components written a moment earlier.
        for (int i = 0; i < 4; ++i)
        {
            if (!(destination.mask & (1u << i)))
            {
                continue;
            }
            // Component i is tested against the predicate component its swizzle picks: with
            // swizzle 0 all four depend on p0.x.
            const std::string component = std::string("p0.") + "xyzw"[(p.swizzle >> (2 * i)) & 3];
            const std::string condition = p.modifier == kModNot ? "!" + component : component;
            const char c = "xyzw"[i];
            Line("    if (" + condition + ") " + target + "." + c + " = " + temp + "." + c + ";");
        }
    }
    Line("}");
}
} // namespace sm
} // namespace d3d9
