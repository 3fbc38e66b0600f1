#pragma once
// The data store: every ini file below the data folders is a data object named by its folder
// (relative to its data folder, backslashes, "." for the data folder itself) and its file title.
// The start catalogues the files and reads "datatypes.ini" (parameter name -> data type name);
// an object's file is read on first use, with the parameters of the one object its "import" key
// names. Everything that enters the store is lower-cased (A-Z only). Each data object can become
// one game object that carries its parameters as typed variables; game objects made elsewhere
// take the parameters of the data object with their name and folder when they are built.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableMaps.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class GameObject;
class IniFile;
struct ParsedParameters;

// The name of the data store's default folder, the data folder itself: ".".
const std::wstring& DefaultFolderName();
// The parameter-type file's name (without extension) and the extension of every data file.
inline constexpr const wchar_t* DataTypesName = L"datatypes";
inline constexpr const wchar_t* IniExtension = L".ini";

// One catalogued data object and, once asked for, its game object.
class DataObjectEntry
{
public:
    std::wstring name;
    std::wstring folder;
    GameObjectPtr object;

    // Replaces the held game object by a new one made from the current parameters.
    bool CreateObject();
};

class DataImpl
{
public:
    using ValueList = std::vector<std::string>;
    using ParameterMap = std::map<std::string, ValueList>;
    // Folder and name of a data object, both lower case.
    using ObjectKey = std::pair<std::wstring, std::wstring>;

    DataImpl();
    virtual ~DataImpl();

    DataImpl(const DataImpl&) = delete;
    DataImpl& operator=(const DataImpl&) = delete;

    // The application appends its data folders to both lists before Init, in priority order.
    void AddObjectFolder(const std::wstring& folder) { m_objectFolders.push_back(folder); }
    void AddTypeFolder(const std::wstring& folder) { m_typeFolders.push_back(folder); }
    const std::vector<std::wstring>& GetObjectFolders() const { return m_objectFolders; }
    const std::vector<std::wstring>& GetTypeFolders() const { return m_typeFolders; }
    // Relative data folders lie below this folder: the executable's unless tests or tools say.
    void SetProgramFolder(const std::wstring& folder) { m_programFolder = folder; }
    const std::wstring& GetProgramFolder() const { return m_programFolder; }

    // Reads every "datatypes.ini" and catalogues the object files; false when a present type file
    // cannot be read.
    bool Init();
    bool LoadDataTypes(const std::wstring& typeFolder);
    void ScanObjectFiles(const std::wstring& objectFolder);

    // Loads the object's parameters unless they are loaded, and puts the parameter position on
    // the first; false when no data folder holds the file (an empty entry stays behind).
    bool SelectObjectParameters(const std::wstring& folder, const std::wstring& name);
    // The parameter at the position, then moves on; false at the end.
    bool NextParameter(std::string& name, const ValueList*& values);
    // The parameters of the object last selected; null when none is.
    const ParameterMap* GetSelectedParameters() const { return m_currentEntry; }
    // Reads the file again and replaces the data object's game object.
    bool LoadObjectFile(const std::wstring& name, const std::wstring& folder);

