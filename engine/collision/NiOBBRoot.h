#pragma once
// An oriented-box tree over the triangles of one triangle geometry, built once in model space.
// The owner sets the time step, the velocity and a new stamp (whenever the world transform
// changed) before queries; world boxes follow the stamp lazily.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <memory>

class NiAVObject;
class NiOBBLeaf;
class NiOBBNode;
class NiPick;
struct CollisionContact;

class NiOBBRoot
{
public:
    // Summary of a tree's shape, for tools and tests.
    struct Statistics
    {
        std::uint32_t m_uiNodes = 0;
        std::uint32_t m_uiLeaves = 0;
        // Inner nodes the leaf size left without children.
        std::uint32_t m_uiUnsplit = 0;
        // Levels, the top counting as 1.
        std::uint32_t m_uiDepth = 0;
    };

    // Splits deeper than this go to the middle position, so a lopsided mesh cannot make the
    // tree (and the recursive queries) as deep as its triangle count.
    static constexpr std::uint32_t MaxGuidedDepth = 40;

    // A tree over the triangles (three 16-bit vertex indices each) whose indices all lie below
    // the vertex count and whose vertices are finite; null with a logged reason when none is
    // left or an array is missing. A leaf size below 1 counts as 1.
    static std::unique_ptr<NiOBBRoot> Create(std::uint32_t triangleCount, const std::uint16_t* indices,
                                             std::uint32_t vertexCount, const NiPoint3* modelVertices,
                                             NiPoint3* worldVertices, std::uint32_t leafSize);
    // Over triangles already checked: at least one, indices within both arrays.
    NiOBBRoot(std::uint32_t triangleCount, const std::uint16_t* indices, const NiPoint3* modelVertices,
              NiPoint3* worldVertices, std::uint32_t leafSize);
    virtual ~NiOBBRoot();
    NiOBBRoot(const NiOBBRoot&) = delete;
    NiOBBRoot& operator=(const NiOBBRoot&) = delete;

    // Whether the two trees' boxes meet within this root's time step, down to the budgets
    // (-1: to the leaves). Triangles are not tested. False against itself.
    virtual bool TestCollision(NiOBBRoot* other, NiAVObject* placing0, NiAVObject* placing1, std::int32_t budget0,
                               std::int32_t budget1);
    // Reports contacts to the objects' collision callbacks; the found flag becomes 1 on any
    // contact. 0 when the search ran out, else the first positive callback answer, which ended
    // it. Budgets -1 on both trees reach the triangles.
    virtual std::uint32_t FindContacts(NiOBBRoot* other, NiAVObject* object0, NiAVObject* object1, NiAVObject* placing0,
                                       NiAVObject* placing1, std::int32_t budget0, std::int32_t budget1,
                                       std::uint8_t& found);
    // A pick record (placed by the placing object) for every triangle the world ray hits; the
    // hit flag holds the last triangle test's answer. Always 0.
    virtual std::uint32_t PickRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& picker, bool& hit,
                                  NiAVObject* placing, std::uint32_t stamp);

    NiOBBNode* GetTop() const { return m_pkTop; }
    Statistics GetStatistics() const;

    float m_fTimeStep = 0.0f;
    NiPoint3 m_kVelocity;
    std::uint32_t m_uiStamp = 0;

private:
    // Every node of the tree, inner nodes and leaves apart; the top is one of them.
    std::unique_ptr<NiOBBNode[]> m_pkNodes;
    std::unique_ptr<NiOBBLeaf[]> m_pkLeaves;
    NiOBBNode* m_pkTop = nullptr;
};

// Calls the collision callbacks of both objects (the first placing or second placing object's
// collision data standing in for an object without one); before the second call the objects and
// the normals change places in the record. 2 when either answered 2, else 1 when either answered
// non-zero, else 0.
std::uint32_t ReportContact(CollisionContact& contact);
