#pragma once
// The world of the plant and decay controllers' tests: the environment fixture's 800 x 800 terrain
// and cell partition, the game's object creation (types in "init/test" with the game's variable
// schema), the plant reason indications, and a game day of 500 AI ticks.
#include "EnvironmentFixture.h"
#include "PutVariable.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataStart.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

#include <memory>
#include <string>

class PerishablesFixture : public EnvironmentFixture
{
protected:
    void SetUp() override
    {
        EnvironmentFixture::SetUp();
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        AddAppGameObjectHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        WriteData("datatypes.ini",
                  "controller = string_vector\ninterval = long\nmultiplicator = long\nplant = bool\nblossom = bool\n"
                  "fruit = bool\ndecayspeed = float\nmaxdecay = float\ndurationgestation = long\n"
                  "successorlist = string_vector\nemittertarget = string_vector\nemitterfolder = string_vector\n"
                  "emitterstate = string_vector\nemitterpermanent = bool\nemittercount = ulong\nemittermax = ulong\n"
                  "emitterglobalmin = ulong\nemitterglobalmax = ulong\nchanceemission = float\n"
                  "emitteroffset = vec3float\nneedwater = float\nneeddung = float\nshit = bool\nsoluble = bool\n"
                  "maxwaterdepth = float\nsize = vec3float\nparentnodename = string\n");
        WriteTypes();
        StartStore();
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        for (const wchar_t* reason : {L"softground", L"hardground", L"lowtemperature", L"hightemperature",
                                      L"lowirrigation", L"lowwaterdepth", L"highwaterdepth"})
        {
            GRAPHICSYSTEM()->indications->AddIndicationEntry(reason, true);
        }
    }
    void TearDown() override
    {
        GRAPHICSYSTEM()->indications.reset();
        EnvironmentFixture::TearDown();
    }
    // The test's own types, written before the store starts.
    virtual void WriteTypes() {}

    // The environment fixture's subject, placed again: the game's schema made its place variables
    // first, and the Add... family leaves them at their defaults.
    GameObjectPtr Placed(const char* flag, float x = 450.0f, float y = 450.0f)
    {
        GameObjectPtr subject = Subject(flag, x, y);
        testvars::Put<VariableMap::Vec3>(*subject, "translation", Vec3f(x, y, 0.0f));
        testvars::Put<VariableMap::Vec3>(*subject, "dimension", Vec3f(10.0f, 10.0f, 40.0f));
        testvars::Put<VariableMap::Int>(*subject, "cell", CELLPARTITIONSYSTEM()->GetCellIndex(x, y));
        return subject;
    }

    static GameObjectPtr Create(const wchar_t* name, float x = 450.0f, float y = 450.0f,
                                const wchar_t* folder = L"test")
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(x, y, 0.0f), 0.0f, true, 0, 0, 0);
        return object;
    }
    static bool IsLive(const GameObjectPtr& object)
    {
        return object && GAMEOBJECTMANAGER()->ObjectOrNull(object->GetId()) == object;
    }
};
