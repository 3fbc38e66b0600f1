/*
 * Turns preprocessed effect text into an EffectSource by splitting it into tokens and walking them
 * once, front to back. Parameters, annotations, sampler states, techniques and passes become
 * structures, while functions, structures, typedefs and static or const globals are copied as text
 * into one code string. ParseEffect clears the result, tokenizes, then runs a Parser that writes
 * straight into the caller's EffectSource. Token offsets point into that same text, so a copied
 * piece is an exact slice of it. A syntax error is thrown from whatever depth it occurs at and
 * ends as a false return with a message.
 */
#include "platform/d3dx9/EffectParser.h"

#include "platform/d3dx9/AsciiLower.h"
#include "platform/d3dx9/HlslLexer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>

namespace d3dx9
{
namespace
{
// Unwinds out of nested parse calls so that they need no error returns; ParseEffect catches it.
struct ParseError : std::runtime_error
{
    // The text starts with the line in parentheses, for example "(12): error: state index must be
    // a number".
    ParseError(int line, const std::string& message)
        : std::runtime_error("(" + std::to_string(line) + "): error: " + message)
    {
    }
};

// Words skipped in front of a declared type, matched case-sensitively. Those without a flag in
// ParseDeclaration have no effect on a parameter, but they survive in copied code because the copy
// starts at the first qualifier.
const std::set<std::string> kQualifiers = {"static",       "const",    "uniform",         "extern",
                                           "shared",       "volatile", "inline",          "row_major",
                                           "column_major", "precise",  "nointerpolation", "groupshared"};

// One-pass parser with a single cursor, m_pos. The cursor never moves past the End token, because
// Next throws there and Expect advances only over a matching symbol.
class Parser
{
public:
    Parser(const std::string& source, std::vector<Token> tokens, EffectSource& effect)
        : m_source(source), m_tokens(std::move(tokens)), m_effect(effect)
    {
    }

    // Each turn consumes one whole top-level item. Whatever is not a stray semicolon, technique,
    // struct or typedef is taken as a declaration, which also covers functions.
    void Run()
    {
        while (Peek().kind != TokenKind::End)
        {
            const Token& t = Peek();
            if (t.kind == TokenKind::Symbol && t.text == ";")
            {
                ++m_pos;
                continue;
            }
            const std::string lower = AsciiLower(t.text);
            // Technique keywords match in any case, and the numbered spellings are all parsed
            // alike; struct and typedef must be lower case.
            if (t.kind == TokenKind::Identifier &&
                (lower == "technique" || lower == "technique9" || lower == "technique10" || lower == "technique11"))
            {
                ParseTechnique();
                continue;
            }
            if (t.kind == TokenKind::Identifier && (t.text == "struct" || t.text == "typedef"))
            {
                // The start offset is taken before skipping, as the cursor is past the statement
                // when the text is copied. Previous() is then the closing semicolon, so its end
                // includes it.
                const std::size_t begin = t.begin;
                SkipToStatementEnd();
                AppendCode(begin, Previous().end);
                continue;
            }
            ParseDeclaration();
        }
    }

private:
    // Looking past the last token yields the last token again, so lookahead near the end of the
    // text needs no bounds check. The reference stays valid while the cursor moves, because
    // m_tokens is not changed after construction.
    const Token& Peek(std::size_t ahead = 0) const { return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)]; }
    // Needs at least one consumed token; at position 0 the index would wrap around.
    const Token& Previous() const { return m_tokens[m_pos - 1]; }
    // The throw at End is what stops loops that wait for a closing symbol when the text breaks off
    // early.
    const Token& Next()
    {
        const Token& t = Peek();
        if (t.kind == TokenKind::End)
        {
            throw ParseError(t.line, "unexpected end of file");
        }
        ++m_pos;
        return t;
    }
    bool IsSymbol(const std::string& s, std::size_t ahead = 0) const
    {
        return Peek(ahead).kind == TokenKind::Symbol && Peek(ahead).text == s;
    }
    void Expect(const std::string& s)
    {
        if (!IsSymbol(s))
        {
            throw ParseError(Peek().line, "'" + s + "' expected before '" + Peek().text + "'");
        }
        ++m_pos;
    }
    std::string ExpectIdentifier()
    {
        if (Peek().kind != TokenKind::Identifier)
        {
            throw ParseError(Peek().line, "name expected before '" + Peek().text + "'");
        }
        return Next().text;
    }
    // Copies source[begin, end) into the code, preceded by a #line directive. The prefix goes on
    // the same line as the copied text, so it does not shift the numbering.
    void AppendCode(std::size_t begin, std::size_t end, const std::string& prefix = "")
    {
        // Compiler messages then name the line of the effect text.
        int line = 1;
        // `begin` is the offset of some token, so the first token at or after it is that token and
        // gives its line.
        for (const Token& t : m_tokens)
        {
            if (t.begin >= begin)
            {
                line = t.line;
                break;
            }
        }
        m_effect.code += "#line " + std::to_string(line) + "\n";
        m_effect.code += prefix;
        m_effect.code += m_source.substr(begin, end - begin);
        m_effect.code += "\n";
    }

