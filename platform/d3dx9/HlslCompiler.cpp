/*
 * Turns one entry point of a D3DX effect from HLSL into GLSL 3.30 and packs it, with its constant
 * table and vertex inputs, into a DWORD token stream. CompileEntryPoint looks in memory, then on
 * disk; on a miss BuildSource places the parameters in registers, glslang makes SPIR-V from the
 * text, and Translate uses SPIRV-Cross to produce GLSL and reflection data. The Layout handed to
 * Translate must be the one the SPIR-V was built from, because block members are mapped back to
 * parameters through it. The caches are shared by the whole process behind one mutex, which is
 * released while a shader compiles.
 */
#include "platform/d3dx9/HlslCompiler.h"

#include "platform/d3dx9/OneComponentTypes.h"

#include "platform/d3dx9/SemanticNames.h"
#include "platform/d3dx9/Sha1.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/TextEncoding.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace d3dx9
{
namespace
{
// Bumped whenever the generated GLSL changes shape, so old disk entries are not reused.
constexpr const char* kCacheVersion = "menagerie-glsl-4";

// Ties glslang's process-wide setup to an object's lifetime, so the finalize call runs once, when
// the static in EnsureGlslang is destroyed at exit.
struct GlslangProcess
{
    GlslangProcess() { glslang::InitializeProcess(); }
    ~GlslangProcess() { glslang::FinalizeProcess(); }
};

// Must run before a TShader is created. The local static is initialized once even if several
// threads make the first call together.
void EnsureGlslang()
{
    static GlslangProcess process;
}

std::mutex& CacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Shared by all compiles in the process; CacheMutex must be held for every access to either field.
struct CacheState
{
    // Empty means no disk cache: LoadFromDisk and SaveToDisk then return at once.
    std::string folder;
    // Maps the SHA-1 key built in CompileEntryPoint to the serialized token stream.
    std::map<std::string, std::vector<DWORD>> memory;
};

CacheState& Cache()
{
    static CacheState state;
    return state;
}

// Used alike for preprocessing, parsing and linking, so the three steps agree on the language
// rules.
const EShMessages kMessages =
    static_cast<EShMessages>(EShMsgSpvRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslLegalization);

// Finds #include files on disk for PreprocessHlsl. Quoted and angle-bracket includes take the same
// search: first the folder of the including file, then the root folder given here.
class FolderIncluder : public glslang::TShader::Includer
{
public:
    explicit FolderIncluder(std::string folder) : m_folder(std::move(folder)) {}

    IncludeResult* includeLocal(const char* headerName, const char* includerName, size_t depth) override
    {
        return Open(headerName, includerName, depth);
    }
    IncludeResult* includeSystem(const char* headerName, const char* includerName, size_t depth) override
    {
        return Open(headerName, includerName, depth);
    }
    void releaseInclude(IncludeResult* result) override
    {
        // The text was allocated in Open and travels as an untyped userData pointer; the cast is
        // needed so that the string's destructor runs. Null is accepted because Open returns null
        // for a file it can't find.
        if (result)
        {
            delete static_cast<std::string*>(result->userData);
            delete result;
        }
    }

private:
    IncludeResult* Open(const char* headerName, const char* includerName, size_t depth)
    {
        // Stops a file that includes itself, directly or through others, from recursing without
        // end.
        if (depth > 32)
        {
            return nullptr;
        }
        std::string name = headerName;
        for (char& c : name)
        {
            c = c == '\\' ? '/' : c;
        }
        std::filesystem::path base = m_folder;
        if (includerName && *includerName)
        {
            // A nested include is looked up next to the file that names it. This works because
            // Open hands back the resolved path as the header name, which glslang passes in again
            // as the includer.
            base = std::filesystem::path(includerName).parent_path();
        }
        // Effect files were written for a file system that ignores case: names resolve the same way.
        auto resolve = [&name](const std::filesystem::path& folder)
        {
            std::wstring programPath = win32::ToProgramPath(folder.string()) + L"\\" + win32::Utf8ToWide(name);
            return std::filesystem::path(win32::ResolvePath(programPath));
        };
        std::filesystem::path path = resolve(base);
        std::ifstream in(path, std::ios::binary);
        // Second try from the root folder. A successful open also clears the failed state left by
        // the first attempt, so the check below sees only the final outcome.
        if (!in && !m_folder.empty())
        {
            path = resolve(m_folder);
            in.open(path, std::ios::binary);
        }
        if (!in)
        {
            return nullptr;
        }
        // IncludeResult keeps just a pointer and a length, so the text must live on the heap until
        // releaseInclude deletes it.
        auto* text = new std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return new IncludeResult(path.string(), text->data(), text->size(), text);
    }

    std::string m_folder;
};

// HLSL type used to declare a constant in the generated cbuffer. A vector of 3 columns gives
// "float3", a 4x3 matrix by columns "float4x3", and the same matrix by rows "row_major float4x3".
std::string TypeText(const ParameterDecl& p)
{
    // Integers and booleans live in float registers, as DX9 keeps them for arithmetic use.
    // One-component vectors and 1x1 matrices are declared as scalars (see OneComponentTypes.h).
    if (p.rows * p.columns == 1)
    {
        return "float";
    }
    std::string text = p.cls == D3DXPC_MATRIX_ROWS ? "row_major float" : "float";
    if (p.cls == D3DXPC_VECTOR)
    {
        text += std::to_string(p.columns);
    }
    else if (p.cls == D3DXPC_MATRIX_ROWS || p.cls == D3DXPC_MATRIX_COLUMNS)
    {
        text += std::to_string(p.rows) + "x" + std::to_string(p.columns);
    }
    return text;
}

// Registers one array element takes: a 4x3 matrix needs 3 when stored by columns and 4 when stored
// by rows; scalars and vectors take one. BuildSource, the constant table and the default values
// must all use this same count.
UINT RegistersPerElement(const ParameterDecl& p)
{
    if (p.cls == D3DXPC_MATRIX_COLUMNS)
    {
        return p.columns;
    }
    if (p.cls == D3DXPC_MATRIX_ROWS)
    {
        return p.rows;
    }
    return 1;
}

// Register image of a parameter's initializer: registers * 4 floats.
std::vector<float> DefaultRegisters(const ParameterDecl& p, UINT registers)
{
    // An empty result means the parameter has no initializer, which differs from an initializer of
    // zeros.
    if (p.defaults.empty())
    {
        return {};
    }
    // Zero fill covers components the type doesn't use, such as w of a float3, and values a short
    // initializer leaves out.
    std::vector<float> out(static_cast<std::size_t>(registers) * 4, 0.0f);
    const UINT elements = std::max(1u, p.elements);
    const UINT perElement = p.rows * p.columns;
    for (UINT e = 0; e < elements; ++e)
    {
        for (UINT r = 0; r < p.rows; ++r)
        {
            for (UINT c = 0; c < p.columns; ++c)
            {
                // Initializer values are read element by element, and within an element row by
                // row, whatever the register layout is.
                const std::size_t source = static_cast<std::size_t>(e) * perElement + r * p.columns + c;
                if (source >= p.defaults.size())
                {
                    return out;
                }
                std::size_t reg;
                std::size_t component;
                // Column storage swaps the roles of row and column. In a 4x3 matrix, row 2, column
                // 1 is source value 7: by columns it goes to register 1, component 2, so out[6];
                // by rows it goes to register 2, component 1, so out[9].
                if (p.cls == D3DXPC_MATRIX_COLUMNS)
                {
                    reg = static_cast<std::size_t>(e) * p.columns + c;
                    component = r;
                }
                else
                {
                    reg = static_cast<std::size_t>(e) * RegistersPerElement(p) + r;
                    component = c;
                }
                out[reg * 4 + component] = p.defaults[source];
            }
        }
    }
    return out;
}

// Links the generated HLSL to the effect's parameters; Translate needs it to turn reflected member
// numbers back into names and registers.
struct Layout
{
    std::string source;
    std::vector<UINT> registerOf;  // per parameter; UINT(-1) when not a constant
    // Must match the order in which BuildSource writes the cbuffer members, since Translate uses
    // the reflected member index as a position in this vector.
    std::vector<unsigned> members; // parameter indices in the order of the register block
};

// Writes the constant block, then the samplers, then the effect's own code, which refers to both.
// The stage changes only the block's name, so a parameter gets the same register in the vertex and
// pixel programs.
Layout BuildSource(const EffectSource& effect, bool pixel)
{
    Layout layout;
    std::ostringstream out;
    const char* block = pixel ? "dx_ps_c" : "dx_vs_c";
    layout.registerOf.assign(effect.parameters.size(), static_cast<UINT>(-1));
    // Registers named with register(cN) are kept; the others fill the gaps in declaration order.
    std::vector<bool> taken;
    auto occupy = [&taken](UINT first, UINT count)
    {
        if (taken.size() < first + count)
        {
            taken.resize(first + count, false);
        }
        for (UINT r = first; r < first + count; ++r)
        {
            taken[r] = true;
        }
    };
    // Registers past the end of the vector count as free, so the search for a place in the second
    // pass always ends.
    auto isFree = [&taken](UINT first, UINT count)
    {
        for (UINT r = first; r < first + count; ++r)
        {
            if (r < taken.size() && taken[r])
            {
                return false;
            }
        }
        return true;
    };
    // Explicit registers are reserved before any automatic ones are given out, even if they are
    // declared later. One that overlaps an earlier reservation is left at -1 and placed by the
    // next pass: with c0 to c3 taken by a 4x4 matrix, a vector asking for c2 is moved.
    for (std::size_t i = 0; i < effect.parameters.size(); ++i)
    {
        const ParameterDecl& p = effect.parameters[i];
        const UINT count = RegistersPerElement(p) * std::max(1u, p.elements);
        if (IsConstantParameter(p) && p.explicitRegister >= 0 && isFree(static_cast<UINT>(p.explicitRegister), count))
        {
            layout.registerOf[i] = static_cast<UINT>(p.explicitRegister);
            occupy(layout.registerOf[i], count);
        }
    }
    // The position only moves forward. With c2 reserved, a float4 takes c0, a following 4x4 matrix
    // needs four registers in a row and takes c3 to c6, and the next float4 takes c7, leaving c1
    // empty.
    UINT next = 0;
    for (std::size_t i = 0; i < effect.parameters.size(); ++i)
    {
        const ParameterDecl& p = effect.parameters[i];
        if (!IsConstantParameter(p) || layout.registerOf[i] != static_cast<UINT>(-1))
        {
            continue;
        }
        const UINT count = RegistersPerElement(p) * std::max(1u, p.elements);
        while (!isFree(next, count))
        {
            ++next;
        }
        layout.registerOf[i] = next;
        occupy(next, count);
        next += count;
    }
    for (std::size_t i = 0; i < effect.parameters.size(); ++i)
    {
        if (layout.registerOf[i] != static_cast<UINT>(-1))
        {
            layout.members.push_back(static_cast<unsigned>(i));
        }
    }
    // Sorting by register makes the members appear in the block with rising offsets; the loop
    // below writes them in exactly this order.
    std::sort(layout.members.begin(), layout.members.end(),
              [&layout](unsigned a, unsigned b) { return layout.registerOf[a] < layout.registerOf[b]; });
    bool any = false;
    for (unsigned i : layout.members)
    {
        const ParameterDecl& p = effect.parameters[i];
        // The block is opened at the first member, so an effect without constants gets no empty
        // cbuffer.
        if (!any)
        {
            out << "cbuffer " << block << "\n{\n";
            any = true;
        }
        out << "    " << TypeText(p) << " " << p.name;
        if (p.elements)
        {
            out << "[" << p.elements << "]";
        }
        // The offset pins the member to its assigned register. When Translate flattens the block
        // into a vec4 array, the array index is therefore the register number in the constant
        // table.
        out << " : packoffset(c" << layout.registerOf[i] << ");\n";
    }
    if (any)
    {
        out << "};\n";
    }
    // Samplers can't be cbuffer members and are declared on their own. Unused ones are declared
    // too; Translate later keeps only the active ones for the constant table.
    for (const ParameterDecl& p : effect.parameters)
    {
        if (!IsSamplerType(p.type))
        {
            continue;
        }
        const char* type = p.type == D3DXPT_SAMPLER3D     ? "sampler3D"
                           : p.type == D3DXPT_SAMPLERCUBE ? "samplerCUBE"
                           : p.type == D3DXPT_SAMPLER1D   ? "sampler1D"
                                                          : "sampler2D";
        out << type << " " << p.name;
        if (p.elements)
        {
            out << "[" << p.elements << "]";
        }
        out << ";\n";
    }
    out << ScalarizeOneComponentTypes(effect.code);
    layout.source = out.str();
    return layout;
}

// Empty when the variable carries no semantic. The decoration is there because CompileEntryPoint
// turns on the HLSL functionality extension for the SPIR-V.
std::string SemanticName(spvc_compiler compiler, spvc_variable_id id)
{
    const char* s = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationHlslSemanticGOOGLE);
    return s ? s : "";
}

// The cast to unsigned char matters: toupper has undefined behavior for negative values other than
// EOF, which a plain char can hold.
std::string Upper(std::string text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Owns everything SPIRV-Cross allocates for one translation. The compiler, the resource lists and
// the returned strings die with the context, so whatever must outlast Translate is copied out of
// it.
struct SpvcContext
{
    spvc_context context = nullptr;
    SpvcContext() { spvc_context_create(&context); }
    ~SpvcContext()
    {
        if (context)
        {
            spvc_context_destroy(context);
        }
    }
};

// Fills the constants, inputs and GLSL of the program; version and target are set by the caller.
// On failure the error is set and the program may be partly filled, so it must not be serialized.
bool Translate(const EffectSource& effect, const Layout& layout, const std::vector<unsigned>& spirv, bool pixel,
               gpucodec::ShaderProgram& program, std::string& error)
{
    SpvcContext ctx;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    if (!ctx.context || spvc_context_parse_spirv(ctx.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(ctx.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS)
    {
        error = "SPIR-V translation failed: " +
                std::string(ctx.context ? spvc_context_get_last_error_string(ctx.context) : "no context");
        return false;
    }
    spvc_resources resources = nullptr;
    spvc_set active = nullptr;
    // Limits the reflected resources to variables the entry point really uses, which keeps other
    // functions' samplers out of the tables.
    spvc_compiler_get_active_interface_variables(compiler, &active);
    spvc_compiler_create_shader_resources_for_active_variables(compiler, &resources, active);
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;

    // Constants: the register block, flattened to vec4 registers; only members the code reads
    // enter the constant table.
    std::vector<bool> used(effect.parameters.size(), false);
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i)
    {
        spvc_compiler_flatten_buffer_block(compiler, list[i].id);
        const spvc_buffer_range* ranges = nullptr;
        size_t rangeCount = 0;
        spvc_compiler_get_active_buffer_ranges(compiler, list[i].id, &ranges, &rangeCount);
        const std::vector<unsigned>& memberToParameter = layout.members;
        for (size_t r = 0; r < rangeCount; ++r)
        {
            // The range index is a member number, not a parameter number. With members {2, 0},
            // index 0 marks parameter 2 as used.
            if (ranges[r].index < memberToParameter.size())
            {
                used[memberToParameter[ranges[r].index]] = true;
            }
        }
    }
    // The constant table follows the declaration order of the parameters, not their register
    // order.
    for (std::size_t p = 0; p < effect.parameters.size(); ++p)
    {
        if (!used[p])
        {
            continue;
        }
        const ParameterDecl& decl = effect.parameters[p];
        gpucodec::ShaderConstant c;
        c.name = decl.name;
        c.cls = decl.cls;
        c.type = decl.type;
        c.rows = decl.rows;
        c.columns = decl.columns;
        c.elements = std::max(1u, decl.elements);
        c.registerSet = D3DXRS_FLOAT4;
        c.registerIndex = layout.registerOf[p];
        // An array of two 4x3 matrices stored by columns takes 2 * 3 = 6 registers.
        c.registerCount = RegistersPerElement(decl) * c.elements;
        c.defaults = DefaultRegisters(decl, c.registerCount);
        program.constants.push_back(std::move(c));
    }

    // Samplers: registers in declaration order of the samplers the code uses.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
    std::vector<std::pair<std::size_t, spvc_variable_id>> samplers;
    for (size_t i = 0; i < count; ++i)
    {
        for (std::size_t p = 0; p < effect.parameters.size(); ++p)
        {
            // Reflection gives only names and ids, so the name leads back to the parameter, whose
            // index then provides the declaration order for the sort.
            if (effect.parameters[p].name == list[i].name)
            {
                samplers.emplace_back(p, list[i].id);
            }
        }
    }
    std::sort(samplers.begin(), samplers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // register(sN) is kept; other samplers take the lowest free registers.
    std::vector<bool> samplerTaken;
    // All explicit ranges are marked before any automatic register is chosen, so a sampler
    // declared early can't take a register that a later one names.
    for (const auto& [p, id] : samplers)
    {
        const ParameterDecl& decl = effect.parameters[p];
        if (decl.explicitSampler >= 0)
        {
            // One past the last register: s2 with three elements gives 5, and s2 to s4 are marked.
            const UINT last = static_cast<UINT>(decl.explicitSampler) + std::max(1u, decl.elements);
            samplerTaken.resize(std::max<std::size_t>(samplerTaken.size(), last), false);
            std::fill(samplerTaken.begin() + decl.explicitSampler, samplerTaken.begin() + last, true);
        }
    }
    UINT samplerRegister = 0;
    for (const auto& [p, id] : samplers)
    {
        const ParameterDecl& decl = effect.parameters[p];
        gpucodec::ShaderConstant c;
        c.name = decl.name;
        c.cls = D3DXPC_OBJECT;
        // A plain "sampler" was declared as sampler2D by BuildSource, so the table reports that
        // type.
        c.type = decl.type == D3DXPT_SAMPLER ? D3DXPT_SAMPLER2D : decl.type;
        c.elements = std::max(1u, decl.elements);
        c.registerSet = D3DXRS_SAMPLER;
        c.registerCount = c.elements;
        if (decl.explicitSampler >= 0)
        {
            c.registerIndex = static_cast<UINT>(decl.explicitSampler);
        }
        else
        {
            // With s0 named explicitly, two single samplers without a register get s1 and s2.
            while (samplerRegister < samplerTaken.size() && samplerTaken[samplerRegister])
            {
                ++samplerRegister;
            }
            c.registerIndex = samplerRegister;
            samplerRegister += c.elements;
        }
        program.constants.push_back(std::move(c));
    }

    // Sampler units are set by the device from the constant table: declarations carry no binding,
    // so a sampler that both stages declare never conflicts at link time.
    spvc_resources allResources = nullptr;
    // This takes the full list rather than the active one, so samplers the entry point doesn't use
    // lose their bindings as well.
    spvc_compiler_create_shader_resources(compiler, &allResources);
    spvc_resources_get_resource_list_for_type(allResources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
    for (size_t i = 0; i < count; ++i)
    {
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
    }

    // Inputs, varyings and outputs by semantic.
    bool positionOutput = false;
    std::vector<std::pair<unsigned, gpucodec::ShaderInput>> inputs; // by the location glslang gave: declaration order
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string semantic = Upper(SemanticName(compiler, list[i].id));
        BYTE usage = 0;
        BYTE index = 0;
        if (!ParseSemantic(semantic, usage, index))
        {
            error = "unknown input semantic '" + semantic + "' of '" + list[i].name + "'";
            return false;
        }
        // Trailing digits are cut and the parsed index is appended, so a semantic written with or
        // without its index gives the same name whenever ParseSemantic reports the same index:
        // TEXCOORD with index 0 becomes TEXCOORD0.
        const std::string tag = semantic.substr(0, semantic.find_last_not_of("0123456789") + 1) + std::to_string(index);
        // Pixel inputs get the same "dx_v_" names as vertex outputs below. GLSL matches varyings
        // by name once their locations are removed, so the two prefixes must stay equal.
        const std::string name = (pixel ? "dx_v_" : "dx_in_") + tag;
        spvc_compiler_set_name(compiler, list[i].id, name.c_str());
        // The location has to be read before it is removed, because it is the sort key for the
        // vertex inputs.
        const unsigned location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        if (!pixel)
        {
            inputs.push_back({location, gpucodec::ShaderInput{usage, index, name}});
        }
    }
    std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& input : inputs)
    {
        program.inputs.push_back(std::move(input.second));
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string semantic = Upper(SemanticName(compiler, list[i].id));
        BYTE usage = 0;
        BYTE index = 0;
        if (!ParseSemantic(semantic, usage, index))
        {
            error = "unknown output semantic '" + semantic + "' of '" + list[i].name + "'";
            return false;
        }
        if (pixel)
        {
            // COLOR0 to COLOR3 are accepted; any other output semantic that gets here fails the
            // compile.
            if (usage != D3DDECLUSAGE_COLOR || index > 3)
            {
                error = "pixel shader output '" + semantic + "' is not supported";
                return false;
            }
            const std::string name = "dx_out_COLOR" + std::to_string(index);
            spvc_compiler_set_name(compiler, list[i].id, name.c_str());
            // Pixel outputs keep a location, unlike varyings: it selects the draw buffer, so
            // COLOR2 always goes to output 2.
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, index);
            continue;
        }
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        // This position arrives as an ordinary output variable. It gets a fixed name here so that
        // the text edits after compilation can find it and copy it to gl_Position.
        if (usage == D3DDECLUSAGE_POSITION && index == 0)
        {
            spvc_compiler_set_name(compiler, list[i].id, "dx_out_position");
            positionOutput = true;
            continue;
        }
        const std::string tag = semantic.substr(0, semantic.find_last_not_of("0123456789") + 1) + std::to_string(index);
        spvc_compiler_set_name(compiler, list[i].id, ("dx_v_" + tag).c_str());
    }

    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // Direct3D clip depth runs from 0 to w and OpenGL's from -w to w. The fixup computes 2z - w,
    // so with w = 1 a depth of 0 becomes -1 and 1 stays 1. The line it adds also marks the place
    // for the prologue below.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION,
                                   pixel ? SPVC_FALSE : SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, pixel ? SPVC_FALSE : SPVC_TRUE);
    spvc_compiler_install_compiler_options(compiler, options);
    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl)
    {
        error = "GLSL generation failed: " + std::string(spvc_context_get_last_error_string(ctx.context));
        return false;
    }
    std::string text = glsl;
    if (!pixel)
    {
        // Must equal the line SPIRV-Cross writes, including its indentation; if the library words
        // it differently, the search below fails and every vertex shader is rejected.
        const std::string depthFix = "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;";
        // The offset is multiplied by w because the later perspective divide removes that factor:
        // (x + h * w) / w = x / w + h, the same shift at every depth.
        std::string prologue = "    gl_Position.xy += dx_HalfPixel * gl_Position.w;\n";
        // Dropping "out" makes the variable a plain global instead of a varying. The copy to
        // gl_Position must come before the half-pixel shift, which it would otherwise overwrite.
        if (positionOutput)
        {
            const std::string declaration = "out vec4 dx_out_position;";
            const std::size_t at = text.find(declaration);
            if (at != std::string::npos)
            {
                text.replace(at, declaration.size(), "vec4 dx_out_position;");
            }
            prologue = "    gl_Position = dx_out_position;\n" + prologue;
        }
        // Searching from the end finds the generated line, and inserting before it applies the
        // shift to the position before its depth is converted.
        const std::size_t fix = text.rfind(depthFix);
        if (fix == std::string::npos)
        {
            error = "vertex program writes no position";
            return false;
        }
        text.insert(fix, prologue);
        // The uniform must be declared ahead of main, which now uses it. Adding 1 steps over the
        // newline that begins the search text.
        const std::size_t mainAt = text.find("\nvoid main()");
        text.insert(mainAt == std::string::npos ? 0 : mainAt + 1, "uniform vec2 dx_HalfPixel;\n\n");
    }
    program.glsl = std::move(text);
    return true;
}

