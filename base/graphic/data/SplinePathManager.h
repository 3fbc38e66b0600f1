#pragma once
// The registry of spline paths by path number, which the scene graphic objects consult to bend
// their geometry (looked up by the game object's id). Nothing in the game defines a path, so the
// registry stays empty and spline deformation does nothing; it is kept for paths to come.
#include "base/graphic/data/SplinePath.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class SplinePathManager
{
public:
    SplinePathManager() = default;
    ~SplinePathManager();
    SplinePathManager(const SplinePathManager&) = delete;
    SplinePathManager& operator=(const SplinePathManager&) = delete;

    // Created on first use and destroyed with the other singletons.
    static SplinePathManager* Instance();

    // Frees every path.
    void Clear();

    std::unordered_map<std::uint32_t, std::unique_ptr<SplinePath>> paths;
};