    // Skips a balanced group starting at the current opening symbol.
    void SkipGroup(const std::string& open, const std::string& close)
    {
        // Remembered so that an unclosed group is reported at its opening line instead of at the
        // end of the text.
        const int line = Peek().line;
        Expect(open);
        int depth = 1;
        while (depth > 0)
        {
            if (Peek().kind == TokenKind::End)
            {
                throw ParseError(line, "'" + open + "' is never closed");
            }
            const Token& t = Next();
            // Only this pair of symbols is counted; other brackets inside pass as ordinary tokens.
            // For "(a, (b))" the depth runs 1, 2, 1, 0.
            if (t.kind == TokenKind::Symbol && t.text == open)
            {
                ++depth;
            }
            else if (t.kind == TokenKind::Symbol && t.text == close)
            {
                --depth;
            }
        }
    }

    // Consumes up to and including the semicolon that ends the statement. Groups are skipped whole
    // so that inner semicolons do not end it early: in "struct S { float4 p; };" the one after p
    // is passed over.
    void SkipToStatementEnd()
    {
        while (!IsSymbol(";"))
        {
            if (IsSymbol("{"))
            {
                SkipGroup("{", "}");
                continue;
            }
            if (IsSymbol("("))
            {
                SkipGroup("(", ")");
                continue;
            }
            Next();
        }
        Next();
    }

    // Returns a type name in the short form DescribeTypeName understands, so matrix<float, 4, 3>
    // becomes "float4x3" and vector<float, 3> becomes "float3".
    std::string ParseTypeName()
    {
        std::string type = ExpectIdentifier();
        if (IsSymbol("<") && (type == "matrix" || type == "vector"))
        {
            // matrix<float, 4, 4> and vector<float, 3>
            Next();
            std::vector<std::string> parts;
            while (!IsSymbol(">"))
            {
                const Token& t = Next();
                if (t.text != ",")
                {
                    parts.push_back(t.text);
                }
            }
            Next();
            if (type == "matrix" && parts.size() == 3)
            {
                type = parts[0] + parts[1] + "x" + parts[2];
            }
            else if (type == "vector" && parts.size() == 2)
            {
                type = parts[0] + parts[1];
            }
        }
        return type;
    }

