/*
 * Packs a shader program into a DX9-shaped token stream and reads it back. SerializeProgram writes
 * the version, three comment blocks and the end token; inside the constant block, strings, type
 * records and default values are reached by offsets from the start of that block. ParseProgram
 * goes the other way, finding each block by its FourCC through FindCommentBlock and decoding it.
 * ShaderTokenCount measures a stream of unknown length, stepping over instructions as well as
 * comments.
 */
#include "platform/gpucodec/ShaderProgram.h"

#include "platform/gpucodec/ByteReader.h"
#include "platform/gpucodec/FourCC.h"

#include <cstring>
#include <sstream>
#include <utility>

namespace gpucodec
{
namespace
{
constexpr DWORD kEndToken = 0x0000FFFFu;
constexpr DWORD kCommentOpcode = 0xFFFEu;
constexpr DWORD kDefOpcode = 0x51u;

// The length in the high 16 bits counts the FourCC plus the data rounded up to whole DWORDs, but
// not the opcode token. Five data bytes give 1 + (5 + 3) / 4 = 3.
void AppendComment(std::vector<DWORD>& out, DWORD fourCC, const std::vector<std::uint8_t>& data)
{
    const std::size_t dwords = 1 + (data.size() + 3) / 4;
    out.push_back(static_cast<DWORD>(dwords << 16) | kCommentOpcode);
    out.push_back(fourCC);
    const std::size_t at = out.size();
    out.resize(at + (data.size() + 3) / 4, 0);
    std::memcpy(out.data() + at, data.data(), data.size());
}

std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // Block lengths are kept in whole DWORDs, so this NUL is what tells ReadString where the text
    // ends before the padding.
    bytes.push_back(0);
    return bytes;
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

// Returns the offset where the text starts, for storing in a table field. The padding keeps
// whatever is appended next aligned to four bytes.
std::uint32_t AppendString(std::vector<std::uint8_t>& out, const std::string& text)
{
    const auto at = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    while (out.size() % 4)
    {
        out.push_back(0);
    }
    return at;
}

std::string ReadString(const std::uint8_t* data, std::size_t size, std::uint32_t offset)
{
    if (offset >= size)
    {
        return {};
    }
    const auto* begin = reinterpret_cast<const char*>(data + offset);
    return std::string(begin, strnlen(begin, size - offset));
}
} // namespace

std::vector<std::uint8_t> BuildConstantTable(const std::vector<ShaderConstant>& constants, const std::string& target)
{
    // The header takes 28 bytes and each constant 20, all reserved first so that their positions
    // stay fixed while strings and records are appended behind them. With two constants the first
    // string lands at 28 + 2 * 20 = 68.
    std::vector<std::uint8_t> out(28 + constants.size() * 20, 0);
    Put32(out, 0, 28);
    Put32(out, 4, AppendString(out, "Menagerie HLSL compiler"));
    const DWORD version = target.size() >= 2 && target[0] == 'p' ? 0xFFFF0300u : 0xFFFE0300u;
    Put32(out, 8, version);
    Put32(out, 12, static_cast<std::uint32_t>(constants.size()));
    Put32(out, 16, 28);
    Put32(out, 20, 0);
    Put32(out, 24, AppendString(out, target));
    for (std::size_t i = 0; i < constants.size(); ++i)
    {
        const ShaderConstant& c = constants[i];
        const std::size_t info = 28 + i * 20;
        Put32(out, info, AppendString(out, c.name));
        Put16(out, info + 4, c.registerSet);
        Put16(out, info + 6, c.registerIndex);
        Put16(out, info + 8, c.registerCount);
        const std::size_t type = out.size();
        out.resize(type + 16, 0);
        Put16(out, type, c.cls);
        Put16(out, type + 2, c.type);
        Put16(out, type + 4, c.rows);
        Put16(out, type + 6, c.columns);
        Put16(out, type + 8, c.elements);
        Put32(out, info + 12, static_cast<std::uint32_t>(type));
        // Offset 0 lies in the header, so a field left at zero can stand for "no defaults".
        if (!c.defaults.empty())
        {
            const std::size_t at = out.size();
            out.resize(at + c.defaults.size() * 4);
            std::memcpy(out.data() + at, c.defaults.data(), c.defaults.size() * 4);
            Put32(out, info + 16, static_cast<std::uint32_t>(at));
        }
    }
    return out;
}

bool ParseConstantTable(const std::uint8_t* data, std::size_t size, std::vector<ShaderConstant>& constants,
                        std::string& target)
{
    ByteReader in(data, size);
    if (in.U32() != 28)
    {
        return false;
    }
    in.U32();
    in.U32();
    const std::uint32_t count = in.U32();
    const std::uint32_t infoOffset = in.U32();
    in.U32();
    target = ReadString(data, size, in.U32());
    // Checks all the header reads at once and bounds the loop below. target may already have
    // changed when this returns false.
    if (!in.Ok() || count > 4096)
    {
        return false;
    }
    constants.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Each pass seeks to its own record, because reading the type and the defaults has moved
        // the reader elsewhere.
        in.Seek(infoOffset + static_cast<std::size_t>(i) * 20);
        ShaderConstant c;
        c.name = ReadString(data, size, in.U32());
        c.registerSet = in.U16();
        c.registerIndex = in.U16();
        c.registerCount = in.U16();
        in.U16();
        const std::uint32_t typeOffset = in.U32();
        const std::uint32_t defaultOffset = in.U32();
        in.Seek(typeOffset);
        c.cls = in.U16();
        c.type = in.U16();
        c.rows = in.U16();
        c.columns = in.U16();
        c.elements = in.U16();
        if (!in.Ok())
        {
            return false;
        }
        if (defaultOffset != 0)
        {
            in.Seek(defaultOffset);
            // A register is four floats of four bytes, hence 16: three registers take 48 bytes and
            // give 12 floats. The size comes from registerCount, so the writer must have stored
            // that many defaults.
            const std::uint8_t* bytes = in.Take(static_cast<std::size_t>(c.registerCount) * 16);
            if (!bytes)
            {
                return false;
            }
            c.defaults.resize(static_cast<std::size_t>(c.registerCount) * 4);
            std::memcpy(c.defaults.data(), bytes, c.defaults.size() * 4);
        }
        constants.push_back(std::move(c));
    }
    return true;
}

