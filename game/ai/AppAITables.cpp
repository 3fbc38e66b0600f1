// The AI parameter tables: facility types of the five facility folders and the diseases, read
// once at game start. Values are read only where the data object holds them with the expected
// type, so loading never adds parameters to the store; anything else reads as 0 or false.
#include "game/ai/AppAI.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/StringConvert.h"
#include "game/economy/EconomyHooks.h"

#include <utility>

namespace
{
// The offer keys ("offer" + need word) the registry knows, in need-code order, the first code
// of each key only (unnamed codes share the bare "offer" with code 0).
std::vector<std::pair<KeyId, std::int32_t>> KnownOfferKeys()
{
    std::vector<std::pair<KeyId, std::int32_t>> keys;
    const KeyRegistry* registry = KEYREGISTRY();
    for (std::int32_t code = 0; code < kNeedCodeCount; ++code)
    {
        KeyId key = 0;
        if (!registry->FindKeyId("offer" + NeedCodes::GetName(static_cast<NeedCode>(code)), key))
        {
            continue;
        }
        bool seen = false;
        for (const auto& entry : keys)
        {
            seen = seen || entry.first == key;
        }
        if (!seen)
        {
            keys.emplace_back(key, code);
        }
    }
    return keys;
}

// The folder's object names in store order. Listed first: the existence test of each name selects
// it in the store, which would restart a listing that went on meanwhile from the front.
std::vector<std::wstring> ObjectNames(const std::wstring& folder)
{
    DataImpl* store = DATA();
    // The count is read once, so the folder must not gain or lose objects until the names are
    // copied.
    const std::uint32_t count = store->GetObjectCount(folder);
    std::vector<std::wstring> names;
    names.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index)
    {
        names.push_back(store->GetObjectName(index, folder));
    }
    return names;
}

// The test and the getter come in as member pointers, so one template serves whole numbers, floats
// and flags. The type follows from the fallback, which must therefore match the getter's (0.0f for
// a float, not 0). The getter's pointer is dereferenced only after the test has agreed.
template <class T, class Has, class At> T ValueOr(GameObject* object, const char* name, T fallback, Has has, At at)
{
    return object && (object->*has)(name) ? *(object->*at)(name) : fallback;
}
} // namespace

// Enters the folder's objects into m_facilities under folder, backslash and name, so equal names
// in different folders stay apart. The flag goes into each entry of the folder. Loading a folder
// again replaces entries with the same key but removes none.
void AppAI::LoadFacilityTable(const wchar_t* folderName, bool visitorFlag)
{
    const std::wstring folder = folderName ? folderName : L"";
    const std::vector<std::wstring> names = ObjectNames(folder);
    if (names.empty())
    {
        return;
    }
    // Found once per folder: otherwise the key names would be built and searched in the registry
    // again for each object.
    const auto offerKeys = KnownOfferKeys();
    const std::string prefix = ToNarrow(folder) + "\\";
    // One reference moves from name to name, so the object pointer has to be fetched again after
    // each Set.
    DataObjectRef settings;
    for (const std::wstring& name : names)
    {
        if (!DataObjectExists(name, folder))
        {
            continue;
        }
        settings.Set(name, folder);
        const std::string key = prefix + ToNarrow(name);
        GameObject* object = settings.GetObject().Get();

        // A null object still gets an entry: its key is then known, with the name, zero values and
        // no warming, cooling or roofing. A name that failed the existence test gets none.
        FacilityEntry entry;
        entry.name = name;
        entry.maxFee = ValueOr(object, "maxfee", 0, &GameObject::HasLongByName, &GameObject::LongAtByName);
        entry.defaultFee = ValueOr(object, "defaultfee", 0, &GameObject::HasLongByName, &GameObject::LongAtByName);
        entry.price = ValueOr(object, "price", 0, &GameObject::HasLongByName, &GameObject::LongAtByName);
        entry.maintenance = ValueOr(object, "maintenance", 0, &GameObject::HasLongByName, &GameObject::LongAtByName);
        entry.attractiveness =
            ValueOr(object, "attractiveness", 0.0f, &GameObject::HasFloatByName, &GameObject::FloatAtByName);
        entry.warming = ValueOr(object, "warming", false, &GameObject::HasBoolByName, &GameObject::BoolAtByName);
        entry.cooling = ValueOr(object, "cooling", false, &GameObject::HasBoolByName, &GameObject::BoolAtByName);
        entry.roofing = ValueOr(object, "roofing", false, &GameObject::HasBoolByName, &GameObject::BoolAtByName);
        entry.visitor = visitorFlag;
        // A facility has one need, and the first match wins. The keys come in rising need code, so
        // an object with offers for 37 and 42 is entered with 37. Without a match the entry keeps
        // its initial need.
        for (const auto& [offerKey, code] : offerKeys)
        {
            if (object && object->HasFloat(offerKey))
            {
                entry.need = code;
                break;
            }
        }
        m_facilities[key] = std::move(entry);
    }
}

