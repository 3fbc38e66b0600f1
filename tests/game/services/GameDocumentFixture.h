#pragma once
// A small park over a private data folder: a lion, a guest (a visitor with three textures), a
// bench and a master camera type, every object given a handful of game variables of each kind,
// and helpers that write hand-made game documents.
#include "QuestFixture.h"
#include "WideHex.h"

#include <cstdint>
#include <string>

class XMLDocument;

class GameDocumentFixture : public QuestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A document of version 69 with "game" qm1, a level name and a master camera id, followed by
    // `body` (objects, blocks ...), written to <temp>/<name>.
    void WriteDocument(const std::string& name, const std::string& body, const std::string& header = {}) const;
    static std::string Header(const std::string& game = "qm1", std::int32_t version = 69, bool levelName = true);
    // One "objects" node of the entries, with "size".
    static std::string Objects(const std::string& entries, std::int32_t size);
    static std::string Entry(std::int32_t index, std::uint32_t id, const std::string& name, const std::string& folder,
                             const std::string& variables = {});
    // The document at <temp>/<name> opened for reading; false when it cannot be.
    bool OpenDocument(XMLDocument& document, const std::string& name) const;
    std::wstring Path(const std::string& name) const
    {
        return folder.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
    }
};
