// The game document: the running game written into a saved game or a location file, and the
// level's quest file that the editor writes beside a location.
#include "game/services/LoadSaveImpl.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/UserManager.h"

#include <string>

namespace
{
// The quest kind of a level's own (primary) quest.
constexpr std::int32_t kQuestKindPrimary = 13;

bool SaveObjects(XMLDocument& document)
{
    if (!document.Enter("objects"))
    {
        return false;
    }
    bool ok = true;
    std::int32_t count = 0;
    std::string name;
    std::string folder;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (!object)
        {
            continue;
        }
        ok = document.Enter(std::to_string(count));
        if (ok)
        {
            ToNarrow(name, object->GetName());
            ToNarrow(folder, object->GetFolder());
            ok = document.SetULong("id", id) && document.SetString("name", name) &&
                 document.SetString("folder", folder) && SaveGameObjectVariables(*object, document);
            document.Leave();
        }
        if (!ok)
        {
            break;
        }
        ++count;
    }
    ok = ok && document.SetLong("size", count);
    document.Leave();
    return ok;
}
} // namespace

bool LoadSaveImpl::Save(XMLDocument& document)
{
    const bool header = document.SetString("game", "qm1") && document.SetLong("version", kFileVersion) &&
                        document.SetWString("levelname", m_fileName) &&
                        document.SetULong("timercount", EVENTSYSTEM()->GetTicks());
    if (!header || !SaveObjects(document))
    {
        return false;
    }
    // The bank's block is not required to rebuild the park: its result does not fail the save.
    ECOSIM()->Save(document);
    return true;
}

bool LoadSaveImpl::SaveToFile(const std::wstring& fileName, const std::wstring& folder, bool withQuests,
                              const std::wstring& questFolder)
{
    std::wstring title;
    GetFileTitle(title, fileName, true);
    if (title.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: no file name to save to ('#')", fileName);
        return false;
    }
    const std::wstring path = JoinPath(folder, fileName);
    m_fileName = fileName;
    m_folder = folder;

    XMLDocument document;
    document.SetCompress(fileName.find(L".sav") != std::wstring::npos && compress);
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Open file '#'", path);
    if (!document.Open(path, XMLDocument::kStream))
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Open file '#' failed!", path);
        return false;
    }
    if (!Save(document))
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Save to file '#' failed!", path);
        // Every way Save fails is a write the stream refused; the stream then drops its text
        // when the document closes, and the old file stays as it was.
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Close file '#'.", path);
    if (!document.Close())
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Close file '#' failed!", path);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Save to file '#' succeed.", path);

    if (!IsEditorState(GetApplication()))
    {
        return true;
    }
    QUESTSYSTEM()->SetLocationName(ToNarrow(title));
    return !withQuests || SaveLevelQuest(fileName, folder, questFolder);
}

bool LoadSaveImpl::SaveLevelQuest(const std::wstring& fileName, const std::wstring& folder,
                                  const std::wstring& questFolder)
{
    std::wstring title;
    GetFileTitle(title, fileName, true);
    QuestHandle primary;
    QuestSystem* quests = QUESTSYSTEM();
    for (std::int32_t id : USERMANAGER()->GetQuestIds())
    {
        QuestHandle quest;
        if (quests->FindQuest(id, quest) && quest->visible && quest->kind == kQuestKindPrimary)
        {
            primary = quest;
            break;
        }
    }
    if (!primary)
    {
        // A location without a primary quest keeps whatever quest file it had.
        return true;
    }
    const std::wstring path = JoinPath(questFolder.empty() ? folder : questFolder, title + L".qst");
    return SaveToFile(path, primary, ToNarrow(title), true);
}