    // Tells functions, code constants and parameters apart. All three begin with qualifiers, a
    // type and a name, so those are read first and the next token decides.
    void ParseDeclaration()
    {
        // Taken before the qualifiers so that copied code keeps them.
        const std::size_t begin = Peek().begin;
        const int line = Peek().line;
        bool isStatic = false;
        bool isConst = false;
        bool isShared = false;
        bool rowMajor = false;
        bool columnMajor = false;
        while (Peek().kind == TokenKind::Identifier && kQualifiers.count(Peek().text))
        {
            const std::string q = Next().text;
            // The flags accumulate, so qualifiers may come in any order and number.
            isStatic |= q == "static";
            isConst |= q == "const";
            isShared |= q == "shared";
            rowMajor |= q == "row_major";
            columnMajor |= q == "column_major";
        }
        if (Peek().kind == TokenKind::Identifier && Peek().text == "asm")
        {
            throw ParseError(line, "asm blocks are not supported");
        }
        // The name is not checked against the known types yet, since a function may return a
        // structure; only parameters need a type that DescribeTypeName knows.
        const std::string typeName = ParseTypeName();
        if (Peek().kind != TokenKind::Identifier)
        {
            throw ParseError(Peek().line, "unexpected '" + Peek().text + "'");
        }
        const std::string name = Next().text; // read again per declarator below
        if (IsSymbol("("))
        {
            // A prototype ending in a semicolon is recorded here as well as a definition, so a
            // name can appear more than once.
            m_effect.functions.push_back(name);
            // A function: kept whole for the compiler.
            SkipGroup("(", ")");
            // Passes over what may stand between the parameter list and the body, such as ":
            // COLOR0".
            while (!IsSymbol("{") && !IsSymbol(";"))
            {
                Next();
            }
            if (IsSymbol("{"))
            {
                SkipGroup("{", "}");
            }
            else
            {
                Next();
            }
            AppendCode(begin, Previous().end);
            return;
        }
        // Steps back onto the name so that the loop below can treat the first declarator like
        // those after a comma.
        --m_pos;
        if (isStatic || isConst)
        {
            // Constants of the code, not parameters.
            SkipToStatementEnd();
            // In HLSL a global const without static is still a uniform set from outside. Adding
            // static makes it a true constant: "const float k = 2;" is copied as "static const
            // float k = 2;".
            AppendCode(begin, Previous().end, isStatic ? "" : "static ");
            return;
        }
        // One turn per declarator: "float a = 1, b[2];" yields two parameters that share the type
        // and qualifiers. The optional parts are accepted in a fixed order: array size, colon
        // clauses, annotations, initializer.
        for (;;)
        {
            ParameterDecl p;
            p.line = Peek().line;
            p.name = ExpectIdentifier();
            p.typeName = typeName;
            p.shared = isShared;
            if (!DescribeTypeName(typeName, p.cls, p.type, p.rows, p.columns))
            {
                throw ParseError(p.line, "parameter '" + p.name + "' has an unsupported type '" + typeName + "'");
            }
            // Matrices are described as column-major by default, so row_major is the only
            // qualifier that changes the class.
            if (p.cls == D3DXPC_MATRIX_COLUMNS && rowMajor)
            {
                p.cls = D3DXPC_MATRIX_ROWS;
            }
            (void)columnMajor;
            if (IsSymbol("["))
            {
                Next();
                const Token& count = Next();
                // Base 0 also accepts hexadecimal sizes. Text that is not a number converts to 0,
                // and 0 is refused because it means "not an array" in ParameterDecl.
                p.elements = static_cast<UINT>(std::strtoul(count.text.c_str(), nullptr, 0));
                if (count.kind != TokenKind::Number || p.elements == 0)
                {
                    throw ParseError(count.line, "array size of '" + p.name + "' must be a number");
                }
                Expect("]");
            }
            // Semantic, register and packoffset clauses may follow one another in any order; if
            // several semantics are given, the last one stays.
            while (IsSymbol(":"))
            {
                Next();
                const std::string word = ExpectIdentifier();
                if (word == "register" && IsSymbol("("))
                {
                    // register(c5), register(s0) or register(vs, c5): the last register name counts.
                    Next();
                    while (!IsSymbol(")"))
                    {
                        const Token& t = Next();
                        // A register name is c or s followed by digits alone. In "register(vs,
                        // c5)" the vs is passed over and c5 sets explicitRegister to 5, while s0
                        // would set explicitSampler to 0.
                        if (t.kind == TokenKind::Identifier && t.text.size() > 1 &&
                            (t.text[0] == 'c' || t.text[0] == 's') &&
                            t.text.find_first_not_of("0123456789", 1) == std::string::npos)
                        {
                            const int index = std::atoi(t.text.c_str() + 1);
                            (t.text[0] == 'c' ? p.explicitRegister : p.explicitSampler) = index;
                        }
                    }
                    Next();
                }
                else if (word == "packoffset" && IsSymbol("("))
                {
                    SkipGroup("(", ")");
                }
                else
                {
                    p.semantic = word;
                }
            }
            if (IsSymbol("<"))
            {
                p.annotations = ParseAnnotations();
            }
            if (IsSymbol("="))
            {
                Next();
                ParseInitializer(p);
            }
            // Stored before the next declarator is read, so IsParameterName finds it from here on.
            // During its own initializer the parameter is not yet known.
            m_effect.parameters.push_back(std::move(p));
            if (IsSymbol(","))
            {
                Next();
                continue;
            }
            Expect(";");
            break;
        }
    }

