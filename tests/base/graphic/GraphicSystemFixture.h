#pragma once
// The graphic system over a small cast: "model/thing" (GraphicObjectFixture's scene),
// "model/post" (a root with "position_node" at (1, 2, 3)), "special/dummy" and the picture
// "warning"; objects made here live in the game-object manager.
#include "GraphicObjectFixture.h"
#include "base/GameObject/GameObjectPtr.h"

#include <string>

class GraphicSystemImpl;

class GraphicSystemFixture : public GraphicObjectFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An object of the manager with a new id; GRAPHIC set as asked.
    GameObjectPtr MakeObject(const std::wstring& name, const std::wstring& folder, bool graphic = true);
    // Queued and made at once; the graphic or null.
    GraphicObject* Shown(const GameObjectPtr& object);
    // Shown with the standard shader, its root `depth` along the view axis (the drawing tests'
    // camera looks along z); the graphic or null.
    GraphicObject* ShownAtDepth(const GameObjectPtr& object, float depth);
    // Every feature bit supported, none enabled.
    static void SupportEveryFeature();

    GraphicSystemImpl* system = nullptr;
    std::uint32_t nextId = 100;
};
