#pragma once
// What the effect front end reads from an effect file: its parameters with their annotations,
// defaults and sampler states, and its techniques with their passes and state assignments.
#include "platform/d3dx9/EffectTypes.h"

#include <string>
#include <vector>

namespace d3dx9
{
struct Annotation
{
    std::string name;
    D3DXPARAMETER_TYPE type = D3DXPT_VOID;
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    UINT rows = 1;
    UINT columns = 1;
    std::string text;          // string annotations
    std::vector<float> values; // numeric annotations (bools and ints as their value)
};

// What the right-hand side of a state assignment names.
enum class StateValueKind
{
    Constant,  // numbers or an enumeration name turned into numbers
    Parameter, // <Name> or (Name) or a bare parameter name
    Compile,   // compile <profile> <entry>()
    Null,      // NULL (no shader, no texture)
};

struct StateAssignment
{
    std::string name; // as written, e.g. "AlphaBlendEnable", "ColorOp", "VertexShader"
    UINT index = 0;   // the [n] after the name
    StateValueKind kind = StateValueKind::Constant;
    std::vector<float> values;
    std::string symbol; // enumeration name (kept for DWORD states) or parameter name
    std::string profile;
    std::string entry;
    int line = 0;
};

struct ParameterDecl
{
    std::string name;
    std::string semantic;
    std::string typeName;
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1;
    UINT columns = 1;
    UINT elements = 0;         // 0: not an array
    int explicitRegister = -1; // register(cN)
    int explicitSampler = -1;  // register(sN)
    bool shared = false;
    std::vector<Annotation> annotations;
    std::vector<float> defaults; // numeric values, element after element, row after row
    std::string stringDefault;
    std::vector<StateAssignment> samplerStates;
    int line = 0;
};

struct PassDecl
{
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<StateAssignment> states;
};

struct TechniqueDecl
{
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<PassDecl> passes;
};

struct EffectSource
{
    std::vector<ParameterDecl> parameters;
    std::vector<TechniqueDecl> techniques;
    // Functions, structures, typedefs and static globals, in file order, ready to be compiled.
    std::string code;
    // Names of the functions defined in the code.
    std::vector<std::string> functions;
};

// The numeric parameters (not objects or strings) that shaders read as constants.
inline bool IsConstantParameter(const ParameterDecl& p)
{
    return p.cls != D3DXPC_OBJECT && p.cls != D3DXPC_STRUCT &&
           (p.type == D3DXPT_FLOAT || p.type == D3DXPT_INT || p.type == D3DXPT_BOOL);
}

inline bool IsSamplerType(D3DXPARAMETER_TYPE type)
{
    return type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE;
}

inline bool IsTextureType(D3DXPARAMETER_TYPE type)
{
    return type >= D3DXPT_TEXTURE && type <= D3DXPT_TEXTURECUBE;
}
} // namespace d3dx9
