#include "game/economy/Kontor.h"

#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"

std::int32_t Kontor::GetItemPrice(const std::wstring& objectName, const std::wstring& folder)
{
    DataObjectRef ref;
    if (!SingletonExists<DataImpl>() || !DataObjectExists(objectName, folder) || !ref.Set(objectName, folder) ||
        !Config::Has<VariableMap::Long>("price", ref))
    {
        return 0;
    }
    return Config::GetLong("price", ref, nullptr, 0);
}
