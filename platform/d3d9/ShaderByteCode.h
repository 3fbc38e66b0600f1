#pragma once
// Decoding of Direct3D 9 shader byte code (vs/ps 1.x-3.0) into instructions with their
// destination and source parameters; the GLSL writer works on these, never on raw tokens.
#include "platform/win32/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9
{
namespace sm
{
enum RegisterType : std::uint32_t
{
    kTemp = 0,
    kInput = 1,
    kConst = 2,
    kAddress = 3, // vertex a0; pixel t# (texture)
    kRasterOut = 4,
    kAttributeOut = 5,
    kTexCoordOut = 6, // vertex 1.x-2.x oT#; vertex 3.0 o#
    kConstInt = 7,
    kColorOut = 8,
    kDepthOut = 9,
    kSampler = 10,
    kConst2 = 11,
    kConst3 = 12,
    kConst4 = 13,
    kConstBool = 14,
    kLoop = 15,
    kTempFloat16 = 16,
    kMisc = 17,
    kLabel = 18,
    kPredicate = 19,
};

enum Opcode : std::uint32_t
{
    kNop = 0,
    kMov = 1,
    kAdd = 2,
    kSub = 3,
    kMad = 4,
    kMul = 5,
    kRcp = 6,
    kRsq = 7,
    kDp3 = 8,
    kDp4 = 9,
    kMin = 10,
    kMax = 11,
    kSlt = 12,
    kSge = 13,
    kExp = 14,
    kLog = 15,
    kLit = 16,
    kDst = 17,
    kLrp = 18,
    kFrc = 19,
    kM4x4 = 20,
    kM4x3 = 21,
    kM3x4 = 22,
    kM3x3 = 23,
    kM3x2 = 24,
    kCall = 25,
    kCallNz = 26,
    kLoopOp = 27,
    kRet = 28,
    kEndLoop = 29,
    kLabelOp = 30,
    kDcl = 31,
    kPow = 32,
    kCrs = 33,
    kSgn = 34,
    kAbs = 35,
    kNrm = 36,
    kSinCos = 37,
    kRep = 38,
    kEndRep = 39,
    kIf = 40,
    kIfc = 41,
    kElse = 42,
    kEndIf = 43,
    kBreak = 44,
    kBreakc = 45,
    kMova = 46,
    kDefB = 47,
    kDefI = 48,
    kTexCoord = 64,
    kTexKill = 65,
    kTex = 66,
    kTexBem = 67,
    kTexBemL = 68,
    kExpp = 78,
    kLogp = 79,
    kCnd = 80,
    kDef = 81,
    kCmp = 88,
    kDp2Add = 90,
    kDsx = 91,
    kDsy = 92,
    kTexLdd = 93,
    kSetp = 94,
    kTexLdl = 95,
    kBreakp = 96,
    kPhase = 0xFFFD,
    kComment = 0xFFFE,
    kEnd = 0xFFFF,
};

enum SourceModifier : std::uint32_t
{
    kModNone = 0,
    kModNegate = 1,
    kModBias = 2,
    kModBiasNegate = 3,
    kModSign = 4,
    kModSignNegate = 5,
    kModComplement = 6,
    kModX2 = 7,
    kModX2Negate = 8,
    kModDivideZ = 9,
    kModDivideW = 10,
    kModAbs = 11,
    kModAbsNegate = 12,
    kModNot = 13,
};

// A register as an operand: its kind, number and, for relative addressing, the address register
// (a0 or aL) and its component.
struct Register
{
    std::uint32_t type = 0;
    std::uint32_t number = 0;
    bool relative = false;
    std::uint32_t relativeType = kAddress;
    std::uint32_t relativeComponent = 0;
};

struct Destination
{
    Register reg;
    std::uint32_t mask = 0xF; // bit 0 = x
    bool saturate = false;
    int shift = 0; // result scaled by 2^shift
};

struct Source
{
    Register reg;
    std::uint32_t swizzle = 0xE4; // two bits per component, x first: identity
    std::uint32_t modifier = kModNone;
};

struct Instruction
{
    std::uint32_t opcode = kNop;
    std::uint32_t control = 0; // comparison of ifc/breakc/setp, texld's project (1) / bias (2)
    bool predicated = false;
    bool hasDestination = false;
    Destination destination;
    Source predicate;
    std::vector<Source> sources;
    // dcl: usage, usage index and sampler texture type; def/defi/defb: the literal values.
    std::uint32_t usage = 0;
    std::uint32_t usageIndex = 0;
    std::uint32_t samplerType = 0;
    DWORD literal[4] = {};
};

struct DecodedShader
{
    bool pixel = false;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::vector<Instruction> instructions;
};

// Decodes `count` tokens (version first, end token last). False with a reason for anything the
// format does not allow or the writer does not know: an unknown opcode, an instruction running past
// the stream, a missing end token.
bool DecodeShader(const DWORD* tokens, std::size_t count, DecodedShader& shader, std::string& reason);
} // namespace sm
} // namespace d3d9
