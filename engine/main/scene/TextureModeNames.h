#pragma once

// Viewer-string names of the texture clamp and filter modes, shared by the texturing property and
// the texture effect, which show the same modes.
inline constexpr const char* TextureClampModeNames[] = {"CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T",
                                                        "WRAP_S_WRAP_T"};
inline constexpr const char* TextureFilterModeNames[] = {"FILTER_NEAREST",         "FILTER_BILERP",
                                                         "FILTER_TRILERP",         "FILTER_NEAREST_MIPNEAREST",
                                                         "FILTER_NEAREST_MIPLERP", "FILTER_BILERP_MIPNEAREST"};