    // Fills one of samplerStates, stringDefault or defaults, depending on the first token of the
    // value. The semicolon or comma after it is left for ParseDeclaration.
    void ParseInitializer(ParameterDecl& p)
    {
        if (Peek().kind == TokenKind::Identifier && AsciiLower(Peek().text) == "sampler_state")
        {
            Next();
            Expect("{");
            while (!IsSymbol("}"))
            {
                p.samplerStates.push_back(ParseAssignment());
            }
            Expect("}");
            return;
        }
        // One string token makes the whole value.
        if (Peek().kind == TokenKind::String)
        {
            p.stringDefault = Next().text;
            return;
        }
        p.defaults = ParseNumbers(p.name);
    }

    // Numbers of a constant initializer: 1.0, -2, true, {1, 2}, float4(1, 2, 3, 4), nested.
    std::vector<float> ParseNumbers(const std::string& what)
    {
        std::vector<float> values;
        int depth = 0;
        bool negate = false;
        for (;;)
        {
            const Token& t = Peek();
            if (t.kind == TokenKind::End)
            {
                throw ParseError(t.line, "unterminated value of '" + what + "'");
            }
            // Outside brackets these symbols end the value and stay unread for the caller. Inside,
            // a comma is only a separator: in "float2(1, 2), b" the first is passed over and the
            // second ends the value.
            if (depth == 0 && t.kind == TokenKind::Symbol && (t.text == ";" || t.text == "," || t.text == ">"))
            {
                break;
            }
            Next();
            if (t.kind == TokenKind::Symbol)
            {
                if (t.text == "{" || t.text == "(")
                {
                    ++depth;
                }
                else if (t.text == "}" || t.text == ")")
                {
                    --depth;
                }
                else if (t.text == "-")
                {
                    // Kept until the next number, which uses it up; that way -2 works although the
                    // sign is a token of its own.
                    negate = true;
                }
                continue;
            }
            if (t.kind == TokenKind::Number)
            {
                const float v = static_cast<float>(std::strtod(t.text.c_str(), nullptr));
                values.push_back(negate ? -v : v);
                negate = false;
                continue;
            }
            const std::string lower = AsciiLower(t.text);
            if (lower == "true" || lower == "false")
            {
                values.push_back(lower == "true" ? 1.0f : 0.0f);
                continue;
            }
            // A type constructor such as float4( is fine; any other name is a value we cannot fold.
            D3DXPARAMETER_CLASS cls;
            D3DXPARAMETER_TYPE type;
            UINT rows;
            UINT columns;
            // The name is already consumed, so IsSymbol looks at the token after it. The described
            // type is discarded; only whether the name is a known type matters.
            if (!(IsSymbol("(") && DescribeTypeName(t.text, cls, type, rows, columns)))
            {
                throw ParseError(t.line, "value of '" + what + "' is not a constant");
            }
        }
        return values;
    }

    // Reads "<type name = value; ...>", for example <string UIName = "Speed"; float Min = 0;>.
    // Each entry needs a value and its own semicolon, while extra semicolons are skipped. An empty
    // "<>" gives an empty list.
    std::vector<Annotation> ParseAnnotations()
    {
        std::vector<Annotation> annotations;
        Expect("<");
        while (!IsSymbol(">"))
        {
            if (IsSymbol(";"))
            {
                Next();
                continue;
            }
            Annotation a;
            const std::string typeName = ParseTypeName();
            a.name = ExpectIdentifier();
            if (!DescribeTypeName(typeName, a.cls, a.type, a.rows, a.columns))
            {
                throw ParseError(Previous().line, "annotation '" + a.name + "' has an unsupported type");
            }
            Expect("=");
            if (a.type == D3DXPT_STRING)
            {
                if (Peek().kind != TokenKind::String)
                {
                    throw ParseError(Peek().line, "annotation '" + a.name + "' needs a string");
                }
                a.text = Next().text;
            }
            else
            {
                a.values = ParseNumbers(a.name);
            }
            Expect(";");
            annotations.push_back(std::move(a));
        }
        Expect(">");
        return annotations;
    }

    // Knows only parameters declared earlier in the text, and compares case-sensitively.
    bool IsParameterName(const std::string& name) const
    {
        for (const ParameterDecl& p : m_effect.parameters)
        {
            if (p.name == name)
            {
                return true;
            }
        }
        return false;
    }

