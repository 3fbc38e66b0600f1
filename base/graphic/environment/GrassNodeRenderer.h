#pragma once
// The animated grass: square nodes of cells, each with its blades made once per level and one
// geometry that is rebuilt only when the node's camera distance (inside the fade band) or its
// ground changed. The "AnimatedGrass" shader sways the blades from "TIME" and "WIND".
#include "base/graphic/environment/GrassRenderer.h"
#include "engine/main/math/NiPoint3.h"

#include <memory>
#include <vector>

#include "engine/main/geometry/NiTriShape.h"

class GrassNodeRenderer : public GrassRenderer
{
public:
    struct Blade : BladeShape
    {
        std::int32_t cell;
    };
    struct Node
    {
        NiPoint3 centre;
        float radius = 0.0f;
        float lastDistance = 0.0f;
        std::vector<Blade> blades;
        NiPointer<NiTriShape> shape;
        bool dirty = true;
        bool visible = true;
        bool builtInFull = false;
    };

    GrassNodeRenderer() = default;
    ~GrassNodeRenderer() override;

    bool Initialize(std::uint32_t cellCount) override;
    void Release() override;
    bool ReloadShaders() override;
    bool OnGroundChanged(std::int32_t kind, const std::set<std::int32_t>& cells) override;
    bool Update(NiCamera* camera, float time) override;
    void Render(NiRenderer* renderer, bool withShadowMap) override;
    bool SetShadowMapGeneration(bool on) override;

    // The nodes and blades over the current terrain with the settings and variants held, the
    // atlas as the shapes' texture; false (no nodes) when a node would need more than 65535
    // vertices or no terrain exists.
    bool BuildNodes(NiTexture* atlas);

    const std::vector<std::unique_ptr<Node>>& GetNodes() const { return m_nodes; }
    float GetAnimationTime() const { return m_animationTime; }
    // The frame's wind and game time, taken between frames (the plant system's update and this
    // renderer's), so that Render on the render thread reads nothing the AI step writes.
    float wind = 0.0f;
    float frameTime = 0.0f;

private:
    void RebuildNode(Node& node, float fade, float columnScale);

    std::vector<std::unique_ptr<Node>> m_nodes;
    float m_lastTime = 0.0f;
    float m_animationTime = 0.0f;
};
