/*
 * Reads typed settings through a reference and, on a miss, offers the default to the data store
 * and the object. Get asks the game object first and turns to the store only when the variable is
 * missing there. Both templates are defined here, so the instantiations at the end are what other
 * sources link against.
 */
#include "base/data/Config.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"

namespace Config
{
template <VariableMap M>
VariableValue<M> Get(const char* name, const DataObjectRef& ref, bool* found, const VariableValue<M>& fallback)
{
    bool flag = false;
    GameObject* object = ref.GetObject().Get();
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"configuration object \"#\" of folder \"#\" not found; \"#\" takes its default",
                       ref.GetObjectName(), ref.GetFolder(), name);
        if (found)
        {
            *found = false;
        }
        return fallback;
    }
    VariableValue<M>* value = object->GetVariableByName<M>(name, &flag);
    if (flag)
    {
        if (found)
        {
            *found = true;
        }
        return *value;
    }
    // The store refuses a name registered under another data type. That is only logged and the
    // object still gets its variable, so found can be true although the store did not change.
    flag = DATA()->AddParameter<M>(fallback, name, ref.GetObjectName(), ref.GetFolder());
    if (!flag)
    {
        LogDebugFormat(LOGSOURCE(), L"Failed to create config file \"#\"!", ref.GetObjectName());
    }
    // Only a variable made here takes the default: on a miss the slot is the shared fallback.
    VariableValue<M>* slot = object->AddVariable<M>(name, &flag);
    if (flag)
    {
        *slot = fallback;
    }
    if (found)
    {
        *found = flag;
    }
    return fallback;
}

template <VariableMap M> bool Has(const char* name, const DataObjectRef& ref)
{
    // The object is tested first, so a reference without one answers false instead of being
    // dereferenced.
    return ref.GetObject() && ref.GetObject()->HasVariableByName<M>(name);
}

#define MENAGERIE_CONFIG_GET(word, type)                                                                               \
    template type Get<VariableMap::word>(const char*, const DataObjectRef&, bool*, const type&);
// A getter in the header whose map is missing from this list compiles but fails to link.
MENAGERIE_CONFIG_GET(Long, std::int32_t)
MENAGERIE_CONFIG_GET(Short, std::int16_t)
MENAGERIE_CONFIG_GET(Char, std::int8_t)
MENAGERIE_CONFIG_GET(ULong, std::uint32_t)
MENAGERIE_CONFIG_GET(UShort, std::uint16_t)
MENAGERIE_CONFIG_GET(UChar, std::uint8_t)
MENAGERIE_CONFIG_GET(Float, float)
MENAGERIE_CONFIG_GET(Double, double)
MENAGERIE_CONFIG_GET(Bool, bool)
MENAGERIE_CONFIG_GET(String, std::string)
MENAGERIE_CONFIG_GET(Vec3, Vec3f)
MENAGERIE_CONFIG_GET(Color3, Color3f)
MENAGERIE_CONFIG_GET(Color4, Color4f)
#undef MENAGERIE_CONFIG_GET

#define MENAGERIE_CONFIG_HAS(word, type) template bool Has<VariableMap::word>(const char*, const DataObjectRef&);
MENAGERIE_VARIABLE_MAPS(MENAGERIE_CONFIG_HAS)
#undef MENAGERIE_CONFIG_HAS
} // namespace Config