std::vector<DWORD> SerializeProgram(const ShaderProgram& program)
{
    std::vector<DWORD> out;
    out.push_back(program.version);
    AppendComment(out, FourCC('C', 'T', 'A', 'B'), BuildConstantTable(program.constants, program.target));
    AppendComment(out, FourCC('G', 'L', 'S', 'L'), TextBytes(program.glsl));
    std::ostringstream inputs;
    for (const ShaderInput& input : program.inputs)
    {
        // The casts make the two BYTE values print as numbers, not characters. ParseProgram splits
        // at white space, so a name must not contain any.
        inputs << static_cast<int>(input.usage) << ' ' << static_cast<int>(input.usageIndex) << ' ' << input.name
               << '\n';
    }
    AppendComment(out, FourCC('M', 'N', 'I', 'N'), TextBytes(inputs.str()));
    out.push_back(kEndToken);
    return out;
}

std::size_t ShaderTokenCount(const DWORD* tokens, std::size_t limit)
{
    if (!tokens || limit == 0)
    {
        return 0;
    }
    const DWORD version = tokens[0];
    const DWORD major = (version >> 8) & 0xFF;
    std::size_t i = 1;
    while (i < limit)
    {
        const DWORD token = tokens[i];
        if (token == kEndToken)
        {
            return i + 1;
        }
        if ((token & 0xFFFF) == kCommentOpcode)
        {
            // Skipping by length keeps the payload from being read as tokens, since it may contain
            // the end token's value. A length running past limit ends the loop with 0.
            i += 1 + (token >> 16);
            continue;
        }
        if (major < 2)
        {
            // A def's four values are not parameter tokens: one could look like a comment or the
            // end token, or lack bit 31.
            if ((token & 0xFFFF) == kDefOpcode)
            {
                i += 6;
                continue;
            }
            // Shader model 1 instructions carry no length: walk parameter tokens (bit 31 set).
            ++i;
            while (i < limit && (tokens[i] & 0x80000000u))
            {
                ++i;
            }
            continue;
        }
        // From major version 2 on, bits 24 to 27 give the number of tokens after the opcode: a 3
        // there moves i on by four.
        i += 1 + ((token >> 24) & 0xF);
    }
    return 0;
}

bool FindCommentBlock(const DWORD* tokens, std::size_t count, DWORD fourCC, std::vector<std::uint8_t>& data)
{
    std::size_t i = 1;
    while (i < count)
    {
        const DWORD token = tokens[i];
        if ((token & 0xFFFF) != kCommentOpcode)
        {
            return false; // our blocks come before any instruction
        }
        const std::size_t length = token >> 16;
        // The whole block has to fit before its FourCC is read. length includes that FourCC, so
        // the data is length - 1 DWORDs, padding included.
        if (i + 1 + length > count)
        {
            return false;
        }
        if (length >= 1 && tokens[i + 1] == fourCC)
        {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(tokens + i + 2);
            data.assign(bytes, bytes + (length - 1) * 4);
            return true;
        }
        i += 1 + length;
    }
    return false;
}

bool ParseProgram(const DWORD* tokens, std::size_t count, ShaderProgram& program)
{
    if (!tokens || count < 2)
    {
        return false;
    }
    std::vector<std::uint8_t> block;
    // Looked up before program is reset, so a stream without this block leaves the caller's
    // program as it was.
    if (!FindCommentBlock(tokens, count, FourCC('G', 'L', 'S', 'L'), block))
    {
        return false;
    }
    program = ShaderProgram{};
    program.version = tokens[0];
    program.glsl = ReadString(block.data(), block.size(), 0);
    // A missing constant table is accepted and leaves constants and target empty; one that is
    // present but does not parse fails the call.
    if (FindCommentBlock(tokens, count, FourCC('C', 'T', 'A', 'B'), block) &&
        !ParseConstantTable(block.data(), block.size(), program.constants, program.target))
    {
        return false;
    }
    if (FindCommentBlock(tokens, count, FourCC('M', 'N', 'I', 'N'), block))
    {
        std::istringstream lines(ReadString(block.data(), block.size(), 0));
        int usage = 0;
        int index = 0;
        std::string name;
        // Stops at the first line that does not read as two numbers and a name, keeping the inputs
        // before it.
        while (lines >> usage >> index >> name)
        {
            program.inputs.push_back({static_cast<BYTE>(usage), static_cast<BYTE>(index), name});
        }
    }
    return true;
}
} // namespace gpucodec