    // Reads one "Name[n] = value;" of a sampler_state block or a pass, including the semicolon.
    // State names are not checked here. The order of the value branches matters, because a bare
    // name fits several of them.
    StateAssignment ParseAssignment()
    {
        StateAssignment s;
        s.line = Peek().line;
        s.name = ExpectIdentifier();
        if (IsSymbol("["))
        {
            Next();
            const Token& index = Next();
            if (index.kind != TokenKind::Number)
            {
                throw ParseError(index.line, "state index must be a number");
            }
            s.index = static_cast<UINT>(std::strtoul(index.text.c_str(), nullptr, 0));
            Expect("]");
        }
        Expect("=");
        // This reference still names the first value token after Next() has moved on, which the
        // branches below use.
        const Token& t = Peek();
        const std::string lower = AsciiLower(t.text);
        if (t.kind == TokenKind::Identifier && lower == "asm")
        {
            throw ParseError(t.line, "asm blocks are not supported");
        }
        // "compile vs_2_0 Main();" gives profile vs_2_0 and entry Main. The parentheses are
        // required and must be empty.
        if (t.kind == TokenKind::Identifier && lower == "compile")
        {
            Next();
            s.kind = StateValueKind::Compile;
            s.profile = ExpectIdentifier();
            s.entry = ExpectIdentifier();
            Expect("(");
            if (!IsSymbol(")"))
            {
                throw ParseError(t.line, "arguments to compiled entry points are not supported");
            }
            Expect(")");
        }
        else if (t.kind == TokenKind::Identifier && lower == "null")
        {
            Next();
            // Tested before the parameter forms, so this word means "none" in any case, even if a
            // parameter has that name.
            s.kind = StateValueKind::Null;
        }
        else if (IsSymbol("<") || (IsSymbol("(") && Peek(1).kind == TokenKind::Identifier && IsSymbol(")", 2) &&
                                   IsParameterName(Peek(1).text)))
        {
            // Chosen before Next(), while the cursor is still on the opening symbol.
            const std::string close = IsSymbol("<") ? ">" : ")";
            Next();
            s.kind = StateValueKind::Parameter;
            s.symbol = ExpectIdentifier();
            Expect(close);
        }
        else if (t.kind == TokenKind::Identifier && IsParameterName(t.text) && IsSymbol(";", 1))
        {
            Next();
            s.kind = StateValueKind::Parameter;
            s.symbol = t.text;
        }
        else if (t.kind == TokenKind::Identifier && lower != "true" && lower != "false" && IsSymbol(";", 1))
        {
            Next();
            s.kind = StateValueKind::Constant;
            s.symbol = t.text;
        }
        else
        {
            s.kind = StateValueKind::Constant;
            s.values = ParseNumbers(s.name);
        }
        Expect(";");
        return s;
    }

    // Expects the cursor on the technique keyword. Technique and pass names are optional and stay
    // empty when absent; the pass keyword matches in any case.
    void ParseTechnique()
    {
        Next();
        TechniqueDecl technique;
        if (Peek().kind == TokenKind::Identifier)
        {
            technique.name = Next().text;
        }
        if (IsSymbol("<"))
        {
            technique.annotations = ParseAnnotations();
        }
        Expect("{");
        while (!IsSymbol("}"))
        {
            const Token& t = Next();
            if (t.kind != TokenKind::Identifier || AsciiLower(t.text) != "pass")
            {
                throw ParseError(t.line, "'pass' expected in technique '" + technique.name + "'");
            }
            PassDecl pass;
            if (Peek().kind == TokenKind::Identifier)
            {
                pass.name = Next().text;
            }
            if (IsSymbol("<"))
            {
                pass.annotations = ParseAnnotations();
            }
            Expect("{");
            while (!IsSymbol("}"))
            {
                pass.states.push_back(ParseAssignment());
            }
            Expect("}");
            technique.passes.push_back(std::move(pass));
        }
        Expect("}");
        // Added only once its closing brace has been read, so a technique with an error in it
        // never enters the result.
        m_effect.techniques.push_back(std::move(technique));
    }

    // Held by reference, so the text and the EffectSource must outlive the parser.
    const std::string& m_source;
    std::vector<Token> m_tokens;
    EffectSource& m_effect;
    std::size_t m_pos = 0;
};
} // namespace