// Diseases are keyed by the bare object name, without the folder prefix the facilities have. One
// without a cure text is left out, so the lookups below treat it like an unknown disease.
void AppAI::LoadDiseaseTable()
{
    const std::wstring folder = L"disease";
    DataObjectRef settings;
    for (const std::wstring& name : ObjectNames(folder))
    {
        if (!DataObjectExists(name, folder))
        {
            continue;
        }
        settings.Set(name, folder);
        GameObject* object = settings.GetObject().Get();
        if (!object || !object->HasStringByName("diseasecure"))
        {
            continue;
        }
        DiseaseEntry entry;
        entry.cure = *object->StringAtByName("diseasecure");
        entry.scaleNeedRest =
            ValueOr(object, "scaleneedrest", 0.0f, &GameObject::HasFloatByName, &GameObject::FloatAtByName);
        entry.contagious = ValueOr(object, "contagious", false, &GameObject::HasBoolByName, &GameObject::BoolAtByName);
        m_diseases[ToNarrow(name)] = std::move(entry);
    }
}

// The one lookup behind the facility getters below. The pointer leads into m_facilities, so it
// must not be kept while the table is being loaded.
const AppAI::FacilityEntry* AppAI::FindFacility(const std::string& key) const
{
    const auto found = m_facilities.find(key);
    return found == m_facilities.end() ? nullptr : &found->second;
}

// Returns the object's name without its folder, although the key contains both. An unknown key
// gives the static empty string, so the reference stays valid after the call and a caller can test
// it with empty().
const std::wstring& AppAI::GetFacilityPath(const std::string& key) const
{
    static const std::wstring kEmpty;
    const FacilityEntry* entry = FindFacility(key);
    return entry ? entry->name : kEmpty;
}

// The result tells whether the key is known; for an unknown one out keeps what the caller put
// there. The getters down to GetFacilityNeed follow the same rule. A known facility without the
// value gives true and 0.
bool AppAI::GetMaxFee(const std::string& key, std::int32_t& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (entry)
    {
        out = entry->maxFee;
    }
    return entry != nullptr;
}

bool AppAI::GetDefaultFee(const std::string& key, std::int32_t& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (entry)
    {
        out = entry->defaultFee;
    }
    return entry != nullptr;
}

bool AppAI::GetPrice(const std::string& key, std::int32_t& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (entry)
    {
        out = entry->price;
    }
    return entry != nullptr;
}

bool AppAI::GetMaintenance(const std::string& key, std::int32_t& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (entry)
    {
        out = entry->maintenance;
    }
    return entry != nullptr;
}

bool AppAI::GetAttractiveness(const std::string& key, float& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (entry)
    {
        out = entry->attractiveness;
    }
    return entry != nullptr;
}

bool AppAI::GetFacilityNeed(const std::string& key, std::int32_t& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (entry)
    {
        out = entry->need;
    }
    return entry != nullptr;
}

// Copies the item's figures in a single lookup, for a caller that would otherwise need one per
// value. An unknown key leaves the whole record untouched.
bool AppAI::GetItemType(const std::string& key, EconomyItemType& out) const
{
    const FacilityEntry* entry = FindFacility(key);
    if (!entry)
    {
        return false;
    }
    // A pointer to the name inside the table entry, not a copy: the record must not outlive that
    // entry or be used after it is replaced.
    out.name = &entry->name;
    out.maxFee = entry->maxFee;
    out.price = entry->price;
    out.need = entry->need;
    out.attractiveness = entry->attractiveness;
    out.attached = entry->visitor;
    out.roofing = entry->roofing;
    out.warming = entry->warming;
    out.cooling = entry->cooling;
    return true;
}

// False for an unknown key as well as for a facility without the flag; the two cases cannot be
// told apart here.
bool AppAI::IsWarming(const std::string& key) const
{
    const FacilityEntry* entry = FindFacility(key);
    return entry && entry->warming;
}

bool AppAI::IsCooling(const std::string& key) const
{
    const FacilityEntry* entry = FindFacility(key);
    return entry && entry->cooling;
}

bool AppAI::IsRoofing(const std::string& key) const
{
    const FacilityEntry* entry = FindFacility(key);
    return entry && entry->roofing;
}

// Returns what LoadFacilityTable was given for the whole folder, not a value of the object itself.
bool AppAI::GetFacilityFlag(const std::string& key) const
{
    const FacilityEntry* entry = FindFacility(key);
    return entry && entry->visitor;
}

// Unlike the facility getters this resets out before the search, so an unknown disease leaves no
// old text behind. For that reason key and out must not be the same string: clearing one would
// empty the other.
bool AppAI::GetDiseaseCure(const std::string& key, std::string& out) const
{
    out.clear();
    const auto found = m_diseases.find(key);
    if (found == m_diseases.end())
    {
        return false;
    }
    out = found->second.cure;
    return true;
}

// A disease without the value also gives 0, so only the result tells it from an unknown one.
bool AppAI::GetDiseaseScaleNeedRest(const std::string& key, float& out) const
{
    out = 0.0f;
    const auto found = m_diseases.find(key);
    if (found == m_diseases.end())
    {
        return false;
    }
    out = found->second.scaleNeedRest;
    return true;
}

bool AppAI::IsDiseaseContagious(const std::string& key) const
{
    const auto found = m_diseases.find(key);
    return found != m_diseases.end() && found->second.contagious;
}
