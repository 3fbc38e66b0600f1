/*
 * Holds the master light's game object and derives the shadow factors from the settings.
 * Initialize can be repeated, since it first clears the old object.
 */
#include "base/graphic/LightSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"

LightSystemImpl* LIGHTSYSTEM()
{
    return AccessSingleton<LightSystemImpl>();
}

LightSystemImpl::~LightSystemImpl()
{
    Clear();
    ReleaseSingleton(this);
}

void LightSystemImpl::Clear()
{
    m_masterObject.Release();
}

bool LightSystemImpl::Initialize()
{
    Clear();
    float configured = 0.0f;
    // Without the data store the master object stays empty and both factors become 1.
    if (SingletonExists<DataImpl>())
    {
        if (DataObjectExists(L"master", L"light"))
        {
            m_masterObject = new GameObject(L"master", L"light");
        }
        DataObjectRef settings(L"graphicsettings", L".");
        if (settings && Config::HasFloat("defaultshadowfactor", settings))
        {
            configured = Config::GetFloat("defaultshadowfactor", settings, nullptr, 0.0f);
        }
    }
    // The setting is a darkness, the factor its complement: 0.3 configured gives 0.7 in both
    // fields.
    defaultShadowFactor = shadowFactor = 1.0f - configured;
    return true;
}
