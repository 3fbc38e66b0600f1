/*
 * Maps key names to dense ids and back. A name is looked for in the fixed vocabulary without a
 * lock, then in the index under a shared lock, and only an unknown one takes the exclusive lock
 * and is registered. The way back reads published blocks of pointers without a lock and turns to
 * the locked name list for ids those blocks do not cover.
 */
#include "base/GameObject/KeyRegistry.h"

#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <mutex>

namespace
{
const std::string kNoName;

// The registry exists from static initialisation on, so it is registered before every other
// singleton and destroyed after all of them.
[[maybe_unused]] const KeyRegistry* const g_startupRegistry = KEYREGISTRY();
} // namespace

KeyRegistry* KEYREGISTRY()
{
    return AccessSingleton<KeyRegistry>();
}

KeyRegistry::KeyRegistry() : KeyRegistry(true) {}

KeyRegistry::KeyRegistry(bool withVocabulary) : m_blocks(new std::atomic<const std::string**>[kBlocks]())
{
    m_index.reserve(withVocabulary ? 2048 : 128);
    if (withVocabulary)
    {
        m_vocabulary.reserve(kKeyVocabularySize);
        for (std::size_t i = 0; i < kKeyVocabularySize; ++i)
        {
            const KeyId id = Register(LowerCase(std::string(GetKeyVocabularyName(i))));
            // The key views the stored name, not the temporary; a deque leaves its elements in
            // place as it grows at the end.
            m_vocabulary.emplace(m_names[id], id);
        }
    }
}

KeyRegistry::~KeyRegistry()
{
    ReleaseSingleton(this);
}

// Callers hold the exclusive lock, except the constructor, whose object no other thread has yet. A
// known name keeps its id; a new one gets the current number of names.
KeyId KeyRegistry::Register(std::string_view name)
{
    auto [it, inserted] = m_index.try_emplace(std::string(name), static_cast<KeyId>(m_names.size()));
    if (inserted)
    {
        m_names.emplace_back(name);
        const std::size_t id = m_names.size() - 1;
        if (id < kReadFreely)
        {
            // Id 2050 falls in block 2, slot 2; that block was allocated when id 2048 reached slot
            // 0.
            const std::size_t block = id / kNamesPerBlock;
            if (id % kNamesPerBlock == 0)
            {
                m_ownedBlocks.emplace_back(new const std::string*[kNamesPerBlock]());
                m_blocks[block].store(m_ownedBlocks.back().get(), std::memory_order_relaxed);
            }
            m_blocks[block].load(std::memory_order_relaxed)[id % kNamesPerBlock] = &m_names.back();
            // Must come last: the release store pairs with the acquire load in GetKeyName, so a
            // reader that sees the new count also sees the block, the pointer and the name.
            m_published.store(id + 1, std::memory_order_release);
        }
    }
    return it->second;
}

KeyId KeyRegistry::GetKeyId(const std::string& name)
{
    return GetKeyId(std::string_view(name));
}

KeyId KeyRegistry::GetKeyId(std::string_view name)
{
    if (const auto fixed = m_vocabulary.find(name); fixed != m_vocabulary.end())
    {
        return fixed->second;
    }
    {
        std::shared_lock lock(m_mutex);
        auto it = m_index.find(name);
        if (it != m_index.end())
        {
            return it->second;
        }
    }
    std::unique_lock lock(m_mutex);
    // Another thread may have added the name between the two locks; Register then finds it and
    // returns the same id.
    return Register(name);
}

KeyId KeyRegistry::GetKeyId(const char* name)
{
    // A std::string_view cannot be built from a null pointer, so null asks for the empty name.
    return GetKeyId(std::string_view(name ? name : ""));
}

const std::string& KeyRegistry::GetKeyName(KeyId id) const
{
    if (id < m_published.load(std::memory_order_acquire))
    {
        return *m_blocks[id / kNamesPerBlock].load(std::memory_order_relaxed)[id % kNamesPerBlock];
    }
    std::shared_lock lock(m_mutex);
    if (id >= m_names.size())
    {
        return kNoName;
    }
    return m_names[id];
}

bool KeyRegistry::FindKeyId(const std::string& name, KeyId& id) const
{
    std::shared_lock lock(m_mutex);
    auto it = m_index.find(name);
    if (it == m_index.end())
    {
        return false;
    }
    id = it->second;
    return true;
}

std::size_t KeyRegistry::GetKeyCount() const
{
    std::shared_lock lock(m_mutex);
    return m_names.size();
}

std::size_t KeyRegistry::GetMemorySize() const
{
    std::shared_lock lock(m_mutex);
    std::size_t size = 0;
    for (const auto& entry : m_index)
    {
        size += entry.first.size() + 4;
    }
    for (const std::string& name : m_names)
    {
        size += name.size();
    }
    return size;
}

KeyId GetKeyIdLowerCase(std::string name)
{
    LowerCaseInPlace(name);
    return KEYREGISTRY()->GetKeyId(name);
}
