/*
 * Rebuilds a CollisionSystemImpl for a terrain of numTiles by numTiles tiles, keeping all lasting
 * state in that object. The old contents go first, then the grid size is set, and the path library
 * is handed over only after its version and self-test pass. The ground mesh is tried as a
 * partitioned square and then as fixed XML. The remaining steps run on the system itself, and the
 * environment tables, objects and cells are filled only if it reports itself loaded.
 */
#include "base/ai/LoadPathEngine.h"

#include "base/ai/CollisionSystemImpl.h"
#include "base/collision/LoadPathFindingLibrary.h"
#include "base/collision/SelfTestPathLibrary.h"
#include "base/collision/cErrorHandler.h"
#include "base/collision/cPartitionedSquare.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstring>

namespace
{
constexpr char kBaseMesh[] =
    "<mesh><mesh3D><verts><vert x=\"0\" y=\"49600\"/><vert x=\"49600\" y=\"49600\"/><vert x=\"0\" y=\"0\"/>"
    "<vert x=\"49600\" y=\"0\"/></verts><tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" "
    "edge2StartVert=\"2\"/><tri edge0StartVert=\"1\" edge1StartVert=\"3\" edge2StartVert=\"2\" "
    "edge2Connection=\"0\"/></tris></mesh3D></mesh>";
static_assert(sizeof(kBaseMesh) - 1 == 296, "the base mesh text is 296 bytes");

// Names and values alternate, and the null pointer ends the list, as no count is passed with it.
constexpr const char* kFaceOptions[] = {"allowCollisionWithoutPreprocess", "true", "useIdentityMapping", "true",
                                        nullptr};
constexpr const char* kXmlOptions[] = {"useIdentityMapping", "true", nullptr};
// Must match the division by 10 in the square size below, or the mesh no longer spans the tiles.
constexpr std::int32_t kSquaresPerTile = 10;
// The face mesh's vertex grid stays far inside 32-bit coordinates and a sane allocation.
constexpr std::int64_t kMaxSquaresPerSide = 20480;
// The terrain's own limit, 2,048 cells per side.
constexpr std::int64_t kMaxPointsPerSide = 2049;
} // namespace

bool LoadPathEngine(std::int32_t numTiles, CollisionSystemImpl& system, std::int32_t cellsPerTileSide,
                    std::int32_t cellSize)
{
    system.Unload();
    // Sizes no terrain accepts make no grid (and must not overflow on the way).
    const std::int64_t pointsPerSide = (static_cast<std::int64_t>(cellsPerTileSide) - 1) * numTiles + 1;
    // Neighbouring tiles share their edge points: 4 tiles of 33 points give 32 * 4 + 1 = 129. A
    // count out of range becomes 0.
    system.SetGrid(pointsPerSide > 0 && pointsPerSide <= kMaxPointsPerSide ? static_cast<std::int32_t>(pointsPerSide)
                                                                           : 0,
                   cellSize);

    cErrorHandler* handler = PathErrorHandler();
    iPathLibrary* root = LoadPathFindingLibrary(handler);
    if (!root)
    {
        return false;
    }
    // Accepts 5.3 and later 5.x, but not 5.2 or 6.0.
    if (root->majorVersion() != 5 || root->minorVersion() <= 2)
    {
        handler->Report(
            "Fatal", "LoadPathEngine: pathengine version is incompatible with headers used for compilation.", nullptr);
        return false;
    }
    if (!SelfTestPathLibrary(root, handler))
    {
        return false;
    }
    system.SetLibrary(root);

    if (numTiles > 0 && !system.HasGroundMesh())
    {
        const std::int64_t squareSize =
            static_cast<std::int64_t>(cellSize) * (static_cast<std::int64_t>(cellsPerTileSide) - 1) / 10;
        // With cell size 100, 33 points per tile side and 4 tiles, 40 squares of side 320 cover
        // 12800 units.
        const std::int64_t squares = static_cast<std::int64_t>(kSquaresPerTile) * numTiles;
        // A square of side 0 (a terrain below ten units per tile) makes no faces.
        if (squareSize > 0 && squares <= kMaxSquaresPerSide && squareSize * squares <= (std::int64_t{1} << 30))
        {
            // The bounds just tested make both casts to int fit.
            cPartitionedSquare square(0, 0, static_cast<int>(squareSize), static_cast<int>(squares));
            const iFaceVertexMesh* meshes[] = {&square};
            system.SetGroundMesh(root->buildMeshFromFaces(meshes, 1, kFaceOptions));
        }
    }
    // Reached when the sizes were out of bounds or the build gave no mesh. This square is 49600 on
    // a side whatever the terrain's size.
    if (numTiles > 0 && !system.HasGroundMesh())
    {
        system.SetGroundMesh(root->loadMeshFromBuffer("xml", kBaseMesh, sizeof(kBaseMesh) - 1, kXmlOptions));
    }
    // Failure here also returns false, though the system already holds the library.
    if (!system.BuildShapeLadder())
    {
        return false;
    }
    system.MakeEnvironmentShapes();
    system.MakeCellPositions();
    system.CreateGroupsAndContexts();
    if (system.IsLoaded())
    {
        system.ResetEnvironmentTables();
        system.CreateEnvironmentObjects();
        system.UpdateAllEnvironmentCells();
    }
    return true;
}
