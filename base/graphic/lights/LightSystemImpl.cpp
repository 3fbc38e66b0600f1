/*
 * Keeps the scene's engine lights: one master light backed by an unregistered game object, and the
 * placed lights in a map by object id. Initialize builds the master and the shadow factors, and
 * UpdateLights copies the objects' variables into the lights again. Only the master's variables
 * are saved and loaded here. Nodes are lit by the lights held at the moment they are attached, so
 * the order of adding lights and attaching nodes matters.
 */
#include "base/graphic/lights/LightSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/scene/NiNode.h"

#include <vector>

namespace
{
// Configuration keys are lower-case in the data store.
constexpr const char* kDefaultShadowFactorKey = "defaultshadowfactor";

// The master object is made from its type data, never registered, so its id stays 0.
GameObjectPtr CreateMasterObject()
{
    if (!SingletonExists<DataImpl>() || !DataObjectExists(L"master", L"light"))
    {
        // Without the type data there is no master; Initialize carries on, and the other methods
        // test for its absence.
        return nullptr;
    }
    GameObjectPtr master = new GameObject(L"master", L"light");
    // Placement is run-time state the type data does not carry (no variable schema yet): the
    // light system writes it, the saved game keeps it, and ROTATION makes the sun directional.
    if (!master->HasVec3(TRANSLATION))
    {
        master->AddVec3("translation", NiPoint3(0.0f, 0.0f, 0.0f));
    }
    if (!master->HasVec3(ROTATION))
    {
        master->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.0f));
    }
    return master;
}

float ConfiguredShadowFactor()
{
    if (!SingletonExists<DataImpl>())
    {
        return 0.0f;
    }
    DataObjectRef settings(L"graphicsettings", L".");
    if (settings && Config::HasFloat(kDefaultShadowFactorKey, settings))
    {
        return Config::GetFloat(kDefaultShadowFactorKey, settings, nullptr, 0.0f);
    }
    return 0.0f;
}
} // namespace

LightSystemImpl* LIGHTSYSTEM()
{
    return AccessSingleton<LightSystemImpl>();
}

void LightSystemImpl::DeleteInstance()
{
    DeleteSingleton<LightSystemImpl>();
}

LightSystemImpl::~LightSystemImpl()
{
    Clear();
    ReleaseSingleton(this);
}

void LightSystemImpl::Clear()
{
    m_masterObject.Release();
    m_masterLight = nullptr;
    m_lights.RemoveAll();
}

bool LightSystemImpl::Initialize()
{
    // Placed lights are dropped as well, so their objects must go through AddLight again after a
    // new initialisation.
    Clear();
    m_masterObject = CreateMasterObject();
    if (m_masterObject)
    {
        // Makes a light only if the object's LIGHT is set; otherwise there is a master object
        // without a master light.
        AddLight(m_masterObject);
    }
    // The setting says how dark shadows are, the stored factor how much light remains: 0.3 becomes
    // 0.7, and a missing setting gives 1.
    defaultShadowFactor = shadowFactor = 1.0f - ConfiguredShadowFactor();
    UpdateLights();
    return true;
}

void LightSystemImpl::UpdateLights()
{
    if (m_masterObject)
    {
        UpdateLight(m_masterObject);
    }
    // Collected first: updating and removing while walking the map would break the walk.
    std::vector<std::uint32_t> ids;
    ids.reserve(m_lights.GetCount());
    for (const auto& entry : m_lights)
    {
        ids.push_back(entry.first);
    }
    // Without a manager no id can be resolved, so every placed light is dropped below.
    GameObjectManager* manager = SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER() : nullptr;
    for (std::uint32_t id : ids)
    {
        GameObjectPtr object = manager ? manager->ObjectOrNull(id) : nullptr;
        if (object)
        {
            UpdateLight(object);
        }
        else
        {
            m_lights.RemoveAt(id);
        }
    }
}

void LightSystemImpl::RemoveLight(std::uint32_t objectId)
{
    // The master light is held outside the map and is not touched.
    m_lights.RemoveAt(objectId);
}

// Reaches just the lights held now. AddLight attaches nothing itself, so a light made later needs
// another call for the node.
bool LightSystemImpl::AttachToNode(NiNode* node)
{
    if (!node)
    {
        return false;
    }
    if (m_masterLight)
    {
        m_masterLight->AttachAffectedNode(node);
    }
    for (const auto& entry : m_lights)
    {
        if (entry.second)
        {
            entry.second->AttachAffectedNode(node);
        }
    }
    return true;
}

// A light already dropped by RemoveLight or Clear is no longer found here, so detach the node
// first if it must lose that light.
bool LightSystemImpl::DetachFromNode(NiNode* node)
{
    if (!node)
    {
        return false;
    }
    if (m_masterLight)
    {
        m_masterLight->DetachAffectedNode(node);
    }
    for (const auto& entry : m_lights)
    {
        if (entry.second)
        {
            entry.second->DetachAffectedNode(node);
        }
    }
    return true;
}

bool LightSystemImpl::Load(XMLDocument& document, std::int32_t fileVersion)
{
    if (document.Enter("lights", true))
    {
        // Without a master object the element is entered and left unread, and the load still
        // counts as done.
        if (m_masterObject)
        {
            LoadGameObjectVariables(document, *m_masterObject, fileVersion);
            // The saved sun shows at once, not only at the next change of the light settings.
            UpdateLight(m_masterObject);
        }
        document.Leave();
        return true;
    }
    // This also forgets the placed lights, because Initialize starts with Clear.
    Initialize();
    return true;
}

bool LightSystemImpl::Save(XMLDocument& document) const
{
    if (!m_masterObject)
    {
        // Nothing to write is no failure. The element is then absent, and Load falls back to
        // Initialize.
        return true;
    }
    if (!document.Enter("lights"))
    {
        return false;
    }
    // The result is kept so that Leave runs after a failed write too and the document stays at the
    // right level.
    const bool saved = SaveGameObjectVariables(*m_masterObject, document);
    document.Leave();
    return saved;
}

NiLight* LightSystemImpl::GetMasterLight() const
{
    return m_masterLight.Get();
}

NiLight* LightSystemImpl::FindLight(std::uint32_t objectId) const
{
    NiPointer<NiLight> light;
    // The local counted pointer ends with the call; the map's own reference keeps the light alive.
    // The raw pointer is good only while the entry or another holder remains.
    return m_lights.GetAt(objectId, light) ? light.Get() : nullptr;
}
