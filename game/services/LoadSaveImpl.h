#pragma once
// Loading and saving of games and locations: writes a quest of a location into a quest file of
// its own, writes the running game into a game document (a saved game ".sav", the autosave or a
// location ".loc") and keeps the autosave timer.
#include <cstdint>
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

    // Whether files are written packed ("COMP"); the start option "nocompression" clears it.
    bool compress = true;

    // ---- game documents and the autosave (LoadSaveGameFile.cpp, LoadSaveAutoSave.cpp) ----
    // The version written into every game document.
    static constexpr std::int32_t kFileVersion = 69;

    // Writes the running game to folder + "\" + file name, streamed through a temporary file
    // that replaces the old one only when the document closed whole: a failed save leaves the
    // old file as it was. Saved games (".sav" in the name) are packed unless "nocompression",
    // locations never. In the level editor ("editor") with withQuests set, the user's first
    // visible primary quest also goes into "<quest folder>\<file title>.qst" (the quest folder
    // empty: the file's folder). False (console line) for an empty file title, a file that
    // cannot be opened, a write or a close that failed.
    bool SaveToFile(const std::wstring& fileName, const std::wstring& folder, bool withQuests,
                    const std::wstring& questFolder = {});
    // The running game into a document open for writing: the game tag, the version, the level
    // name, the event clock and the game objects (node "objects": one node per object with its
    // id, data name and folder and its variables, then "size"), then the park's bank.
    bool Save(XMLDocument& document);

    // Stores the autosave's file name, folder and period and replaces the timer listener
    // "LoadSaveImpl::UpdateTimed": none when disabled, else one every minutes x 60 / tick length
    // ticks (see AutoSaveTicks).
    void SetAutoSave(const std::wstring& fileName, bool enabled, std::uint32_t minutes, const std::wstring& folder);
    // The listener: in a state that hosts a location, saves the running game through the
    // application's save command under the stored file name (the front end's save name is put back
    // afterwards). Never consumes the tick.
    bool UpdateTimed(const EventData& event);
    // Removes the autosave listener (the game's shutdown; the destructor too).
    void Shutdown();

    // The listener's interval: minutes x 60 / tick length, computed in 64 bits and held to the
    // listener's 16-bit interval (a longer period is clamped, logged, rather than wrapped into a
    // short one); at least one tick for a period above 0. A tick length that is not positive
    // counts as the event system's 0.02 s.
    static std::uint16_t AutoSaveTicks(std::uint32_t minutes, float tickLength);

    const std::wstring& GetFileName() const { return m_fileName; }
    const std::wstring& GetFolder() const { return m_folder; }
    const std::wstring& GetAutoSaveFileName() const { return m_autoSaveFileName; }
    const std::wstring& GetAutoSaveFolder() const { return m_autoSaveFolder; }
    std::uint32_t GetAutoSaveMinutes() const { return m_autoSaveMinutes; }
    bool IsAutoSaveEnabled() const { return m_autoSaveEnabled; }

private:
    bool SaveLevelQuest(const std::wstring& fileName, const std::wstring& folder, const std::wstring& questFolder);

    std::wstring m_fileName;
    std::wstring m_folder;
    std::wstring m_autoSaveFileName;
    std::wstring m_autoSaveFolder;
    std::uint32_t m_autoSaveMinutes = 0;
    bool m_autoSaveEnabled = false;
    // ---- end of game documents and the autosave ----
};

LoadSaveImpl* LOADSAVE();

// The current user's level-editor folder: the user's folder + "\leveleditor\level"; empty
// without a user folder.
std::wstring GetUserLevelFolder();

// The listener's name in the event system.
inline constexpr const char* kAutoSaveListenerName = "LoadSaveImpl::UpdateTimed";
