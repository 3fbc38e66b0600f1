#pragma once
// The table of ground surface kinds the terrain paints into its cells and the ground viewer
// draws: a surface is known by its index (its position in the table, stored per terrain cell)
// and by its name. Beside the table it keeps the surfaces with a special role (default, normal
// fallback, snow, the four rock sides by slope direction and the single rock surface). Read at
// start-up from the data object "groundsurfacemanager"; the surface textures join with the
// graphic data.
#include "engine/main/math/NiColor.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class NiTexture;

// Which terrain value the ground shows as colour; the key of the overlay colour pairs.
enum GroundOverlayKind : std::int32_t
{
    kGroundOverlayObstacle = 1,
    kGroundOverlayGroundCell = 2,
    kGroundOverlayLockedArea = 3,
    kGroundOverlayNone = 255
};

class GroundSurfaceManager
{
public:
    // Index-fixed surfaces the game writes into cells (paths, mud, lawn, plain ground) reach up
    // to index 24, so a table shorter than this is reported at start.
    static constexpr std::uint32_t kFixedSurfaceCount = 25;
    static constexpr std::uint32_t kMaxSurfaces = 32;

    GroundSurfaceManager();
    ~GroundSurfaceManager();
    GroundSurfaceManager(const GroundSurfaceManager&) = delete;
    GroundSurfaceManager& operator=(const GroundSurfaceManager&) = delete;

    // Empties the table (releasing its textures), keeps the graphic folder the surfaces live in,
    // reads the settings (a missing settings object leaves the table empty) and loads every
    // surface's colour and "_n" texture. False, with "Could not read <folder>/<name>" in the debug
    // log, at the first texture the graphic data cannot load. A table shorter than
    // kFixedSurfaceCount is logged once.
    bool Initialize(const std::wstring& graphicFolder);
    // Empties the table and reads it from the settings, without the textures: for the tools and
    // tests that need the surfaces but no graphic data. False as ReadSettings.
    bool ReadTable();
    // The settings object into the fields; false when it is missing or a present key cannot be
    // read (the fields read before stay).
    bool ReadSettings();
    // Releases one use of every surface's two textures and of the skirt texture, then empties the
    // name and glossiness lists.
    void ReleaseSurfaces();

    std::uint32_t GetSurfaceCount() const { return static_cast<std::uint32_t>(m_surfaceNames.size()); }
    // Empty for an index outside the table.
    std::wstring GetSurfaceName(std::uint32_t index) const;
    const std::wstring& GetDefaultSurfaceName() const;
    // The first entry equal to the name (exact, case-sensitive); 0 when the table lacks it.
    std::uint32_t GetSurfaceIndex(const std::wstring& name) const;
    // The four rock sides (an index range) and the single rock surface count as rock.
    bool IsRockSurface(std::uint32_t index) const;

    // The loaded colour texture of a surface; null out of range or without such a texture.
    NiTexture* GetSurfaceTexture(std::uint32_t index) const;
    // The surface's "_n" texture, else the fallback surface's colour texture, else the flat normal
    // map of the graphic data; null with normal maps off or out of range.
    NiTexture* GetSurfaceNormalTexture(std::uint32_t index) const;
    // Null when no skirt texture is set or it is missing.
    NiTexture* GetSkirtTexture() const;
    const std::wstring& GetSkirtTextureName() const { return m_skirtTexture; }

    // The (first, second) colours the ground blends between for an overlay kind; a missing kind
    // gets black to white.
    std::pair<NiColorA, NiColorA>& GetOverlayColors(std::int32_t kind);
    void SetOverlayColor(std::int32_t kind, const NiColorA& colour);

    const std::vector<float>& GetGlossiness() const { return m_glossiness; }
    const std::wstring& GetGraphicFolder() const { return m_graphicFolder; }

    // The special surfaces (indices into the table); the level editor sets the default one.
    std::uint32_t defaultSurface = 5;
    std::uint32_t normalSurface = 6;
    std::uint32_t snowSurface = 4;
    std::uint32_t rockSouthEast = 0;
    std::uint32_t rockEast = 1;
    std::uint32_t rockNorthEast = 2;
    std::uint32_t rockNorth = 3;
    std::uint32_t singleRockSurface = 0;
    // One rock surface for every steep cell instead of four by slope direction.
    bool useSingleRockSurface = true;
    // Surfaces have normal maps ("usenormalsurface").
    bool useNormalSurface = true;
    // The overlay colours: obstacles, ground cells, locked areas, influence areas, debug layer.
    NiColorA obstacleColor{0.0f, 0.0f, 0.0f, 0.0f};
    NiColorA groundCellColor{0.0f, 0.0f, 0.0f, 0.0f};
    NiColorA lockedAreaColor{0.0f, 0.0f, 0.0f, 0.0f};
    NiColorA influenceAreaColor{0.0f, 0.0f, 0.0f, 0.0f};
    NiColorA debugLayerColor{0.0f, 0.0f, 0.0f, 0.0f};

private:
    NiTexture* FindTexture(const std::wstring& name) const;

    std::vector<std::wstring> m_surfaceNames; // lower case, in index order
    std::vector<float> m_glossiness;          // one per surface
    std::wstring m_graphicFolder;
    std::wstring m_skirtTexture;
    std::map<std::int32_t, std::pair<NiColorA, NiColorA>> m_overlayColors;
};

GroundSurfaceManager* GROUNDSURFACEMANAGER();
