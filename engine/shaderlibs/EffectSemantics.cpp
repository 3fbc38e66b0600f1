/*
 * Resolves a semantic to a defined constant's id in two tries. MapEffectSemantic first looks the
 * text up as written; if that fails, it strips transpose and inverse markers, rebuilds the name as
 * "Inv" + base + "Transpose", and asks LookUp again.
 */
#include "engine/shaderlibs/EffectSemantics.h"

#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "platform/d3dx9/AsciiLower.h"

#include <cctype>
#include <string>

namespace
{
// The table is keyed without the "_<digit>" that may follow a constant's name.
std::uint32_t LookUp(const std::string& name)
{
    std::string key = name;
    // Only one digit is dropped: "World_2" becomes "World", but "World_12" stays whole.
    if (key.size() >= 2 && key[key.size() - 2] == '_' && std::isdigit(static_cast<unsigned char>(key.back())))
    {
        key.resize(key.size() - 2);
    }
    return VertexDefinedId(key.c_str());
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

PredefinedMapping MapEffectSemantic(const char* semantic, bool columnMajor, std::uint32_t elements)
{
    PredefinedMapping mapping;
    if (!semantic || !*semantic)
    {
        return mapping;
    }
    std::uint32_t id = LookUp(semantic);
    if (id == 0)
    {
        std::string text = d3dx9::AsciiLower(semantic);
        bool inverse = false;
        bool transpose = false;
        const std::size_t n = text.size();
        // Transpose markers go first, so that "WorldInverseTranspose" leaves "worldinverse" for
        // the inverse test below.
        if (n >= 3 && EndsWith(text, "it"))
        {
            inverse = transpose = true;
            text.resize(n - 2);
        }
        else if (n >= 6 && EndsWith(text, "trans"))
        {
            transpose = true;
            text.resize(n - 5);
        }
        else if (n >= 10 && EndsWith(text, "transpose"))
        {
            transpose = true;
            text.resize(n - 9);
        }
        const std::size_t m = text.size();
        if (m >= 4 && text.compare(0, 3, "inv") == 0)
        {
            inverse = true;
            text.erase(0, 3);
        }
        else if (m >= 2 && EndsWith(text, "i"))
        {
            inverse = true;
            text.resize(m - 1);
        }
        else if (m >= 8 && EndsWith(text, "inverse"))
        {
            inverse = true;
            text.resize(m - 7);
        }
        if (columnMajor)
        {
            // Column-major "ViewI" thus asks for the transposed inverse, and "WorldViewProjIT" for
            // the plain inverse.
            transpose = !transpose;
        }
        // For a row-major "WorldViewProjIT" the key is "InvworldviewprojTranspose". A name still
        // unknown gives id 0.
        id = LookUp((inverse ? "Inv" : "") + text + (transpose ? "Transpose" : ""));
    }
    mapping.m_uiId = id;
    mapping.m_uiArrayCount = IsBoneMatrixMapping(id) ? elements : 1;
    return mapping;
}
