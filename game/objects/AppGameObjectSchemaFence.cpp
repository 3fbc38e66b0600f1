// Step 5 of the variable schema: a fence type's parts ordered from the shortest to the longest,
// with the step size of each, so the fence tools can fill a length with the fewest parts.
#include "game/objects/AppGameObjectSchema.h"

#include "base/GameObject/GameObjectLog.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <algorithm>
#include <utility>

namespace appschema
{
namespace
{
// The fence definitions whose own part list is being read on this thread. Reading a part builds
// its data object, which runs the schema again; a part list that names its own definition, or
// two that name each other, would otherwise build objects without end.
thread_local std::vector<std::wstring> g_partsInProgress;

class PartsInProgress
{
public:
    explicit PartsInProgress(std::wstring name) { g_partsInProgress.push_back(std::move(name)); }
    ~PartsInProgress() { g_partsInProgress.pop_back(); }
    PartsInProgress(const PartsInProgress&) = delete;
    PartsInProgress& operator=(const PartsInProgress&) = delete;

    static bool Contains(const std::wstring& name)
    {
        return std::find(g_partsInProgress.begin(), g_partsInProgress.end(), name) != g_partsInProgress.end();
    }
};
} // namespace

void RegisterFenceParts(Registrar& r)
{
    std::vector<float>* steps = r.FloatList(FENCESTEPSIZELIST);
    GameObject& object = r.object;
    const std::wstring folder = L"fence";
    const KeyId sizeKey = KEYREGISTRY()->GetKeyId("size");
    std::vector<std::pair<float, std::string>> kept;
    // Names compare as the data store compares them: lower-cased. An object outside the fence
    // folder enters a name no definition file can have.
    const PartsInProgress guard(LowerCase(object.GetFolder()) == folder ? LowerCase(object.GetName()) : L"<>");
    std::vector<std::string>& parts = *object.StringListAt(FENCEPARTLIST);
    for (const std::string& part : parts)
    {
        const std::wstring partName = LowerCase(ToWide(part));
        if (PartsInProgress::Contains(partName))
        {
            LogConsoleWStringString(LOGSOURCE(), L"Fence part list loops back to #/#", folder, part);
            continue;
        }
        const DataObjectRef definition(partName, folder);
        if (!definition)
        {
            LogConsoleWStringString(LOGSOURCE(), L"Fence does not exist #/#", folder, part);
            continue;
        }
        const auto* size = definition->Maps().Vec3Map.Find(sizeKey);
        if (!size)
        {
            LogConsoleWStringString(LOGSOURCE(), L"Fence has no size specified #/#", folder, part);
            continue;
        }
        // Also refuses a size that is not a number.
        if (!(size->value.x > 0.0f))
        {
            LogConsoleVec3WStringString(LOGSOURCE(), L"Invalid dimension specified: #,#,# (at #/#", size->value, folder,
                                        part);
            continue;
        }
        kept.emplace_back(size->value.x, part);
    }
    // Parts of equal length keep their listed order.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    parts.clear();
    for (auto& [length, part] : kept)
    {
        parts.push_back(std::move(part));
        if (steps)
        {
            steps->push_back(length);
        }
    }
}
} // namespace appschema
