/*
 * Splits an HLSL semantic into a name and a trailing number, then looks the name up in a table of
 * declaration usages, ignoring case.
 */
#include "platform/d3dx9/SemanticNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace d3dx9
{
bool ParseSemantic(const std::string& semantic, BYTE& usage, BYTE& usageIndex)
{
    std::string upper = semantic;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Walks back over trailing digits to find where the number starts. For TEXCOORD12 it stops at
    // 8, giving the base TEXCOORD and index 12; without digits the index is 0.
    std::size_t digits = upper.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(upper[digits - 1])))
    {
        --digits;
    }
    const std::string base = upper.substr(0, digits);
    const int index = digits < upper.size() ? std::atoi(upper.c_str() + digits) : 0;
    static const std::pair<const char*, BYTE> kUsages[] = {
        {"POSITION", D3DDECLUSAGE_POSITION},
        {"BLENDWEIGHT", D3DDECLUSAGE_BLENDWEIGHT},
        {"BLENDINDICES", D3DDECLUSAGE_BLENDINDICES},
        {"NORMAL", D3DDECLUSAGE_NORMAL},
        {"PSIZE", D3DDECLUSAGE_PSIZE},
        {"TEXCOORD", D3DDECLUSAGE_TEXCOORD},
        {"TANGENT", D3DDECLUSAGE_TANGENT},
        {"BINORMAL", D3DDECLUSAGE_BINORMAL},
        {"TESSFACTOR", D3DDECLUSAGE_TESSFACTOR},
        {"POSITIONT", D3DDECLUSAGE_POSITIONT},
        {"COLOR", D3DDECLUSAGE_COLOR},
        {"FOG", D3DDECLUSAGE_FOG},
        {"DEPTH", D3DDECLUSAGE_DEPTH},
        {"SAMPLE", D3DDECLUSAGE_SAMPLE},
    };
    for (const auto& u : kUsages)
    {
        // The whole base must match, which keeps POSITION and POSITIONT apart. An index of 16 or
        // more is refused, and on failure neither output is written.
        if (base == u.first && index >= 0 && index < 16)
        {
            usage = u.second;
            usageIndex = static_cast<BYTE>(index);
            return true;
        }
    }
    return false;
}
} // namespace d3dx9