std::string CachePath(const std::string& folder, const std::string& key)
{
    return (std::filesystem::path(folder) / (key + ".glsl.bin")).string();
}

// Returns false for a missing, short or damaged entry, and the caller then compiles as if nothing
// were stored. The tokens may already have been overwritten in that case.
bool LoadFromDisk(const std::string& folder, const std::string& key, std::vector<DWORD>& tokens)
{
    if (folder.empty())
    {
        return false;
    }
    std::ifstream in(CachePath(folder, key), std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size must be at least two DWORDs and a whole number of them; a file of 10 bytes is
    // refused, so the copy below exactly fills the token vector.
    if (bytes.size() < 8 || bytes.size() % 4 != 0)
    {
        return false;
    }
    tokens.resize(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), bytes.size());
    // A damaged entry is ignored and compiled again.
    gpucodec::ShaderProgram check;
    // The token count must cover the whole file, which rejects both cut-off entries and extra data
    // at the end.
    return gpucodec::ShaderTokenCount(tokens.data(), tokens.size()) == tokens.size() &&
           gpucodec::ParseProgram(tokens.data(), tokens.size(), check);
}

// Reports no result: a failed write only means that a later run compiles the shader again.
void SaveToDisk(const std::string& folder, const std::string& key, const std::vector<DWORD>& tokens)
{
    if (folder.empty())
    {
        return;
    }
    // Two programs may compile the same shader at once: each writes its own temporary.
    win32::WriteWholeFile(win32::ToProgramPath(CachePath(folder, key)), {{tokens.data(), tokens.size() * 4}}, true);
}
} // namespace

