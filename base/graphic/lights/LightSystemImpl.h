#pragma once
// The light system: the scene's engine lights. The master light stands for the sun; it is backed
// by the game object "master" of the folder "light" (never registered with the game-object
// manager, so its id is 0), and its variables travel with saved games as the element "lights".
// Placed objects whose LIGHT is set get an ambient, directional, point or spot light by the
// variables their type defines. The master light's kind, direction, colours, dimmer and the
// shadow factors are public state that the shader constants, the shadow map, the weather and the
// environment presets read and write.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/cameras/CameraIdMap.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiLight.h"

#include <cstdint>

class NiNode;
class XMLDocument;

// Game-object id -> the object's engine light, the kind of map the camera system keeps its
// cameras in.
using LightIdMap = ObjectIdMap<NiLight>;

// Ambient, diffuse and specular colour of one colour set.
struct LightColourSet
{
    NiColor ambient{0.5f, 0.5f, 0.5f};
    NiColor diffuse{1.0f, 1.0f, 1.0f};
    NiColor specular{0.0f, 0.0f, 0.0f};
};

// What kind of light the master is (`LightSystemImpl::masterKind`).
enum MasterLightKind : std::int32_t
{
    kMasterLightDirectional = 0, // also any light that is neither a spot nor a point light
    kMasterLightSpot = 1,
    kMasterLightPoint = 2
};

class LightSystemImpl
{
public:
    LightSystemImpl() = default;
    ~LightSystemImpl();
    LightSystemImpl(const LightSystemImpl&) = delete;
    LightSystemImpl& operator=(const LightSystemImpl&) = delete;

    // The shutdown's way to delete the singleton.
    static void DeleteInstance();

    // Makes the master light anew from its data (light\master, when the data store has it) and
    // takes the shadow factors from "graphicsettings" ("defaultshadowfactor", 0 when absent).
    // Always true.
    bool Initialize();
    // Releases the master object and light and forgets every placed light; the published master
    // values, the shadow factors and the colour sets keep theirs.
    void Clear();

    // Gives the object its engine light (false unless its bool LIGHT is set): ambient by default,
    // directional with a vec3 ROTATION, point with a vec3 ATTENUATION, spot with a float SPOTANGLE
    // (the later tests win). Writes the light's initial placement into the object: TRANSLATION.z
    // 100,000 and ROTATION (0, DEFAULTPITCH, DEFAULTDIRECTION) turned into radians in [0, 2 pi).
    // An object named "master" (any folder) replaces the master light; any other is kept by id.
    bool AddLight(const GameObjectPtr& object);
    // Copies the object's colours, dimmer, placement, attenuation and spot values into its light
    // (the master light for id 0); nothing for an object without a light.
    void UpdateLight(const GameObjectPtr& object);
    // The master, then every placed light whose object the game-object manager still holds;
    // entries of objects that are gone are dropped.
    void UpdateLights();
    // Forgets the placed light of the object id (the master light stays).
    void RemoveLight(std::uint32_t objectId);

    // The master light and every placed light affect (or no longer affect) the node's subtree;
    // false only for a null node.
    bool AttachToNode(NiNode* node);
    bool DetachFromNode(NiNode* node);

    // Reads the master object's variables from the saved game's element "lights" and updates the
    // master light from them; a game saved without it initialises the system anew (shadow factor
    // back to the default). Always true.
    bool Load(XMLDocument& document, std::int32_t fileVersion);
    // Writes the master object's variables as the element "lights"; false when a write failed.
    bool Save(XMLDocument& document) const;

    // A counted copy of the master object (empty before Initialize).
    GameObjectPtr GetMasterObject() const { return m_masterObject; }
    NiLight* GetMasterLight() const;
    // The placed light of the object id, or null.
    NiLight* FindLight(std::uint32_t objectId) const;
    std::uint32_t GetLightCount() const { return m_lights.GetCount(); }

    // Published master state (read by the graphic system's shader constants, the shadow map, the
    // weather and the environment presets; several of them write it too).
    std::int32_t masterKind = kMasterLightDirectional;
    Matrix3x3 masterRotation = Matrix3x3::IDENTITY;
    NiPoint3 masterPosition{0.0f, 0.0f, 0.0f};
    // Unit vector along the master's local x axis; zero until the first update.
    NiPoint3 masterDirection{0.0f, 0.0f, 0.0f};
    // 1 - DefaultShadowFactor; the weather may change the current one.
    float shadowFactor = 1.0f;
    float defaultShadowFactor = 1.0f;
    float masterDimmer = 1.0f;
    // Set 0 mirrors the master object's colours; set 1 is written by other systems.
    LightColourSet colourSets[2];
    // 0: the master light takes its colours from its object; 1: ambient and diffuse from set 1.
    std::int32_t colourSetIndex = 0;
    // The camera is under water: the scene's fog takes the water's colour.
    bool underwater = false;
    NiColorA underwaterFogColours[2]{NiColorA(0.0f, 0.0f, 0.0f, 1.0f), NiColorA(0.0f, 0.0f, 0.0f, 1.0f)};

private:
    LightIdMap m_lights;
    GameObjectPtr m_masterObject;
    NiPointer<NiLight> m_masterLight;
};

LightSystemImpl* LIGHTSYSTEM();
