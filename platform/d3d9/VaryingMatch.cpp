/*
 * Rewrites GLSL text so that a vertex and a pixel shader agree on the types of the varyings they
 * share. MatchVaryings collects the declarations of both, pairs them by name and edits whichever
 * side uses vec4. That side's variable is renamed throughout and becomes a global, while the
 * original name is declared again with the other side's type and a copy in main links the two.
 */
#include "platform/d3d9/VaryingMatch.h"

#include <map>
#include <regex>

namespace d3d9
{
namespace
{
// Name -> type of the "in"/"out" declarations of dx_v_ varyings.
std::map<std::string, std::string> Declared(const std::string& glsl, const char* direction)
{
    std::map<std::string, std::string> found;
    // Matches only plain declarations at the start of a line with single spaces; one with a
    // qualifier in front, such as flat, is not collected.
    const std::regex declaration(std::string("(^|\\n)") + direction + " (float|vec2|vec3|vec4) (dx_v_\\w+);");
    for (auto it = std::sregex_iterator(glsl.begin(), glsl.end(), declaration); it != std::sregex_iterator(); ++it)
    {
        found[(*it)[3].str()] = (*it)[2].str();
    }
    return found;
}

std::string Widen(const std::string& type, const std::string& value)
{
    if (type == "float")
    {
        return "vec4(" + value + ", 0.0, 0.0, 1.0)";
    }
    if (type == "vec2")
    {
        return "vec4(" + value + ", 0.0, 1.0)";
    }
    // Only vec3 is left here, as callers never pass vec4.
    return "vec4(" + value + ", 1.0)";
}

std::string Narrow(const std::string& type, const std::string& value)
{
    return type == "float" ? value + ".x" : type == "vec2" ? value + ".xy" : value + ".xyz";
}

// Inserts `text` after the opening brace of main, or before its closing brace.
bool InsertInMain(std::string& glsl, const std::string& text, bool atStart)
{
    const std::size_t main = glsl.find("\nvoid main()");
    if (main == std::string::npos)
    {
        return false;
    }
    if (atStart)
    {
        const std::size_t open = glsl.find("{\n", main);
        if (open == std::string::npos)
        {
            return false;
        }
        glsl.insert(open + 2, text);
        return true;
    }
    // Takes the last closing brace at the start of a line as main's, so main must be the final
    // block in the text.
    const std::size_t close = glsl.rfind("\n}");
    if (close == std::string::npos || close < main)
    {
        return false;
    }
    // Adding 1 steps past the newline, putting the text on its own line ahead of the brace.
    glsl.insert(close + 1, text);
    return true;
}
} // namespace

void MatchVaryings(std::string& vertexGlsl, std::string& pixelGlsl)
{
    const std::map<std::string, std::string> outputs = Declared(vertexGlsl, "out");
    const std::map<std::string, std::string> inputs = Declared(pixelGlsl, "in");
    for (const auto& [name, pixelType] : inputs)
    {
        const auto output = outputs.find(name);
        // A pixel input with no vertex output, or with the same type, needs no change.
        if (output == outputs.end() || output->second == pixelType)
        {
            continue;
        }
        const std::string& vertexType = output->second;
        const std::string local = name + "_dx";
        if (pixelType == "vec4")
        {
            // The pixel program reads `name` as a vec4: it reads a global filled from the varying.
            std::string copy = std::regex_replace(pixelGlsl, std::regex("\\b" + name + "\\b"), local);
            // The rename also changed the declaration, so it is searched for under its new name.
            // With a vec2 output, `in vec4 dx_v_a;` ends up as `in vec2 dx_v_a;` plus `vec4
            // dx_v_a_dx;`, and main begins with `dx_v_a_dx = vec4(dx_v_a, 0.0, 1.0);`.
            const std::string from = "in vec4 " + local + ";";
            copy.replace(copy.find(from), from.size(), "in " + vertexType + " " + name + ";\nvec4 " + local + ";");
            if (InsertInMain(copy, "    " + local + " = " + Widen(vertexType, name) + ";\n", true))
            {
                // The edited copy replaces the shader only once main was found, so a failure never
                // leaves it half rewritten.
                pixelGlsl = std::move(copy);
            }
        }
        else if (vertexType == "vec4")
        {
            // The vertex program writes `name` as a vec4: it writes a global, handed on at the end.
            std::string copy = std::regex_replace(vertexGlsl, std::regex("\\b" + name + "\\b"), local);
            const std::string from = "out vec4 " + local + ";";
            copy.replace(copy.find(from), from.size(), "out " + pixelType + " " + name + ";\nvec4 " + local + ";");
            // The copy goes at the end of main because the global holds its final value only after
            // the other statements have run.
            if (InsertInMain(copy, "    " + name + " = " + Narrow(pixelType, local) + ";\n", false))
            {
                vertexGlsl = std::move(copy);
            }
        }
    }
}
} // namespace d3d9
