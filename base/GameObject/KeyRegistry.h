#pragma once
// The one process-wide table between key names and their dense ids. Ids are handed out in the
// order names are first asked for; the singleton starts with the attribute-key vocabulary, so
// those names always hold the ids 0 to 1095 whatever code asks first. Names are stored exactly
// as given (case-sensitive); GetKeyIdLowerCase folds A-Z first.
#include "base/GameObject/KeyId.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KeyRegistry
{
public:
    // The singleton is built with the vocabulary; an empty registry serves tests of the numbering.
    KeyRegistry();
    explicit KeyRegistry(bool withVocabulary);
    virtual ~KeyRegistry();

    KeyRegistry(const KeyRegistry&) = delete;
    KeyRegistry& operator=(const KeyRegistry&) = delete;

    // Registers a new name; never fails.
    KeyId GetKeyId(const char* name);
    KeyId GetKeyId(const std::string& name);
    KeyId GetKeyId(std::string_view name);
    // The name of an id; the empty string for an id no name has. The reference stays valid for
    // the registry's life (names are never moved), so callers may keep it across registrations.
    // Takes no lock for the first kReadFreely ids: saves and loads name every key of every object.
    const std::string& GetKeyName(KeyId id) const;
    // Looks a name up without registering it.
    bool FindKeyId(const std::string& name, KeyId& id) const;

    std::size_t GetKeyCount() const;
    // For the start-up report: per index entry the name's length plus 4, plus every name's length.
    std::size_t GetMemorySize() const;

private:
    KeyId Register(std::string_view name);
    // Names are found by view: asking for a name allocates nothing.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };

    static constexpr std::size_t kNamesPerBlock = 1024;
    static constexpr std::size_t kBlocks = 4096;

public:
    static constexpr std::size_t kReadFreely = kNamesPerBlock * kBlocks;

private:
    // The AI and render threads reach the registry through the miss reports of the accessors.
    mutable std::shared_mutex m_mutex;
    std::unordered_map<std::string, KeyId, NameHash, std::equal_to<>> m_index;
    // The vocabulary's names (views of m_names), filled by the constructor and never changed
    // after: read without the lock. Objects ask for names of it by the dozen as they are made.
    std::unordered_map<std::string_view, KeyId> m_vocabulary;
    std::deque<std::string> m_names;
    // The names as readers without the lock see them: blocks of pointers into m_names, filled
    // under the lock before m_published counts them.
    std::unique_ptr<std::atomic<const std::string**>[]> m_blocks;
    std::vector<std::unique_ptr<const std::string*[]>> m_ownedBlocks;
    std::atomic<std::size_t> m_published{0};
};

KeyRegistry* KEYREGISTRY();

// Lower-cases A-Z of its copy and asks the singleton for the id.
KeyId GetKeyIdLowerCase(std::string name);
