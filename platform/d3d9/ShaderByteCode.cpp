/*
 * Decodes a Direct3D 9 shader token stream into a DecodedShader. DecodeShader checks the version
 * token, then walks the stream with a Reader, asking LayoutOf how many operands each opcode takes
 * and storing one Instruction per opcode. The version has to be set before the first operand is
 * read, because both the operand counts and the form of relative addressing depend on it. The
 * first malformed or untranslated instruction ends the decode, with a reason that gives its token
 * index.
 */
#include "platform/d3d9/ShaderByteCode.h"

namespace d3d9
{
namespace sm
{
namespace
{
// Bit 31 marks operand tokens and is clear in instruction tokens, which is how the two are told
// apart.
constexpr DWORD kParameterBit = 0x80000000u;

// Operand counts for one opcode. The predicate and the address tokens of relative operands are not
// included.
struct Layout
{
    int destinations = -1; // -1: not translated
    int sources = 0;
};

// Operand counts of the opcodes the writer translates; the texture-addressing opcodes of pixel
// 1.x other than texbem/texbeml, and bem, are refused.
Layout LayoutOf(std::uint32_t opcode, const DecodedShader& shader)
{
    // Pixel 1.x encodes its texture instructions differently from later models, and 1.4 differs
    // again from 1.0 to 1.3.
    const bool sm1Pixel = shader.pixel && shader.major == 1;
    const bool sm14 = sm1Pixel && shader.minor >= 4;
    switch (opcode)
    {
    case kNop:
    case kRet:
    case kEndLoop:
    case kEndRep:
    case kElse:
    case kEndIf:
    case kBreak:
    case kPhase:
        return {0, 0};
    case kMov:
    case kRcp:
    case kRsq:
    case kExp:
    case kLog:
    case kLit:
    case kFrc:
    case kAbs:
    case kNrm:
    case kMova:
    case kExpp:
    case kLogp:
    case kDsx:
    case kDsy:
        return {1, 1};
    case kAdd:
    case kSub:
    case kMul:
    case kDp3:
    case kDp4:
    case kMin:
    case kMax:
    case kSlt:
    case kSge:
    case kDst:
    // A matrix counts as one source: the token names its first row and the further rows are the
    // registers after it.
    case kM4x4:
    case kM4x3:
    case kM3x4:
    case kM3x3:
    case kM3x2:
    case kPow:
    case kCrs:
    case kSetp:
    case kTexLdl:
        return {1, 2};
    case kMad:
    case kLrp:
    case kCnd:
    case kCmp:
    case kDp2Add:
    case kSgn:
        return {1, 3};
    case kSinCos:
        // Before model 3, sincos carries two extra constant operands.
        return {1, shader.major >= 3 ? 1 : 3};
    case kTexLdd:
        return {1, 4};
    case kLoopOp:
    case kIfc:
    case kBreakc:
        return {0, 2};
    case kRep:
    case kIf:
    case kBreakp:
    case kCall:
    case kLabelOp:
        return {0, 1};
    case kCallNz:
        return {0, 2};
    // The register that texkill tests is encoded as a destination token although nothing is
    // written to it.
    case kTexKill:
        return {1, 0};
    case kTexCoord:
        return {1, sm14 ? 1 : 0};
    case kTexBem:
    case kTexBemL:
        return sm1Pixel && !sm14 ? Layout{1, 1} : Layout{};
    case kTex:
        // Pixel 1.0 to 1.3 name just the destination, 1.4 adds a coordinate source, and later
        // models take coordinates and a sampler.
        return {1, sm1Pixel ? (sm14 ? 1 : 0) : 2};
    default:
        return {};
    }
}

// Serves the error text for opcodes LayoutOf refuses; null makes the caller print the number
// instead. texbem and texbeml are here because they are refused outside pixel 1.0 to 1.3.
const char* NameOf(std::uint32_t opcode)
{
    switch (opcode)
    {
    case kTexBem:
        return "texbem";
    case kTexBemL:
        return "texbeml";
    case 69:
        return "texreg2ar";
    case 70:
        return "texreg2gb";
    case 71:
        return "texm3x2pad";
    case 72:
        return "texm3x2tex";
    case 73:
        return "texm3x3pad";
    case 74:
        return "texm3x3tex";
    case 76:
        return "texm3x3spec";
    case 77:
        return "texm3x3vspec";
    case 82:
        return "texreg2rgb";
    case 83:
        return "texdp3tex";
    case 84:
        return "texm3x2depth";
    case 85:
        return "texdp3";
    case 86:
        return "texm3x3";
    case 87:
        return "texdepth";
    case 89:
        return "bem";
    default:
        return nullptr;
    }
}

// The register type is split in the token: bits 28-30 hold its low three bits and bits 11-12 its
// high two. For 0xA0000800 the parts are 2 and 8, giving type 10.
std::uint32_t TypeOf(DWORD token)
{
    return ((token >> 28) & 0x7) | ((token >> 8) & 0x18);
}

// A bounds-checked cursor over the tokens. It keeps a reference to the shader being decoded and
// reads the major version from it, so the shader must outlive it.
class Reader
{
public:
    Reader(const DWORD* tokens, std::size_t count, const DecodedShader& shader)
        : m_tokens(tokens), m_count(count), m_shader(shader)
    {
    }

