#pragma once
// The base of the quest commands that act on game objects named in the quest file: an address by
// marker ("objectmarker"), else by name ("objectname"), within a folder ("objectfolder"), and a
// number ("objectnumber", 0 when not given) whose meaning belongs to each command. The address is
// read and written after the command's own keys; every address key is optional. The subclasses
// resolve the address in their own Execute.
#include "base/quest/Command.h"

#include <cstdint>
#include <string>

class AppObjectCommand : public Command
{
public:
    explicit AppObjectCommand(std::int32_t typeCode) : Command(typeCode) {}

    // "onload" and the class's own keys (Command::Load), then the address keys.
    bool Load(XMLDocument* document) override;
    // "onload" and the class's own keys (Command::Save), then the address keys: the marker and
    // the name when not empty, the folder always, the number when above 0.
    bool Save(XMLDocument* document) override;

    std::wstring m_objectMarker;
    std::wstring m_objectName;
    std::wstring m_objectFolder;
    std::uint32_t m_objectNumber = 0;
};

// The address keys shared by both object-addressing command bases; each logs its own failure.
namespace objectaddress
{
void Load(XMLDocument& document, std::wstring& marker, std::wstring& name, std::wstring& folder, std::uint32_t& number);
bool Save(XMLDocument& document, const std::wstring& marker, const std::wstring& name, const std::wstring& folder,
          std::uint32_t number);
} // namespace objectaddress
