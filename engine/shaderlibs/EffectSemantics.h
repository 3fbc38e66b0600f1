#pragma once
// Which engine value an effect parameter receives, named by its semantic: the defined constants of
// the vertex constant map, written as they stand or with inverse and transpose spelt as suffixes
// and prefixes ("WorldViewProjIT", "InvView", "ViewI", "WorldTrans").
#include <cstdint>

struct PredefinedMapping
{
    // The defined constant's id; 0 when the semantic names none.
    std::uint32_t m_uiId = 0;
    // The parameter's element count for the bone-matrix ids, else 1.
    std::uint32_t m_uiArrayCount = 1;
};

// A semantic found as written keeps its meaning; a spelt-out one is flipped for column-major
// parameters, whose storage is already the transpose.
PredefinedMapping MapEffectSemantic(const char* semantic, bool columnMajor, std::uint32_t elements);

// Whether the id is one of the four bone-matrix constants.
inline bool IsBoneMatrixMapping(std::uint32_t id)
{
    return id >= 33 && id <= 36;
}
// Whether the id is one of the time values, which the geometry's update time supplies.
inline bool IsTimeMapping(std::uint32_t id)
{
    return id >= 82 && id <= 86;
}
