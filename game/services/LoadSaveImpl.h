#pragma once
// Loading and saving of games and locations. So far it writes a quest of a location into a quest
// file of its own.
#include <string>

class QuestHandle;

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
};

LoadSaveImpl* LOADSAVE();