// Returns 0 for a profile it doesn't recognize, a value no real version has because the version
// macros set the high bits. The length is tested first so that the character reads stay inside the
// string. "ps_2_b" gives major 2, minor 0.
DWORD ProfileVersion(const std::string& profile)
{
    // vs_1_1, vs_2_0, vs_2_a, vs_3_0, ps_1_1 ... ps_1_4, ps_2_0, ps_2_a, ps_2_b, ps_3_0; the lettered
    // and software variants compile as their base model.
    if (profile.size() < 6 || (profile[0] != 'v' && profile[0] != 'p') || profile[1] != 's' || profile[2] != '_' ||
        profile[4] != '_' || profile[3] < '1' || profile[3] > '3')
    {
        return 0;
    }
    const DWORD major = static_cast<DWORD>(profile[3] - '0');
    const std::string minorText = profile.substr(5);
    DWORD minor = 0;
    if (minorText.size() == 1 && minorText[0] >= '0' && minorText[0] <= '4')
    {
        minor = static_cast<DWORD>(minorText[0] - '0');
    }
    else if (minorText != "a" && minorText != "b" && minorText != "sw")
    {
        return 0;
    }
    return profile[0] == 'v' ? D3DVS_VERSION(major, minor) : D3DPS_VERSION(major, minor);
}

