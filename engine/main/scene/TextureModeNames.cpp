/*
 * Turns numeric texture modes into text for the viewer by pairing each kind of mode with its own
 * table of names. Every maker passes its table and the table's length to MakeEnumViewerString, so
 * a name added at the end of a table is covered without touching the functions.
 */
#include "engine/main/scene/TextureModeNames.h"

#include "engine/main/core/ViewerStrings.h"

#include <iterator>

namespace
{
// A name's position is the mode value it stands for, so the order carries meaning: 0 reads
// CLAMP_S_CLAMP_T and 3 reads WRAP_S_WRAP_T.
const char* const ClampModeNames[] = {"CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T"};
const char* const FilterModeNames[] = {"FILTER_NEAREST",         "FILTER_BILERP",
                                       "FILTER_TRILERP",         "FILTER_NEAREST_MIPNEAREST",
                                       "FILTER_NEAREST_MIPLERP", "FILTER_BILERP_MIPNEAREST"};
const char* const TextureTypeNames[] = {"PROJECTED_LIGHT", "PROJECTED_SHADOW", "ENVIRONMENT_MAP", "FOG_MAP"};
const char* const CoordGenNames[] = {"WORLD_PARALLEL", "WORLD_PERSPECTIVE", "SPHERE_MAP", "SPECULAR_CUBE_MAP",
                                     "DIFFUSE_CUBE_MAP"};
} // namespace

std::string MakeFilterModeViewerString(const char* label, std::uint32_t mode)
{
    return MakeEnumViewerString(label, mode, FilterModeNames, std::size(FilterModeNames));
}

std::string MakeClampModeViewerString(const char* label, std::uint32_t mode)
{
    return MakeEnumViewerString(label, mode, ClampModeNames, std::size(ClampModeNames));
}

std::string MakeTextureTypeViewerString(const char* label, std::uint32_t type)
{
    return MakeEnumViewerString(label, type, TextureTypeNames, std::size(TextureTypeNames));
}

std::string MakeCoordGenViewerString(const char* label, std::uint32_t mode)
{
    return MakeEnumViewerString(label, mode, CoordGenNames, std::size(CoordGenNames));
}
