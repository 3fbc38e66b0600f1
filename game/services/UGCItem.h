#pragma once
// One installed user-made content item: its local index (the key screens and the level list name
// it by), its install folder and the title, description and ownership the details query fills in.
#include <cstdint>
#include <string>

class UGCItem
{
public:
    UGCItem(std::int32_t localIndex, std::wstring folder);
    virtual ~UGCItem();
    UGCItem(const UGCItem&) = delete;
    UGCItem& operator=(const UGCItem&) = delete;

    // The item's platform id as decimal text.
    virtual std::wstring GetIdText() const = 0;

    std::int32_t GetLocalIndex() const { return m_localIndex; }
    const std::wstring& GetFolder() const { return m_folder; }
    std::wstring GetTitle() const { return m_title; }
    std::wstring GetDescription() const { return m_description; }
    bool IsOwnedByCurrentUser() const { return m_ownedByCurrentUser; }

    void SetTitle(const std::wstring& title) { m_title = title; }
    void SetDescription(const std::wstring& description) { m_description = description; }
    void SetOwnedByCurrentUser(bool owned) { m_ownedByCurrentUser = owned; }

    // The next local index of the one process-wide counter (0 first, never reset), so an index
    // kept from before a refresh finds nothing afterwards.
    static std::int32_t NextLocalIndex();

private:
    std::int32_t m_localIndex;
    std::wstring m_folder;
    std::wstring m_title;
    std::wstring m_description;
    bool m_ownedByCurrentUser = false;
};

// The platform id held by an id text: decimal digits only (white space around them allowed),
// within 64 bits; false (and id 0) for anything else, so signs, letters or 40 digits never turn
// into some other item's id.
bool ParseUGCItemId(const std::wstring& text, std::uint64_t& id);

// An item of the store's workshop: its published-file id.
class UGCItemSteam final : public UGCItem
{
public:
    UGCItemSteam(std::int32_t localIndex, std::wstring folder, std::uint64_t id);

    std::wstring GetIdText() const override;
    std::uint64_t GetId() const { return m_id; }

private:
    std::uint64_t m_id;
};
