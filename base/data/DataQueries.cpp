// The data store's queries and the saving of one data object.
#include "base/data/DataImpl.h"

#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/SafeFileWriter.h"

#include <cstdint>

// Moves the listing position shared with GetObjectCount and GetObjectName to one object. Without
// the folder, m_currentObject keeps its old value, so m_folderSelected must be tested before the
// position is used.
bool DataImpl::SelectObject(const std::wstring& folder, const std::wstring& name)
{
    m_currentFolder = m_folders.find(folder);
    m_folderSelected = m_currentFolder != m_folders.end();
    if (!m_folderSelected)
    {
        return false;
    }
    m_currentObject = m_currentFolder->second.find(name);
    // Its index is unknown: the next listing starts from the front.
    m_currentObjectIndex = UINT32_MAX;
    // A missing name leaves the folder selected with the position at its end; GetObjectName checks
    // for that.
    return m_currentObject != m_currentFolder->second.end();
}

void DataImpl::GetFolderNames(std::set<std::wstring>& out) const
{
    for (const auto& entry : m_folders)
    {
        out.insert(entry.first);
    }
}

// Counts a folder's objects and sets the position to the front only when the folder changes, so
// asking for the count in the middle of a listing does not lose the place.
std::uint32_t DataImpl::GetObjectCount(const std::wstring& folder)
{
    auto found = m_folders.find(folder);
    if (found == m_folders.end())
    {
        m_folderSelected = false;
        return 0;
    }
    if (!m_folderSelected || m_currentFolder != found)
    {
        m_currentFolder = found;
        m_currentObject = found->second.begin();
        m_currentObjectIndex = 0;
        m_folderSelected = true;
    }
    return static_cast<std::uint32_t>(found->second.size());
}

// Returns names in the set's sorted order. After index 4, index 5 costs one step, while index 2
// starts again at the front and takes two.
std::wstring DataImpl::GetObjectName(std::uint32_t index, const std::wstring& folder)
{
    auto found = m_folders.find(folder);
    if (found == m_folders.end())
    {
        LogDebugFormat(LOGSOURCE(), L"Folder \"#\" does not exist.", folder);
        m_folderSelected = false;
        return std::wstring();
    }
    std::set<std::wstring>& names = found->second;
    // An empty folder has size 0, so this refuses every index there and the walk below cannot run
    // past the end.
    if (index >= names.size())
    {
        LogErrorFormat(LOGSOURCE(), false, L"Index ist außerhalb des Bereichs!");
        return std::wstring();
    }
    // Callers list a folder index by index: walking on from the last position keeps that linear.
    if (!m_folderSelected || m_currentFolder != found || m_currentObject == names.end() || m_currentObjectIndex > index)
    {
        m_currentFolder = found;
        m_currentObject = names.begin();
        m_currentObjectIndex = 0;
        m_folderSelected = true;
    }
    while (m_currentObjectIndex < index)
    {
        ++m_currentObject;
        ++m_currentObjectIndex;
    }
    return *m_currentObject;
}

std::string DataImpl::GetParameterType(const std::string& parameter)
{
    auto found = m_types.find(parameter);
    return found != m_types.end() ? found->second : std::string();
}

// The first registration of a parameter wins: a duplicate changes nothing and keeps the parsed
// data, while a new type is entered before that data is dropped.
bool DataImpl::RegisterParameterType(const std::string& type, const std::string& parameter)
{
    if (m_types.count(parameter) != 0)
    {
        LogDebugFormat(LOGSOURCE(), L"parameter \"#\" already exists.", parameter);
        return false;
    }
    m_types.emplace(parameter, type);
    DropAllParsed();
    return true;
}

// Creates the game object on the first request and keeps it in the entry, so later requests share
// it. On false, out is left as it was, so a caller that reuses a pointer must clear it first.
bool DataImpl::GetObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
{
    DataObjectEntry* entry = FindEntry(LowerCase(folder), LowerCase(name));
    if (!entry)
    {
        return false;
    }
    if (!entry->object)
    {
        entry->CreateObject();
    }
    out = entry->object;
    return true;
}

bool DataImpl::SaveObjectFile(const std::wstring& name, const std::wstring& base, const std::wstring& folder)
{
    const std::wstring path = MakeDataPath(base, folder + L"\\" + name + L".ini");
    const std::wstring backup = path + L".bak";
    // Success makes m_currentEntry the object's parameters, which the loop below writes. Checking
    // before the writer exists means that an object without data never touches the file.
    if (!SelectObjectParameters(folder, name))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Datei \"#\" kann nicht gespeichert werden, da keine Daten existieren",
                       path);
        return false;
    }
    std::string text;
    for (const auto& [parameter, values] : *m_currentEntry)
    {
        text += parameter;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Values 1, 0, 0 of a parameter p give the line "p = 1,0,0"; a parameter without
            // values is written as its bare name.
            text += i == 0 ? " = " : ",";
            text += values[i];
        }
        text += "\r\n";
    }

    // The old file becomes the backup by a link (or a copy) while it stays in place, and the new
    // text, already on disk, replaces it in one rename: a whole file is there at every instant.
    win32::SafeFileWriter writer(path);
    writer.KeepBackup(backup);
    // The chain stops at the first failure, so Commit runs only after the whole text has been
    // written.
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit())
    {
        LogErrorFormat(LOGSOURCE(), false, L"Datei \"#\" kann nicht zum Schreiben geöffnet werden", path);
        LogConsoleFormat(LOGSOURCE(), L"Data file \"#\" not saved: #", path, writer.GetFailure());
        return false;
    }
    return true;
}
