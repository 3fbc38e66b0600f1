#pragma once
// The base of every quest action. A class reads its own keys from its element of the quest
// file, performs its action when executed and writes its keys back when the quest is saved; the
// base owns the one key every command has ("onload": run again when a restored quest whose pre
// commands already ran is given again).
#include <cstdint>

class XMLDocument;

class Command
{
public:
    explicit Command(std::int32_t typeCode) : m_typeCode(typeCode) {}
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    virtual ~Command();
    // True when the action succeeded; a false result does not stop the rest of a list.
    virtual bool Execute() = 0;
    // Reads "onload" (optional: a missing leaf keeps the flag), then LoadParameters.
    virtual bool Load(XMLDocument* document);
    // Writes "onload" (also when false), then SaveParameters.
    virtual bool Save(XMLDocument* document);
    // Called once after a successful load by the create function, with the same document.
    virtual void Notify(XMLDocument* document);
    virtual bool LoadParameters(XMLDocument* document);
    virtual bool SaveParameters(XMLDocument* document);

    // The shared LoadParameters/SaveParameters of classes without keys of their own: reads or
    // writes nothing and answers whether a document was given.
    static bool NoParameters(XMLDocument* document) { return document != nullptr; }

    std::int32_t GetTypeCode() const { return m_typeCode; }

    bool m_bExecuteOnLoad = false;

protected:
    std::int32_t m_typeCode;
};

// The create protocol of the create functions: build the command, load it from the element the
// document is on, destroy it when that fails, otherwise notify it and hand it over.
template <class T, class... Args> Command* CreateLoadedCommand(XMLDocument* document, Args&&... args)
{
    Command* command = new T(static_cast<Args&&>(args)...);
    if (!command->Load(document))
    {
        delete command;
        return nullptr;
    }
    command->Notify(document);
    return command;
}
