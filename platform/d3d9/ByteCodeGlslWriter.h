#pragma once
// The GLSL writer behind TranslateByteCode, one decoded program at a time: its declarations and
// operands (ByteCodeGlslWriter.cpp), its instructions (ByteCodeGlslInstructions.cpp) and the
// program around them (ByteCodeGlslProgram.cpp). A refusal is thrown as a TranslationFailure.
#include "platform/d3d9/ShaderByteCode.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace d3d9
{
namespace sm
{
constexpr int kMaxLoopCount = 255; // the most iterations Direct3D runs a rep or loop
constexpr std::uint32_t kMaxTemps = 32;
constexpr std::uint32_t kMaxTexCoords = 8;

struct TranslationFailure
{
    std::string reason;
};

// Text of the GLSL pieces.
const char* SemanticName(std::uint32_t usage);
std::string Float(float value);
std::string Float(DWORD bits);
std::string Mask(std::uint32_t mask);
const char* Comparison(std::uint32_t control);       // ifc, breakc
const char* VectorComparison(std::uint32_t control); // setp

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
    explicit GlslWriter(const DecodedShader& shader);

    void Write(gpucodec::ShaderProgram& program);

private:
    [[noreturn]] static void Fail(const std::string& reason) { throw TranslationFailure{reason}; }

    bool Vertex() const { return !m_shader.pixel; }
    bool Pixel1x() const { return m_shader.pixel && m_shader.major == 1; }

    // Declarations first: def/defi/defb literals override the registers they name, dcl gives
    // inputs, outputs and samplers their meaning.
    void CollectDeclarations();

    static void CheckRange(std::uint32_t number, std::uint32_t limit, const char* name);

    static std::string Tag(std::uint32_t usage, std::uint32_t index);

    void Declare(const Instruction& instruction);

    // --- operands ---------------------------------------------------------------------------------

    std::string AddressComponent(const Register& reg);

    std::string FloatConstant(const Register& reg);

    std::string IntConstant(std::uint32_t number);

    std::string BoolConstant(std::uint32_t number);

    std::string Temp(std::uint32_t number);

    std::string TexCoordVarying(std::uint32_t number);

    // Pixel t# before 3.0: a local copy of the texture coordinates that tex and texcoord overwrite.
    std::string TextureRegister(std::uint32_t number);

    std::string Input(const Register& reg);

    std::string RegisterValue(const Register& reg);

    static std::string Swizzle(std::uint32_t swizzle);

    std::string Value(const Source& source);

    // A replicated scalar operand; with a replicate swizzle every component holds it, and an
    // operand without one reads w.
    std::string Scalar(const Source& source) { return Value(source) + ".w"; }

    // Boolean conditions: b#, or a predicate component (with its not modifier).
    std::string Condition(const Source& source);

    // --- destinations -----------------------------------------------------------------------------

    std::string Output(const Destination& destination);

    void Line(const std::string& text) { *m_body << std::string(4 + 4 * m_blocks.size(), ' ') << text << "\n"; }

    // Writes a vec4 result through the destination's modifiers, mask and predicate.
    void Store(const Instruction& instruction, const std::string& value, bool toAddress = false);

    // --- instructions -----------------------------------------------------------------------------

    std::string SamplerName(std::uint32_t number, std::uint32_t defaultType);

    std::string Coordinates(std::uint32_t samplerNumber, const std::string& coordinates);

    void EmitSample(const Instruction& instruction, std::uint32_t sampler, const std::string& coordinates);

    void EmitBumpSample(const Instruction& instruction);

    std::string Rows(const Instruction& instruction, int rows, bool three);

    void Open(const std::string& header, Block kind);

    void Close(Block kind, const char* name);

    bool InsideLoop() const;

    void Emit(const Instruction& in);

    // --- assembly of the program ------------------------------------------------------------------

    void Finish(gpucodec::ShaderProgram& program, const std::string& body, const std::string& functions);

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
    bool m_usesBump = false;
    std::set<std::uint32_t> m_labelsDefined;
    std::set<std::uint32_t> m_labelsCalled;
};
} // namespace sm
} // namespace d3d9
