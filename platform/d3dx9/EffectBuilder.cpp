// Builds the compiled form of an effect from its source.
#include "platform/d3dx9/EffectData.h"
#include "platform/d3dx9/EffectParser.h"
#include "platform/d3dx9/HlslCompiler.h"

#include <map>
#include <sstream>

namespace d3dx9
{
namespace
{
// Turns an annotation into an ordinary EffectParam, so the code that describes and reads
// parameters can serve annotations as well. Semantic, elements and nested annotations are not set
// here and keep their defaults.
std::unique_ptr<EffectParam> FromAnnotation(const Annotation& a)
{
    auto param = std::make_unique<EffectParam>();
    param->name = a.name;
    param->cls = a.cls;
    param->type = a.type;
    param->rows = a.rows;
    param->columns = a.columns;
    param->text = a.text;
    param->values = a.values;
    // Brings the list to exactly rows * columns: a 1x3 annotation given just 0.5 becomes 0.5, 0,
    // 0, and surplus values are cut.
    param->values.resize(a.rows * a.columns, 0.0f);
    return param;
}

// Keeps the declaration order, so an index into the result matches the index in the source list.
std::vector<std::unique_ptr<EffectParam>> FromAnnotations(const std::vector<Annotation>& annotations)
{
    std::vector<std::unique_ptr<EffectParam>> out;
    for (const Annotation& a : annotations)
    {
        out.push_back(FromAnnotation(a));
    }
    return out;
}

// Errors of the front end carry "(line): ..."; the compiler's own carry "effect:line:".
std::string Prefixed(const std::string& name, const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::string out;
    while (std::getline(lines, line))
    {
        // Blank lines are dropped, which also makes the line[0] test below valid.
        if (line.empty())
        {
            continue;
        }
        // With the name "a.fx", "(12): error" becomes "a.fx(12): error", while "main:3: error"
        // becomes "a.fx: main:3: error".
        out += name + (line[0] == '(' ? "" : ": ") + line + "\n";
    }
    return out;
}
} // namespace

// The parameter owns one reference to its texture, so whoever stores a pointer here must have
// added it.
EffectParam::~EffectParam()
{
    if (texture)
    {
        texture->Release();
    }
}

// The shaders come from the device in BuildEffect and belong to the pass. They stay null when
// there was no device or the pass has no code.
EffectPass::~EffectPass()
{
    if (vertexShader)
    {
        vertexShader->Release();
    }
    if (pixelShader)
    {
        pixelShader->Release();
    }
}

// Linear, case-sensitive search; with duplicate names the first declared wins. The pointer is
// borrowed from the effect, and null means no such parameter.
EffectParam* EffectData::FindParameter(const std::string& name) const
{
    for (const auto& p : parameters)
    {
        if (p->name == name)
        {
            return p.get();
        }
    }
    return nullptr;
}

// Works in stages: preprocess and parse, resolve parameters, resolve passes and compile their
// shaders, then create device shaders. Failure of the first stage ends the build; later errors are
// gathered so that one run reports many. `errors` must be empty on entry, because the result is
// decided by whether it is empty at the end. On false, `effect` may be partly filled.
bool BuildEffect(const std::string& source, const std::string& includeFolder, const std::string& name,
                 const D3DXMACRO* defines, IDirect3DDevice9* device, EffectData& effect, std::string& errors)
{
    Defines macros;
    // The array ends at the entry with a null Name, and a null array means no macros. A macro
    // without a definition becomes an empty string.
    for (; defines && defines->Name; ++defines)
    {
        macros.emplace_back(defines->Name, defines->Definition ? defines->Definition : "");
    }
    std::string preprocessed;
    std::string error;
    EffectSource parsed;
    // The parser runs only if preprocessing succeeded, since it reads the preprocessed text.
    if (!PreprocessHlsl(source, macros, includeFolder, preprocessed, error) ||
        !ParseEffect(preprocessed, parsed, error))
    {
        errors = Prefixed(name, error);
        return false;
    }
    effect.functions = static_cast<UINT>(parsed.functions.size());
    for (const ParameterDecl& decl : parsed.parameters)
    {
        auto param = std::make_unique<EffectParam>();
        param->name = decl.name;
        param->semantic = decl.semantic;
        param->cls = decl.cls;
        param->type = decl.type;
        param->rows = decl.rows;
        param->columns = decl.columns;
        param->elements = decl.elements;
        param->text = decl.stringDefault;
        // Parameters that are not constants, such as textures, get no float storage here.
        if (IsConstantParameter(decl))
        {
            param->values = decl.defaults;
            // Elements is 0 for a non-array, hence the max: 4x4 with 0 elements gives 16 floats,
            // with 8 elements 128. Missing defaults become zero. The cast comes first so that the
            // product is computed in size_t.
            param->values.resize(static_cast<std::size_t>(decl.rows) * decl.columns * std::max(1u, decl.elements),
                                 0.0f);
        }
        param->annotations = FromAnnotations(decl.annotations);
        for (const StateAssignment& state : decl.samplerStates)
        {
            ResolvedState resolved;
            // The flag is true for states in a sampler and false for states in a pass. A state
            // that fails is reported and left out, and the loop goes on to find further errors.
            if (!ResolveState(state, true, resolved, error))
            {
                errors += Prefixed(name, error);
                continue;
            }
            param->samplerStates.push_back(resolved);
        }
        // All parameters must be in the effect before the techniques are handled, because pass
        // states and shader constants look them up by name.
        effect.parameters.push_back(std::move(param));
    }

    // Each distinct (entry, profile) is compiled once for the whole effect.
    std::map<std::pair<std::string, std::string>, std::vector<DWORD>> compiled;
    for (const TechniqueDecl& t : parsed.techniques)
    {
        auto technique = std::make_unique<EffectTechnique>();
        technique->name = t.name;
        technique->annotations = FromAnnotations(t.annotations);
        for (const PassDecl& p : t.passes)
        {
            auto pass = std::make_unique<EffectPass>();
            pass->name = p.name;
            pass->annotations = FromAnnotations(p.annotations);
            for (const StateAssignment& state : p.states)
            {
                ResolvedState resolved;
                if (!ResolveState(state, false, resolved, error))
                {
                    errors += Prefixed(name, error);
                    continue;
                }
                // A non-empty name means the state takes its value from a parameter, which
                // therefore has to exist.
                if (!resolved.parameter.empty())
                {
                    EffectParam* target = effect.FindParameter(resolved.parameter);
                    if (!target)
                    {
                        errors += Prefixed(name, "(" + std::to_string(state.line) + "): error: unknown parameter '" +
                                                     resolved.parameter + "'");
                        continue;
                    }
                    technique->usedParameters.insert(resolved.parameter);
                    // Using a sampler also uses the parameters its states refer to, such as its
                    // texture, so these are recorded for the technique too.
                    if (IsSamplerType(target->type))
                    {
                        for (const ResolvedState& s : target->samplerStates)
                        {
                            if (!s.parameter.empty())
                            {
                                technique->usedParameters.insert(s.parameter);
                            }
                        }
                    }
                }
                const bool vertex = resolved.kind == StateKind::VertexShader;
                // The flag records that the pass sets the shader at all. A shader state without a
                // compile leaves the code empty but the flag true, which differs from a pass that
                // does not mention the shader.
                if (resolved.kind == StateKind::VertexShader || resolved.kind == StateKind::PixelShader)
                {
                    (vertex ? pass->setsVertexShader : pass->setsPixelShader) = true;
                    if (!resolved.parameter.empty())
                    {
                        errors += Prefixed(name, "(" + std::to_string(state.line) +
                                                     "): error: shaders must be compiled in the pass");
                        continue;
                    }
                }
                if (state.kind == StateValueKind::Compile)
                {
                    // Two passes that both compile "main" for the same profile share one result;
                    // the same entry under another profile is compiled separately.
                    const auto key = std::make_pair(state.entry, state.profile);
                    auto found = compiled.find(key);
                    if (found == compiled.end())
                    {
                        std::vector<DWORD> tokens;
                        if (!CompileEntryPoint(parsed, preprocessed, state.entry, state.profile, tokens, error))
                        {
                            errors += Prefixed(name, error);
                            // An empty token list marks a failed compile, so later passes with the
                            // same key do not compile again or repeat the error.
                            compiled[key] = {};
                            continue;
                        }
                        found = compiled.emplace(key, std::move(tokens)).first;
                    }
                    // Reached for a key that failed earlier; the build already has its error.
                    if (found->second.empty())
                    {
                        continue;
                    }
                    std::vector<DWORD>& code = vertex ? pass->vertexCode : pass->pixelCode;
                    gpucodec::ShaderProgram& program = vertex ? pass->vertexProgram : pass->pixelProgram;
                    // Copied, not moved, because the cached tokens may serve further passes.
                    code = found->second;
                    gpucodec::ParseProgram(code.data(), code.size(), program);
                    // The constants listed in the compiled program show what the shader reads, so
                    // their names count as used by the technique. Samplers again bring in the
                    // parameters behind their states.
                    for (const gpucodec::ShaderConstant& c : program.constants)
                    {
                        technique->usedParameters.insert(c.name);
                        if (c.registerSet != D3DXRS_SAMPLER)
                        {
                            continue;
                        }
                        if (const EffectParam* sampler = effect.FindParameter(c.name))
                        {
                            for (const ResolvedState& s : sampler->samplerStates)
                            {
                                if (!s.parameter.empty())
                                {
                                    technique->usedParameters.insert(s.parameter);
                                }
                            }
                        }
                    }
                }
                // States that failed above never get here, and the rest keep their source order.
                pass->states.push_back(resolved);
            }
            technique->passes.push_back(std::move(pass));
        }
        effect.techniques.push_back(std::move(technique));
    }
    // Stops before the device is touched, so no shader is created for an effect with errors.
    if (!errors.empty())
    {
        return false;
    }
    // Without a device the byte code and parsed programs are still there for description, and the
    // shader pointers stay null.
    if (device)
    {
        for (const auto& technique : effect.techniques)
        {
            for (const auto& pass : technique->passes)
            {
                // Empty code means the pass compiled no such shader. A refusal is noted and the
                // loop continues, so the remaining passes are tried as well.
                if (!pass->vertexCode.empty() &&
                    FAILED(device->CreateVertexShader(pass->vertexCode.data(), &pass->vertexShader)))
                {
                    errors += name + ": the device refused vertex shader of pass '" + pass->name + "'\n";
                }
                if (!pass->pixelCode.empty() &&
                    FAILED(device->CreatePixelShader(pass->pixelCode.data(), &pass->pixelShader)))
                {
                    errors += name + ": the device refused pixel shader of pass '" + pass->name + "'\n";
                }
            }
        }
    }
    return errors.empty();
}
} // namespace d3dx9
