/*
 * Turns decoded shader instructions into GLSL statements, one at a time. Emit picks a case by
 * opcode, builds an expression from the source operands and hands it to Store, which deals with
 * the destination, while sampling and matrix products go through helpers. Flow control keeps a
 * stack of open blocks, so each closing instruction can be matched with its opening one. Samplers
 * and bump mapping met on the way are recorded in members that Finish later reads to write the
 * declarations, so instructions must be emitted before Finish runs.
 */
#include "platform/d3d9/ByteCodeGlslWriter.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceState.h"

#include <algorithm>

namespace d3d9
{
namespace sm
{
std::string GlslWriter::SamplerName(std::uint32_t number, std::uint32_t defaultType)
{
    // Pixel and vertex shaders have different sampler limits.
    CheckRange(number, m_shader.pixel ? kMaxSamplers : kVertexSamplers, "s");
    auto found = m_samplers.find(number);
    if (found == m_samplers.end())
    {
        // A default type of 0 means the shader must have declared the sampler. Any other value is
        // stored as its type on first use. Types are 2 for 2D, 3 for cube and 4 for volume, as
        // Finish reads them.
        if (defaultType == 0)
        {
            Fail("sampler s" + std::to_string(number) + " is used without a declaration");
        }
        found = m_samplers.emplace(number, defaultType).first;
    }
    m_samplersUsed.insert(number);
    return m_prefix + "s" + std::to_string(number);
}

std::string GlslWriter::Coordinates(std::uint32_t samplerNumber, const std::string& coordinates)
{
    // GLSL wants two coordinates for a 2D sampler and three for a cube or volume one. The sampler
    // needs its entry in m_samplers first, so callers go through SamplerName before this.
    return m_samplers[samplerNumber] == 2 ? coordinates + ".xy" : coordinates + ".xyz";
}

void GlslWriter::EmitSample(const Instruction& instruction, std::uint32_t sampler, const std::string& coordinates)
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
        // The two gradients are cut to the same size as the coordinates, because textureGrad takes
        // vec2 gradients with a 2D sampler and vec3 ones with a cube or volume.
        call = "textureGrad(" + name + ", " + Coordinates(sampler, c) + ", " +
               Coordinates(sampler, Value(instruction.sources[2])) + ", " +
               Coordinates(sampler, Value(instruction.sources[3])) + ")";
    }
    else if (!Pixel1x() && (instruction.control & 1))
    {
        // Control bit 1 asks for projection: coordinates (2, 4, 0, 2) are divided by w and sample
        // at (1, 2). Bit 2, tested next, passes w as the level-of-detail bias instead. Pixel 1.x
        // ignores both bits.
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
    // The coordinates are evaluated once into a local, since the call may name them several times.
    // The braces let every sample reuse the name dx_c without a clash.
    Line("{");
    Line("    vec4 dx_c = " + coordinates + ";");
    m_blocks.push_back(Block::kScope);
    Store(instruction, call);
    m_blocks.pop_back();
    Line("}");
}

// texbem/texbeml: stage m's coordinates moved by the bump-map register t(n) through stage m's
// bump matrix; texbeml then scales the colour by t(n).b through the stage's luminance scale and offset.
void GlslWriter::EmitBumpSample(const Instruction& instruction)
{
    const std::uint32_t stage = instruction.destination.reg.number;
    // The bump source must come from a lower stage, so "texbem t1, t0" is accepted and stage 0 can
    // never be a destination.
    if (instruction.sources[0].reg.type != kAddress || instruction.sources[0].reg.number >= stage)
    {
        Fail("texbem reads a texture register of an earlier stage");
    }
    CheckRange(stage, kMaxTexCoords, "t");
    const std::string bump = Value(instruction.sources[0]);
    const std::string name = SamplerName(stage, 2);
    const std::string index = std::to_string(stage);
    // Makes Finish declare the bump uniforms and the dx_luminance function used below.
    m_usesBump = true;
    std::string sample = "texture(" + name + ", dx_c.xy)";
    if (instruction.opcode == kTexBemL)
    {
        sample = "dx_luminance(" + sample + ", " + bump + ".z, dx_BumpLuminance[" + index + "])";
    }
    Line("{");
    Line("    vec4 dx_c = " + TexCoordVarying(stage) + ";");
    // dx_BumpEnv holds the matrix as (00, 01, 10, 11), so bump x scales the first pair and bump y
    // the second. With matrix (0.5, 0, 0, 0.5) and bump (0.2, -0.4) the coordinates move by (0.1,
    // -0.2).
    Line("    dx_c.xy += dx_BumpEnv[" + index + "].xy * " + bump + ".x + dx_BumpEnv[" + index + "].zw * " + bump +
         ".y;");
    m_blocks.push_back(Block::kScope);
    Store(instruction, sample);
    m_blocks.pop_back();
    Line("}");
}

// Builds a matrix product as one dot product per row, the rows lying in consecutive registers from
// the second source on. With three set, both operands are cut to xyz.
std::string GlslWriter::Rows(const Instruction& instruction, int rows, bool three)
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
        // Components beyond the row count are filled with zero to complete the vec4. For example,
        // m4x3 with c4 dots the vector with c4, c5 and c6 and gives 0.0 for w.
        if (i >= rows)
        {
            result += "0.0";
            continue;
        }
        // The copy keeps the operand's other settings, so only the register number differs from
        // row to row.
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

void GlslWriter::Open(const std::string& header, Block kind)
{
    Line(header);
    m_blocks.push_back(kind);
}

void GlslWriter::Close(Block kind, const char* name)
{
    // Only the innermost block may be closed, which catches crossed pairs such as an endloop
    // inside an open if.
    if (m_blocks.empty() || m_blocks.back() != kind)
    {
        Fail(std::string(name) + " without its opening instruction");
    }
    m_blocks.pop_back();
    // A loop header opens two braces, one around the aL variable and one for the for statement, so
    // both are closed here and the aL name is dropped.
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

bool GlslWriter::InsideLoop() const
{
    // Searches the whole stack, not just its top, because a break usually sits in an if within the
    // loop.
    return std::any_of(m_blocks.begin(), m_blocks.end(), [](Block b) { return b == Block::kLoop || b == Block::kRep; });
}

void GlslWriter::Emit(const Instruction& in)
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
        // Scalar yields a single component, and the vec4 constructor copies the result to all
        // four.
        Store(in, "vec4(dx_rcp(" + Scalar(s[0]) + "))");
        return;
    case kRsq:
        // The sign is dropped before the root, so -4 gives 0.5 just as 4 does, and 0 gives the
        // largest float through dx_rcp.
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
        // The boolean vector becomes 1.0 or 0.0 per component: (1, 2, 3, 4) against (2, 2, 2, 5)
        // gives (1, 0, 0, 1).
        Store(in, "vec4(lessThan(" + v(0) + ", " + v(1) + "))");
        return;
    case kSge:
        Store(in, "vec4(greaterThanEqual(" + v(0) + ", " + v(1) + "))");
        return;
    case kExp:
        Store(in, "vec4(exp2(" + Scalar(s[0]) + "))");
        return;
    case kExpp:
        // Before model 2 this gives the four-part partial result; later models want the plain
        // power in every component.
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
        // GLSL's mix takes its weight last and the weight-0 value first, so the sources are
        // reversed. With weight 0.25, 8 and 4 give 0.25 * 8 + 0.75 * 4 = 5.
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
        // GLSL leaves pow undefined for a negative base, so the absolute value is used.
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
        // Cosine goes to x and sine to y, so an angle of 0 gives (1, 0, 0, 0).
        Store(in, "vec4(cos(" + Scalar(s[0]) + "), sin(" + Scalar(s[0]) + "), 0.0, 0.0)");
        return;
    case kCmp:
        // With a boolean vector mix selects rather than blends. Where the first source is (-1, 0,
        // 2, -3), x and w come from the third source and y and z from the second.
        Store(in, "mix(" + v(2) + ", " + v(1) + ", greaterThanEqual(" + v(0) + ", vec4(0.0)))");
        return;
    case kCnd:
        // Pixel 1.1 to 1.3 decide all four components by the first source's w alone, while later
        // versions test each component. Exactly 0.5 picks the third source in both.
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
        // The comparison is a GLSL function name, and its boolean vector result suits p0, which
        // Finish declares as a bvec4.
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
        // In pixel 1.1 to 1.3 the destination number also names the sampler and the coordinates:
        // "tex t1" samples s1 at texture coordinate 1.
        if (Pixel1x() && m_shader.minor < 4)
        {
            const std::uint32_t stage = in.destination.reg.number;
            EmitSample(in, stage, TexCoordVarying(stage));
        }
        else if (Pixel1x())
        {
            // In 1.4 the destination still picks the sampler, but the coordinates come from the
            // source operand.
            EmitSample(in, in.destination.reg.number, v(0));
        }
        else
        {
            // From model 2 on the second source names the sampler.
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
    case kTexBem:
    case kTexBemL:
        EmitBumpSample(in);
        return;
    case kCall:
    case kCallNz:
    {
        if (s[0].reg.type != kLabel)
        {
            Fail("call of a register that is not a label");
        }
        // The name must match the dx_label prototypes that Finish writes for the defined labels.
        m_labelsCalled.insert(s[0].reg.number);
        const std::string call = "dx_label" + std::to_string(s[0].reg.number) + "();";
        Line(in.opcode == kCall ? call : "if (" + Condition(s[1]) + ") " + call);
        return;
    }
    case kTexKill:
    {
        const Register& reg = in.destination.reg;
        std::string value;
        // The tested register is in the destination slot. In pixel 1.1 to 1.3 t(n) stands for the
        // interpolated coordinate, which is read directly because a tex may have replaced the
        // register's content with a colour.
        if (reg.type == kAddress && m_shader.pixel && m_shader.major == 1 && m_shader.minor < 4)
        {
            value = TexCoordVarying(reg.number);
        }
        else
        {
            value = RegisterValue(reg);
        }
        // One negative value among x, y and z drops the pixel; w is not looked at and 0 passes.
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
        // Marking the block as an else makes a second else fail the test above. The line is
        // written straight to the body to set its own indent.
        m_blocks.back() = Block::kElse;
        *m_body << std::string(4 * m_blocks.size(), ' ') << "} else {\n";
        return;
    case kEndIf:
        // Close expects kIf, so a block that went through an else is turned back first.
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
        // The numbered counter keeps nested loops from hiding each other's variables. The count is
        // the constant's x, capped at kMaxLoopCount, and a count of 0 skips the body.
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
        // The constant holds the count in x, the start in y and the step in z: (3, 10, 2) runs the
        // body with aL at 10, 12 and 14.
        const std::string i = IntConstant(s[1].reg.number);
        const std::string n = std::to_string(m_counter++);
        const std::string aL = "dx_aL" + n;
        Open("{ int " + aL + " = " + i + ".y; for (int dx_k" + n + " = 0; dx_k" + n + " < min(" + i + ".x, " +
                 std::to_string(kMaxLoopCount) + "); ++dx_k" + n + ", " + aL + " += " + i + ".z) {",
             Block::kLoop);
        // Pushed after Open and popped in Close, so the last name is always that of the innermost
        // loop.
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
} // namespace sm
} // namespace d3d9