    // Queries. Names compare exactly here: callers pass lower-case names.
    bool SelectObject(const std::wstring& folder, const std::wstring& name);
    void GetFolderNames(std::set<std::wstring>& out) const;
    std::uint32_t GetObjectCount(const std::wstring& folder);
    std::wstring GetObjectName(std::uint32_t index, const std::wstring& folder);
    std::string GetParameterType(const std::string& parameter);
    bool HasParameterType(const std::string& parameter) const { return m_types.count(parameter) != 0; }
    bool RegisterParameterType(const std::string& type, const std::string& parameter);
    // The data object's game object, made on the first request (names are lower-cased here).
    bool GetObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder);
    std::int64_t GetNewestFileTime() const { return m_newestFileTime; }
    // Writes the object's parameters to base\folder\name.ini. The new text is complete on disk
    // before the old file becomes name.ini.bak, so a failed save leaves the file and its backup.
    bool SaveObjectFile(const std::wstring& name, const std::wstring& base, const std::wstring& folder);

    // Turns the object's parameters into typed variables of the game object.
    bool ReadObjectParameters(const std::wstring& name, GameObject& object, const std::wstring& folder);
    // The object's parameters converted to typed values: made on the first request and kept until
    // the object's parameters are read again or set, or a parameter type changes; null when no
    // data folder holds the object's file. The pointer lasts until then.
    const ParsedParameters* ParseObjectParameters(const std::wstring& name, const std::wstring& folder);

    // The typed entry of parameters (configuration getters, the property editor's save): checks
    // the value's data type name (VariableTypeName) against the parameter's, registers an
    // unregistered parameter under it, and replaces the parameter's texts in the object's entry by
    // the value's text (ToText): one text for a single value, one per element for a list map, so
    // an empty list leaves an existing parameter without texts and creates no absent one. The
    // entry is the one the store reads and saves (folder and name lower-cased), loaded from its
    // file first so that saving it keeps the file's other parameters. False, with every table
    // unchanged, when the parameter is registered under another data type. Writes no file.
    template <VariableMap M>
    bool AddParameter(const VariableValue<M>& value, const std::string& parameter, const std::wstring& objectName,
                      const std::wstring& folder);
    // Registers the parameter under the data type name of M; false (logged) when it exists.
    template <VariableMap M> bool RegisterParameter(const std::string& parameter);

    // The full path of a file below a data folder (relative folders below the program folder).
    std::wstring MakeDataPath(const std::wstring& base, const std::wstring& relative) const;

private:
    bool ReadOwnParameters(const ObjectKey& key, ParameterMap& into, std::string& importValue);
    void TakeParameters(IniFile& ini, const ObjectKey& key, ParameterMap& into, std::string& importValue);
    void ResolveImport(const ObjectKey& key, const std::string& importValue, ParameterMap& into);
    const ParameterMap& ImportSource(const ObjectKey& key);
    bool LoadEntry(const ObjectKey& key);
    void ScanFolder(const std::wstring& base, const std::wstring& relative);
    DataObjectEntry* FindEntry(const std::wstring& folder, const std::wstring& name);
    // The second half of AddParameter: the entry's parameter, its texts emptied (null when it is
    // absent and createWhenAbsent is false); the type check is done.
    ValueList* PrepareParameterTexts(const std::string& parameter, const std::wstring& objectName,
                                     const std::wstring& folder, bool createWhenAbsent);
    bool AcceptParameterType(const std::string& type, const std::string& parameter);
    // Drops the converted copies that no longer match the texts and types.
    void DropParsed(const ObjectKey& key);
    void DropAllParsed();

    std::wstring m_programFolder;
    std::vector<std::wstring> m_objectFolders;
    std::vector<std::wstring> m_typeFolders;
    std::map<std::string, std::string> m_types;
    std::map<std::wstring, std::set<std::wstring>> m_folders;
    std::map<std::wstring, std::vector<DataObjectEntry>> m_catalogue;
    // Parameters of the objects loaded so far, imports resolved. Keyed by the pair, so folder
    // "animal" with "slion" and folder "animals" with "lion" stay apart.
    std::map<ObjectKey, ParameterMap> m_contents;
    // The file's own parameters of every object read as an import source: an import takes only
    // these, whichever of the two objects was used first.
    std::map<ObjectKey, ParameterMap> m_importSources;
    // The first data folder in which the scan saw each object's file, so loading opens it at once.
    std::map<ObjectKey, std::wstring> m_scannedFiles;
    // The converted parameters of each object made so far (ParseObjectParameters).
    std::map<ObjectKey, std::unique_ptr<ParsedParameters>> m_parsed;
    std::int64_t m_newestFileTime = -1;

    // Positions the queries leave behind.
    ParameterMap* m_currentEntry = nullptr;
    ParameterMap::const_iterator m_currentParameter;
    std::map<std::wstring, std::set<std::wstring>>::iterator m_currentFolder;
    std::set<std::wstring>::iterator m_currentObject;
    bool m_folderSelected = false;
    std::uint32_t m_currentObjectIndex = 0;
};

DataImpl* DATA();

// What game objects ask of the store whose parameters they take (the newest store made; see
// AddDataStoreHooks): its parameters for an object being built (true without a store), and
// whether a key is one of its typed parameters.
bool ReadStoreParameters(GameObject& object, bool loadFile);
bool IsStoreParameter(const char* keyName);