// Splits a type name into class, element type and dimensions, ignoring case. Used both to describe
// parameters and to recognize constructors in values. On false, `type` is left unset while the
// other outputs hold their starting values, so callers must check the result first.
bool DescribeTypeName(const std::string& name, D3DXPARAMETER_CLASS& cls, D3DXPARAMETER_TYPE& type, UINT& rows,
                      UINT& columns)
{
    const std::string lower = AsciiLower(name);
    // Starting values suit the object types, which return without touching them; the numeric cases
    // below overwrite what differs.
    rows = 1;
    columns = 1;
    cls = D3DXPC_OBJECT;
    struct ObjectType
    {
        const char* name;
        D3DXPARAMETER_TYPE type;
    };
    static const ObjectType kObjects[] = {
        {"string", D3DXPT_STRING},
        {"texture", D3DXPT_TEXTURE},
        {"texture1d", D3DXPT_TEXTURE1D},
        {"texture2d", D3DXPT_TEXTURE2D},
        {"texture3d", D3DXPT_TEXTURE3D},
        {"texturecube", D3DXPT_TEXTURECUBE},
        {"sampler", D3DXPT_SAMPLER},
        {"sampler1d", D3DXPT_SAMPLER1D},
        {"sampler2d", D3DXPT_SAMPLER2D},
        {"sampler3d", D3DXPT_SAMPLER3D},
        {"samplercube", D3DXPT_SAMPLERCUBE},
        {"pixelshader", D3DXPT_PIXELSHADER},
        {"vertexshader", D3DXPT_VERTEXSHADER},
    };
    for (const ObjectType& o : kObjects)
    {
        if (lower == o.name)
        {
            type = o.type;
            return true;
        }
    }
    if (lower == "matrix")
    {
        cls = D3DXPC_MATRIX_COLUMNS;
        type = D3DXPT_FLOAT;
        rows = columns = 4;
        return true;
    }
    // A bare "vector" is one row of four floats, so rows keeps its 1.
    if (lower == "vector")
    {
        cls = D3DXPC_VECTOR;
        type = D3DXPT_FLOAT;
        columns = 4;
        return true;
    }
    // Several names share a type: half and double are described as float, uint and dword as int.
    // No name is a prefix of another, so the order does not matter.
    static const std::pair<const char*, D3DXPARAMETER_TYPE> kScalars[] = {
        {"float", D3DXPT_FLOAT}, {"half", D3DXPT_FLOAT}, {"double", D3DXPT_FLOAT}, {"int", D3DXPT_INT},
        {"uint", D3DXPT_INT},    {"dword", D3DXPT_INT},  {"bool", D3DXPT_BOOL},
    };
    for (const auto& scalar : kScalars)
    {
        const std::size_t length = std::strlen(scalar.first);
        if (lower.compare(0, length, scalar.first) != 0)
        {
            continue;
        }
        // The suffix holds the dimensions: "float" leaves nothing, "float3" leaves "3" and
        // "float3x4" leaves "3x4", which means 3 rows and 4 columns. Digits outside 1 to 4 or any
        // other suffix fall through to false.
        const std::string rest = lower.substr(length);
        type = scalar.second;
        if (rest.empty())
        {
            cls = D3DXPC_SCALAR;
            return true;
        }
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4')
        {
            cls = D3DXPC_VECTOR;
            columns = static_cast<UINT>(rest[0] - '0');
            return true;
        }
        if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' && rest[2] >= '1' && rest[2] <= '4')
        {
            cls = D3DXPC_MATRIX_COLUMNS;
            rows = static_cast<UINT>(rest[0] - '0');
            columns = static_cast<UINT>(rest[2] - '0');
            return true;
        }
    }
    return false;
}

// On false `error` holds the message and `effect` keeps whatever was read before the error, so it
// must not be used as a complete result. On success `error` is left untouched.
bool ParseEffect(const std::string& preprocessed, EffectSource& effect, std::string& error)
{
    effect = EffectSource{};
    std::string lexError;
    std::vector<Token> tokens = Tokenize(preprocessed, lexError);
    if (!lexError.empty())
    {
        error = lexError;
        return false;
    }
    try
    {
        // The parser gets the very string that was tokenized, because AppendCode cuts slices from
        // it by token offsets.
        Parser parser(preprocessed, std::move(tokens), effect);
        parser.Run();
    }
    catch (const ParseError& e)
    {
        error = e.what();
        return false;
    }
    return true;
}
} // namespace d3dx9