// An empty folder turns the disk cache off. Entries in memory stay valid, and a compile already
// past its memory lookup goes on with the folder it copied.
void SetShaderCacheFolder(const std::string& hostFolder)
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().folder = hostFolder;
}

// Disk entries are kept, so the next compile of the same shader can still be loaded from there.
void ClearShaderMemoryCache()
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().memory.clear();
}

// Expands macros and includes only; nothing is parsed. The vertex stage is just a value the
// glslang object requires, and no entry point or profile is involved.
bool PreprocessHlsl(const std::string& source, const Defines& defines, const std::string& includeFolder,
                    std::string& output, std::string& error)
{
    EnsureGlslang();
    std::string preamble;
    // Each define becomes one line of the preamble; an empty value defines the name as nothing.
    for (const auto& [name, value] : defines)
    {
        preamble += "#define " + name + " " + value + "\n";
    }
    glslang::TShader shader(EShLangVertex);
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    // glslang stores the pointers it is given here and in setPreamble, so the source, the length
    // and the preamble must stay alive until preprocessing is done.
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, EShLangVertex, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    FolderIncluder includer(includeFolder);
    if (!shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, kMessages, &output, includer))
    {
        error = shader.getInfoLog();
        // Makes sure a failure always comes with a message.
        if (error.empty())
        {
            error = "preprocessing failed";
        }
        return false;
    }
    return true;
}

