/*
 * Produces the GLSL program for a token stream, either from the GLSL block it carries or by
 * translating its instructions. Translation decodes the tokens, names the target and lets
 * GlslWriter fill the result, turning its exception into a false return with a reason.
 */
#include "platform/d3d9/ByteCodeTranslator.h"

#include "platform/d3d9/ByteCodeGlslWriter.h"
#include "platform/d3d9/ShaderByteCode.h"
#include "platform/gpucodec/FourCC.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace d3d9
{
namespace
{
// Version 2.1 is spelled with an x, so a pixel shader gives ps_2_x; 3.0 gives ps_3_0.
std::string Target(const sm::DecodedShader& shader)
{
    std::string target = shader.pixel ? "ps_" : "vs_";
    target += std::to_string(shader.major) + "_";
    target += shader.major == 2 && shader.minor == 1 ? "x" : std::to_string(shader.minor);
    return target;
}
} // namespace

bool TranslateByteCode(const DWORD* tokens, std::size_t count, gpucodec::ShaderProgram& program, std::string& reason)
{
    sm::DecodedShader shader;
    if (!sm::DecodeShader(tokens, count, shader, reason))
    {
        return false;
    }
    // Built apart from the caller's program, which is replaced only after Write succeeds and stays
    // as it was on failure.
    gpucodec::ShaderProgram result;
    result.version = tokens[0];
    result.target = Target(shader);
    try
    {
        sm::GlslWriter writer(shader);
        writer.Write(result);
    }
    catch (const sm::TranslationFailure& failure)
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
    // A compiled program whose own GLSL cannot be read is damaged, not byte code to translate.
    std::vector<std::uint8_t> block;
    // Only the block's presence matters here; its bytes are dropped.
    if (gpucodec::FindCommentBlock(tokens, count, gpucodec::FourCC('G', 'L', 'S', 'L'), block))
    {
        reason = "the program's GLSL block is damaged";
        return false;
    }
    return TranslateByteCode(tokens, count, program, reason);
}
} // namespace d3d9
