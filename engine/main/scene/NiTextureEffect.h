/*
 * Stores the projection and clipping plane twice, once in model space as set by callers and once
 * in world space as derived from the transform. The model setters only store their value; readers
 * of the world getters see it after UpdateProjections has run, either directly or through
 * UpdateWorldTransform. Sampling settings and the texture don't enter that calculation.
 */
#pragma once
// A texture projected onto the geometry it affects: a light or shadow texture, an environment
// map or a fog map. The world projection follows the effect's world transform.
#include "engine/main/math/Frustum.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiDynamicEffect.h"
#include "engine/main/textures/NiTexture.h"

class NiTextureEffect : public NiDynamicEffect
{
    NI_DECLARE_TYPE_RECORD

public:
    enum TextureType : std::uint32_t
    {
        PROJECTED_LIGHT = 0,
        PROJECTED_SHADOW = 1,
        ENVIRONMENT_MAP = 2,
        FOG_MAP = 3
    };
    enum CoordGenType : std::uint32_t
    {
        // Parallel and perspective modes share one formula in UpdateProjections, which applies
        // rotation, scale and position.
        WORLD_PARALLEL = 0,
        WORLD_PERSPECTIVE = 1,
        // Uses the rotation alone; the model projection has no effect in this mode.
        SPHERE_MAP = 2,
        // Both cube map modes combine the model matrix with the rotation and set the world
        // translation to zero.
        SPECULAR_CUBE_MAP = 3,
        DIFFUSE_CUBE_MAP = 4
    };

    static NiObject* CreateObject();
    NiTextureEffect();
    ~NiTextureEffect() override;

    std::int32_t GetEffectType() const override { return TEXTURE_EFFECT; }
    std::int32_t GetTextureType() const override { return static_cast<std::int32_t>(m_eTextureMode); }

    NiTexture* GetEffectTexture() const { return m_spTexture; }
    void SetEffectTexture(NiTexture* texture) { m_spTexture = texture; }
    const Matrix3x3& GetModelProjectionMatrix() const { return m_kModelProjMat; }
    void SetModelProjectionMatrix(const Matrix3x3& matrix) { m_kModelProjMat = matrix; }
    const NiPoint3& GetModelProjectionTranslation() const { return m_kModelProjTrans; }
    void SetModelProjectionTranslation(const NiPoint3& translation) { m_kModelProjTrans = translation; }
    const Matrix3x3& GetWorldProjectionMatrix() const { return m_kWorldProjMat; }
    const NiPoint3& GetWorldProjectionTranslation() const { return m_kWorldProjTrans; }
    std::uint32_t GetTextureFilter() const { return m_eFilter; }
    void SetTextureFilter(std::uint32_t filter) { m_eFilter = filter; }
    std::uint32_t GetTextureClamp() const { return m_eClamp; }
    void SetTextureClamp(std::uint32_t clamp) { m_eClamp = clamp; }
    void SetTextureMode(std::uint32_t mode) { m_eTextureMode = mode; }
    std::uint32_t GetTextureCoordGen() const { return m_eCoordMode; }
    // The mode selects the formula for the world projection, so a change shows there only after
    // the next UpdateProjections.
    void SetTextureCoordGen(std::uint32_t mode) { m_eCoordMode = mode; }
    bool GetClippingPlaneEnable() const { return m_bPlaneEnable; }
    void SetClippingPlaneEnable(bool enable) { m_bPlaneEnable = enable; }
    const Plane& GetModelClippingPlane() const { return m_kModelPlane; }
    // The world plane keeps its former value until the projections are updated, even while
    // clipping is enabled.
    void SetModelClippingPlane(const Plane& plane) { m_kModelPlane = plane; }
    const Plane& GetWorldClippingPlane() const { return m_kWorldPlane; }

    void UpdateProjections();
    void UpdateWorldTransform() override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    Matrix3x3 m_kModelProjMat;
    NiPoint3 m_kModelProjTrans;
    // Derived, and therefore without a setter; it starts as the identity matrix.
    Matrix3x3 m_kWorldProjMat;
    NiPoint3 m_kWorldProjTrans;
    // A smart pointer, which clones of the effect share.
    NiTexturePtr m_spTexture;
    std::uint32_t m_eFilter = 0;
    std::uint32_t m_eClamp = 3;
    std::uint32_t m_eTextureMode = PROJECTED_LIGHT;
    // Held as a plain 32-bit number, so a file can supply a value outside CoordGenType;
    // UpdateProjections then treats it like the two world modes.
    std::uint32_t m_eCoordMode = WORLD_PARALLEL;
    bool m_bPlaneEnable = false;
    Plane m_kModelPlane{NiPoint3(1.0f, 0.0f, 0.0f), 0.0f};
    // Starts equal to the model plane, which is correct for an identity transform.
    Plane m_kWorldPlane{NiPoint3(1.0f, 0.0f, 0.0f), 0.0f};
    std::int16_t m_sL = 0;
    std::int16_t m_sK = -75;
};