    std::size_t Position() const { return m_at; }
    void Seek(std::size_t at) { m_at = at; }
    bool More() const { return m_at < m_count; }
    // At the end of the stream this returns false and leaves the token as it was.
    bool Take(DWORD& token)
    {
        if (m_at >= m_count)
        {
            return false;
        }
        token = m_tokens[m_at++];
        return true;
    }

    // The token is consumed even when its parameter bit is missing; callers then abandon the
    // decode, so the position no longer matters.
    bool Parameter(DWORD& token) { return Take(token) && (token & kParameterBit) != 0; }

    // Relative addressing: pixel and vertex 1.x use a0.x with no extra token; 2.0 and above name the
    // address register in a token of their own.
    bool Relative(DWORD token, Register& reg)
    {
        reg.relative = (token & (1u << 13)) != 0;
        if (!reg.relative || m_shader.major < 2)
        {
            return true;
        }
        DWORD address = 0;
        if (!Parameter(address))
        {
            return false;
        }
        reg.relativeType = TypeOf(address);
        reg.relativeComponent = (address >> 16) & 0x3;
        // An address token naming another register type makes the operand malformed.
        return reg.relativeType == kAddress || reg.relativeType == kLoop;
    }

    bool ReadDestination(Destination& destination)
    {
        DWORD token = 0;
        if (!Parameter(token))
        {
            return false;
        }
        destination.reg.type = TypeOf(token);
        destination.reg.number = token & 0x7FF;
        destination.mask = (token >> 16) & 0xF;
        destination.saturate = (token & (1u << 20)) != 0;
        const int shift = static_cast<int>((token >> 24) & 0xF);
        // The shift is a signed four-bit number: 1 stays 1, while 15 becomes -1 and 8 becomes -8.
        destination.shift = shift >= 8 ? shift - 16 : shift;
        return Relative(token, destination.reg);
    }

