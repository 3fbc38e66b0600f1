/*
 * Creates and ends the service with its one game document, and writes single quests into files of
 * their own. The public SaveToFile for a quest packs by the compress option, while the editor's
 * level save passes its own choice; both end in WriteQuestFile. That method uses a local document,
 * so the shared game document is untouched.
 */
#include "game/services/LoadSaveImpl.h"

#include "base/quest/Quest.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

LoadSaveImpl* LOADSAVE()
{
    return AccessSingleton<LoadSaveImpl>();
}

LoadSaveImpl::LoadSaveImpl() : m_document(std::make_unique<XMLDocument>()) {}

LoadSaveImpl::~LoadSaveImpl()
{
    // The listener calls this object: it must not outlive it.
    Shutdown();
    ReleaseSingleton(this);
}

bool LoadSaveImpl::SaveToFile(const std::wstring& path, const QuestHandle& quest, const std::string& location,
                              bool definition)
{
    return WriteQuestFile(path, quest, location, definition, compress);
}

bool LoadSaveImpl::WriteQuestFile(const std::wstring& path, const QuestHandle& quest, const std::string& location,
                                  bool definition, bool packed)
{
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Save quests to file '#'.", path);
    if (!quest)
    {
        return false;
    }
    XMLDocument document;
    document.SetCompress(packed);
    if (!document.Open(path, XMLDocument::kStream))
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Cannot write file '#'.", path);
        return false;
    }
    document.Enter("quest");
    // Set before the write, and kept on the quest even when the file fails.
    quest->assignedLocation = location;
    const bool saved = quest->Save(&document, definition);
    document.Leave();
    if (!saved)
    {
        document.Abandon();
        return false;
    }
    return document.Close();
}
