#pragma once
// The light system: the master light (the sun), backed by the game object "master" of the folder
// "light", and the shadow factor configured in "graphicsettings". So far the master object and
// the shadow factors; the engine lights, placed lights and their updates come with the graphics
// framework.
#include "base/GameObject/GameObjectPtr.h"

class LightSystemImpl
{
public:
    LightSystemImpl() = default;
    ~LightSystemImpl();
    LightSystemImpl(const LightSystemImpl&) = delete;
    LightSystemImpl& operator=(const LightSystemImpl&) = delete;

    // Makes the master light anew from its data (light\master, when the data store has it) and
    // takes the shadow factor from "graphicsettings" ("defaultshadowfactor", 0 when absent).
    bool Initialize();
    // Releases the master object.
    void Clear();
    GameObjectPtr GetMasterObject() const { return m_masterObject; }

    // 1 - DefaultShadowFactor; the weather may change the current one.
    float shadowFactor = 1.0f;
    float defaultShadowFactor = 1.0f;

private:
    GameObjectPtr m_masterObject;
};

LightSystemImpl* LIGHTSYSTEM();