    // Shares the type and number fields with destinations, but bits 16-23 hold the swizzle and
    // bits 24-27 the modifier.
    bool ReadSource(Source& source)
    {
        DWORD token = 0;
        if (!Parameter(token))
        {
            return false;
        }
        source.reg.type = TypeOf(token);
        source.reg.number = token & 0x7FF;
        source.swizzle = (token >> 16) & 0xFF;
        source.modifier = (token >> 24) & 0xF;
        return Relative(token, source.reg);
    }

private:
    const DWORD* m_tokens;
    std::size_t m_count;
    const DecodedShader& m_shader;
    // Starts past the version token, which DecodeShader reads itself.
    std::size_t m_at = 1;
};

// Always returns false, so a caller can fill in the reason and leave in one statement.
bool Fail(std::string& reason, const std::string& text, std::size_t at)
{
    reason = text + " at token " + std::to_string(at);
    return false;
}
} // namespace

// On failure the shader may still hold the instructions decoded so far, so callers must go by the
// return value. On success the reason is left untouched.
bool DecodeShader(const DWORD* tokens, std::size_t count, DecodedShader& shader, std::string& reason)
{
    shader = DecodedShader{};
    if (!tokens || count < 2)
    {
        reason = "no token stream";
        return false;
    }
    // The high half of the first token tells the stage, 0xFFFE for vertex and 0xFFFF for pixel;
    // the low half holds major and minor. 0xFFFF0104 is pixel 1.4.
    const DWORD kind = tokens[0] >> 16;
    if (kind != 0xFFFE && kind != 0xFFFF)
    {
        reason = "no version token";
        return false;
    }
    shader.pixel = kind == 0xFFFF;
    shader.major = (tokens[0] >> 8) & 0xFF;
    shader.minor = tokens[0] & 0xFF;
    const bool known = shader.pixel ? ((shader.major == 1 && shader.minor <= 4) || shader.major == 2 ||
                                       (shader.major == 3 && shader.minor == 0))
                                    : ((shader.major == 1 && shader.minor == 1) || shader.major == 2 ||
                                       (shader.major == 3 && shader.minor == 0));
    if (!known)
    {
        reason = std::string(shader.pixel ? "ps" : "vs") + " version " + std::to_string(shader.major) + "." +
                 std::to_string(shader.minor) + " is not supported";
        return false;
    }
    Reader in(tokens, count, shader);
    while (in.More())
    {
        const std::size_t start = in.Position();
        DWORD token = 0;
        in.Take(token);
        const std::uint32_t opcode = token & 0xFFFF;
        // Success is reported from here alone; tokens after the end token are not looked at.
        if (opcode == kEnd)
        {
            return true;
        }
        if (opcode == kComment)
        {
            const std::size_t length = token >> 16;
            // Checked before seeking so the cursor can't pass the end. A comment at token 5 with
            // length 3 fills tokens 6 to 8, and reading resumes at 9.
            if (start + 1 + length > count)
            {
                return Fail(reason, "comment runs past the end", start);
            }
            in.Seek(start + 1 + length);
            continue;
        }
        if (token & kParameterBit)
        {
            return Fail(reason, "parameter token where an instruction was expected", start);
        }
        Instruction instruction;
        instruction.opcode = opcode;
        instruction.control = (token >> 16) & 0xFF;
        instruction.predicated = (token & (1u << 28)) != 0;
        const std::size_t declaredLength = (token >> 24) & 0xF;
        bool ok = true;
        if (opcode == kDcl)
        {
            // The usage token comes before the register. Samplers use its bits 27-30 for the
            // texture type, so 0x90000000 gives samplerType 2.
            DWORD usage = 0;
            ok = in.Take(usage) && in.ReadDestination(instruction.destination);
            instruction.hasDestination = true;
            instruction.usage = usage & 0x1F;
            instruction.usageIndex = (usage >> 16) & 0xF;
            instruction.samplerType = (usage >> 27) & 0xF;
        }
        else if (opcode == kDef || opcode == kDefI || opcode == kDefB)
        {
            instruction.hasDestination = true;
            ok = in.ReadDestination(instruction.destination);
            const int values = opcode == kDefB ? 1 : 4;
            for (int i = 0; ok && i < values; ++i)
            {
                // Literals are raw values, so the parameter bit can't be required of them: 1.0f is
                // 0x3F800000, with bit 31 clear.
                ok = in.Take(instruction.literal[i]);
            }
        }
        else
        {
            const Layout layout = LayoutOf(opcode, shader);
            if (layout.destinations < 0)
            {
                const char* name = NameOf(opcode);
                return Fail(reason,
                            name ? std::string("instruction '") + name + "' is not translated"
                                 : "unknown opcode " + std::to_string(opcode),
                            start);
            }
            if (layout.destinations > 0)
            {
                instruction.hasDestination = true;
                ok = in.ReadDestination(instruction.destination);
            }
            // The predicate token sits between the destination and the sources, so it has to be
            // read at this point.
            if (ok && instruction.predicated)
            {
                ok = in.ReadSource(instruction.predicate);
            }
            for (int i = 0; ok && i < layout.sources; ++i)
            {
                Source source;
                ok = in.ReadSource(source);
                instruction.sources.push_back(source);
            }
        }
        if (!ok)
        {
            return Fail(reason, "instruction parameters run past the end or are malformed", start);
        }
        // Models 2.0 and above state their length; 1.x streams end an instruction at the next token
        // without the parameter bit.
        const std::size_t used = in.Position() - start - 1;
        // The count leaves out the instruction token itself. A plain mad uses 4, one destination
        // and three sources; a predicate or a relative address token adds one each.
        if (shader.major >= 2 && used != declaredLength)
        {
            return Fail(reason, "instruction length does not match its operands", start);
        }
        // A 1.x mov followed by three parameter tokens is refused here, since its layout reads two
        // and the third still has bit 31 set.
        if (shader.major < 2 && opcode != kDef && in.More() && (tokens[in.Position()] & kParameterBit))
        {
            return Fail(reason, "instruction has more operands than its opcode takes", start);
        }
        shader.instructions.push_back(std::move(instruction));
    }
    // The tokens ran out at an instruction boundary without an end token, so the stream counts as
    // truncated.
    reason = "no end token";
    return false;
}
} // namespace sm
} // namespace d3d9