// The profile and entry point are checked before the caches, so a bad request gives the same error
// whatever is stored. Tokens are valid only when this returns true.
bool CompileEntryPoint(const EffectSource& effect, const std::string& preprocessed, const std::string& entry,
                       const std::string& profile, std::vector<DWORD>& tokens, std::string& error)
{
    const DWORD version = ProfileVersion(profile);
    if (version == 0)
    {
        error = "unknown shader profile '" + profile + "'";
        return false;
    }
    const bool pixel = profile[0] == 'p';
    if (std::find(effect.functions.begin(), effect.functions.end(), entry) == effect.functions.end())
    {
        error = "entry point '" + entry + "' not found";
        return false;
    }
    // The zero bytes keep the fields apart, so entry and profile text can't run together into the
    // same key. The effect itself isn't hashed: the preprocessed text must be the one it was made
    // from, or a stored result for other code could be returned.
    const std::string key = Sha1Hex(std::string(kCacheVersion) + '\0' + preprocessed + '\0' + entry + '\0' + profile);
    std::string folder;
    {
        // The lock covers just the lookup and the copy of the folder. Two threads may therefore
        // both miss and compile the same shader; each then stores its result under the same key.
        std::lock_guard<std::mutex> lock(CacheMutex());
        auto found = Cache().memory.find(key);
        if (found != Cache().memory.end())
        {
            tokens = found->second;
            return true;
        }
        folder = Cache().folder;
    }
    if (LoadFromDisk(folder, key, tokens))
    {
        // A disk hit is copied into memory, so the next request for this key needs no file access.
        std::lock_guard<std::mutex> lock(CacheMutex());
        Cache().memory[key] = tokens;
        return true;
    }

    EnsureGlslang();
    const Layout layout = BuildSource(effect, pixel);
    const EShLanguage stage = pixel ? EShLangFragment : EShLangVertex;
    glslang::TShader shader(stage);
    const char* text = layout.source.c_str();
    const int length = static_cast<int>(layout.source.size());
    const char* names[] = {"effect"};
    shader.setStringsWithLengthsAndNames(&text, &length, names, 1);
    shader.setEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Writes the HLSL semantics into the SPIR-V. Without them SemanticName returns empty strings
    // and Translate can't identify inputs or outputs.
    shader.setEnvTargetHlslFunctionality1();
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    if (!shader.parse(GetDefaultResources(), 100, false, kMessages))
    {
        error = shader.getInfoLog();
        return false;
    }
    // The program keeps a pointer to the shader and doesn't own it. Declaring it after the shader
    // means it is destroyed first.
    glslang::TProgram linker;
    linker.addShader(&shader);
    if (!linker.link(kMessages))
    {
        error = linker.getInfoLog();
        return false;
    }
    std::vector<unsigned> spirv;
    glslang::SpvOptions spvOptions;
    spvOptions.validate = false;
    glslang::GlslangToSpv(*linker.getIntermediate(stage), spirv, &spvOptions);
    gpucodec::ShaderProgram program;
    program.version = version;
    program.target = profile;
    if (!Translate(effect, layout, spirv, pixel, program, error))
    {
        // The entry name tells the caller which function of the effect failed.
        error = entry + ": " + error;
        return false;
    }
    tokens = gpucodec::SerializeProgram(program);
    // The file is written before the lock is taken, so slow disk access doesn't hold up other
    // threads' lookups.
    SaveToDisk(folder, key, tokens);
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().memory[key] = tokens;
    return true;
}
} // namespace d3dx9
