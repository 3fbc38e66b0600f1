#pragma once
// Loading and saving of games and locations: owns the one game document through which every
// location (".loc") and saved game (".sav", the autosave) is read and written, rebuilds the
// running game from a document and writes it into one, writes a quest of a location into a quest
// file of its own, and keeps the autosave timer.
#include <cstdint>
#include <memory>
#include <string>

class QuestHandle;
class XMLDocument;
struct EventData;

class LoadSaveImpl
{
public:
    LoadSaveImpl();
    virtual ~LoadSaveImpl();
    LoadSaveImpl(const LoadSaveImpl&) = delete;
    LoadSaveImpl& operator=(const LoadSaveImpl&) = delete;

    // Assigns the quest to the location and writes it, streamed, into the element "quest" of the
    // file (as a definition, or with its run-time state). The old file is replaced only by a
    // complete write.
    bool SaveToFile(const std::wstring& path, const QuestHandle& quest, const std::string& location, bool definition);

    // Whether saved games are written packed ("COMP"); the start option "nocompression" clears it.
    bool compress = true;

    // ---- the game document (LoadSaveLoad.cpp, LoadSaveGameFile.cpp) ----
    // The version written into every game document.
    static constexpr std::int32_t kFileVersion = 69;
    // The identifier written into every game document, and the older ones still read.
    static constexpr const char* kGameIdentifier = "qm1";

    // Rebuilds the running game from a document open for reading (cursor at the root).
    // extension: the file's lower-case extension without its point ("loc", "sav", "dvk", "rec").
    // Nothing of the running game changes unless the identifier, the version, the level name, the
    // terrain block and every object entry's id, name and folder are there (a message box and an
    // error line say what is missing); after that the objects are re-created under their ids
    // (types the data store lacks are skipped) and the blocks are read, whose failures are logged
    // and do not stop the load.
    bool Load(XMLDocument& document, const std::wstring& extension);
    // The running game into a document open for writing (cursor at the root): the game tag, the
    // version, the level name, the event clock, the master camera, the terrain, the objects
    // ("objects": one node per object by id order, then "size" and "geneamount") and the blocks of
    // the weather, the economy, the level settings, the message log and the lights. False at the
    // first part that could not be written.
    bool Save(XMLDocument& document);

    // ---- location and save files (LoadSaveLocation.cpp, LoadSaveGameFile.cpp) ----
    // Loads folder + "\" + file name (lower-cased) into the running game. The file is opened and
    // its identifier and version checked before the running game is reset: a file that is missing
    // or no game document leaves the game as it was. True when the document was applied.
    bool LoadLocation(const std::wstring& folder, const std::wstring& fileName);
    // Writes the running game to folder + "\" + file name, streamed through a temporary file
    // that replaces the old one only when the document closed whole: a failed save drops the
    // temporary and leaves the old file as it was. Saved games (".sav" in the name) are packed
    // unless "nocompression", locations never. Outside the level editor with withQuests set the
    // user's location quests go into the same file ("quests"); in the editor ("editor") the
    // user's first visible primary quest goes into "<quest folder>\<file title>.qst" (the quest
    // folder empty: the file's folder). False (console line) for an empty file title, a file
    // that cannot be opened, a write or a close that failed.
    bool SaveToFile(const std::wstring& fileName, const std::wstring& folder, bool withQuests,
                    const std::wstring& questFolder = {});
    // The current file name without its extension (everything from the last '.').
    std::wstring GetLevelName() const;

    // ---- the autosave (LoadSaveAutoSave.cpp) ----
    // Stores the autosave's file name, folder and period and replaces the timer listener
    // "LoadSaveImpl::UpdateTimed": none when disabled, else one that counts the elapsed ticks and
    // saves when the period (AutoSaveTicks) has passed.
    void SetAutoSave(const std::wstring& fileName, bool enabled, std::uint32_t minutes, const std::wstring& folder);
    // The listener: counts its interval; when the period has passed and the state hosts a
    // location, saves the running game through the application's save command under the stored
    // file name (the front end's save name is put back afterwards). Never consumes the tick.
    bool UpdateTimed(const EventData& event);
    // Adds ticks to the autosave's clock; true (the clock starts again) when the period passed.
    bool AdvanceAutoSaveClock(std::uint64_t ticks);
    // Removes the autosave listener and closes the document (the game's shutdown; the destructor).
    void Shutdown();

    // The autosave period in ticks: minutes x 60 / tick length, in 64 bits; at least one tick for
    // a period above 0. A tick length that is not positive counts as the event system's 0.02 s.
    static std::uint64_t AutoSaveTicks(std::uint32_t minutes, float tickLength);
    // The listener's interval: the period, or one minute of ticks when the period is longer
    // (the listener's interval is 16-bit; the period is counted in 64 bits).
    static std::uint16_t AutoSaveListenerTicks(std::uint64_t periodTicks, float tickLength);

    const std::wstring& GetFileName() const { return m_fileName; }
    // The level name the next Save writes (tools that write a level without a file of their own).
    void SetFileName(const std::wstring& name) { m_fileName = name; }
    const std::wstring& GetFolder() const { return m_folder; }
    const std::wstring& GetAutoSaveFileName() const { return m_autoSaveFileName; }
    const std::wstring& GetAutoSaveFolder() const { return m_autoSaveFolder; }
    std::uint32_t GetAutoSaveMinutes() const { return m_autoSaveMinutes; }
    bool IsAutoSaveEnabled() const { return m_autoSaveEnabled; }
    std::uint64_t GetAutoSavePeriodTicks() const { return m_autoSavePeriodTicks; }
    // Whether the file loaded last is a location (".loc"); the name rebuild of Load follows it.
    bool IsLocation() const { return m_isLocation; }
    void SetIsLocation(bool location) { m_isLocation = location; }
    // The one document (closed between files).
    XMLDocument* GetDocument() const { return m_document.get(); }

private:
    // Load, with beforeChange (when given) run once every check has passed, just before the
    // running game is changed.
    bool LoadDocument(XMLDocument& document, const std::wstring& extension, void (*beforeChange)());
    bool SaveLevelQuest(const std::wstring& fileName, const std::wstring& folder, const std::wstring& questFolder,
                        bool packed);
    bool WriteQuestFile(const std::wstring& path, const QuestHandle& quest, const std::string& location,
                        bool definition, bool packed);
    // The message box and error line of a document that cannot be loaded.
    void ReportLoadFailure(const std::wstring& suffix) const;

    std::unique_ptr<XMLDocument> m_document;
    std::wstring m_fileName;
    std::wstring m_folder;
    std::wstring m_autoSaveFileName;
    std::wstring m_autoSaveFolder;
    std::uint32_t m_autoSaveMinutes = 0;
    bool m_autoSaveEnabled = false;
    bool m_isLocation = false;
    std::uint64_t m_autoSavePeriodTicks = 0;
    std::uint64_t m_autoSaveStepTicks = 0;
    std::uint64_t m_autoSaveElapsedTicks = 0;
};

LoadSaveImpl* LOADSAVE();

// The current user's level-editor folder: the user's folder + "\leveleditor\level"; empty
// without a user folder.
std::wstring GetUserLevelFolder();

// The characters after the last '.' of the path when that '.' lies after the last backslash;
// empty otherwise (also for a path that ends with a backslash).
std::wstring GetFileExtensionNoDot(const std::wstring& path);

// The listener's name in the event system.
inline constexpr const char* kAutoSaveListenerName = "LoadSaveImpl::UpdateTimed";
