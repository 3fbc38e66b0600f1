#pragma once
// The 36 typed variable maps of a game object: KeyId -> {changed flag, value}, one map per value
// type, and the traits that tie a VariableMap index to its value type and its map.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableArena.h"
#include "base/GameObject/VariableTypes.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

template <class T> struct Variable
{
    T value{};
    bool changed = false;
};

// One typed map: KeyId -> variable. Objects hold a handful of variables per type, so the map is
// a chain of small slot blocks (1, 2, 4 ... slots) searched in order: no block ever moves, which
// keeps the pointers the accessors hand out valid for the object's life (an erased variable only
// marks its slot), and an empty map costs one pointer. Large hash maps per type would cost an object
// kilobytes, which a park of many thousand objects pays in memory and creation time. The blocks
// of all an object's maps come from one arena (VariableArena.h), so they lie together.
template <class T> class VariableTable
{
public:
    VariableTable() = default;
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;
    // The blocks' memory belongs to the object's arena and goes with it; only the values go here.
    ~VariableTable()
    {
        if constexpr (!std::is_trivially_destructible_v<Slot>)
        {
            for (Block* block = m_first; block; block = block->next)
            {
                for (std::uint32_t i = 0; i < block->count; ++i)
                {
                    block->Slots()[i].~Slot();
                }
            }
        }
    }

    Variable<T>* Find(KeyId key)
    {
        for (Block* block = m_first; block; block = block->next)
        {
            Slot* slots = block->Slots();
            for (std::uint32_t i = 0; i < block->count; ++i)
            {
                if (slots[i].key == key)
                {
                    return &slots[i].variable;
                }
            }
        }
        return nullptr;
    }
    const Variable<T>* Find(KeyId key) const { return const_cast<VariableTable*>(this)->Find(key); }
    bool Contains(KeyId key) const { return Find(key) != nullptr; }

    // Removes the variable of the key; true when there was one. Its slot keeps its place (no
    // other variable moves, so the pointers handed out for them stay valid) and is never found,
    // listed or counted again; a later add of the key takes a new slot with the default value.
    bool Erase(KeyId key)
    {
        if (key == kErasedKey)
        {
            return false;
        }
        for (Block* block = m_first; block; block = block->next)
        {
            Slot* slots = block->Slots();
            for (std::uint32_t i = 0; i < block->count; ++i)
            {
                if (slots[i].key == key)
                {
                    slots[i].key = kErasedKey;
                    slots[i].variable = Variable<T>{};
                    return true;
                }
            }
        }
        return false;
    }

    // The variable of the key, made with the type's default when new (second: whether it was).
    // A new block comes from the arena, which must outlive the table.
    std::pair<Variable<T>*, bool> TryEmplace(KeyId key, VariableArena& arena)
    {
        if (Variable<T>* existing = Find(key))
        {
            return {existing, false};
        }
        Block* last = m_first;
        while (last && last->next)
        {
            last = last->next;
        }
        if (!last || last->count == last->capacity)
        {
            const std::uint32_t capacity = last ? last->capacity * 2 : 1;
            void* memory = arena.Allocate(sizeof(Block) + capacity * sizeof(Slot));
            Block* block = new (memory) Block{nullptr, 0, capacity};
            (last ? last->next : m_first) = block;
            last = block;
        }
        Slot* slot = new (last->Slots() + last->count) Slot{key, {}};
        ++last->count;
        return {&slot->variable, true};
    }

    std::size_t size() const
    {
        std::size_t count = 0;
        for (const Block* block = m_first; block; block = block->next)
        {
            for (std::uint32_t i = 0; i < block->count; ++i)
            {
                count += block->Slots()[i].key != kErasedKey ? 1 : 0;
            }
        }
        return count;
    }

    // Calls f(key, variable) for every variable in the order they were added.
    template <class F> void ForEach(F&& f)
    {
        for (Block* block = m_first; block; block = block->next)
        {
            for (std::uint32_t i = 0; i < block->count; ++i)
            {
                if (block->Slots()[i].key != kErasedKey)
                {
                    f(block->Slots()[i].key, block->Slots()[i].variable);
                }
            }
        }
    }
    template <class F> void ForEach(F&& f) const
    {
        for (const Block* block = m_first; block; block = block->next)
        {
            for (std::uint32_t i = 0; i < block->count; ++i)
            {
                if (block->Slots()[i].key != kErasedKey)
                {
                    f(block->Slots()[i].key, static_cast<const Variable<T>&>(block->Slots()[i].variable));
                }
            }
        }
    }

private:
    // The key of an erased slot; the registry never hands it out.
    static constexpr KeyId kErasedKey = 0xFFFFFFFFu;

    struct Slot
    {
        KeyId key;
        Variable<T> variable;
    };
    // Slots follow the block header in the same allocation (new memory is 16-byte aligned).
    static_assert(alignof(Slot) <= 16);
    struct alignas(16) Block
    {
        Block* next;
        std::uint32_t count;
        std::uint32_t capacity;
        Slot* Slots() { return reinterpret_cast<Slot*>(this + 1); }
        const Slot* Slots() const { return reinterpret_cast<const Slot*>(this + 1); }
    };

    Block* m_first = nullptr;
};

struct GameObjectVariableMaps
{
    // First, so that it outlives the tables whose blocks it holds.
    VariableArena arena;
#define MENAGERIE_VARIABLE_MEMBER(word, type) VariableTable<type> word##Map;
    MENAGERIE_VARIABLE_MAPS(MENAGERIE_VARIABLE_MEMBER)
#undef MENAGERIE_VARIABLE_MEMBER

    template <VariableMap M> auto TryEmplace(KeyId key);
};

template <VariableMap M> struct VariableTraits;

#define MENAGERIE_VARIABLE_TRAITS(word, type)                                                                          \
    template <> struct VariableTraits<VariableMap::word>                                                               \
    {                                                                                                                  \
        using Value = type;                                                                                            \
        static constexpr VariableTable<type> GameObjectVariableMaps::*table = &GameObjectVariableMaps::word##Map;      \
        static constexpr const char* accessorWord = #word;                                                             \
    };
MENAGERIE_VARIABLE_MAPS(MENAGERIE_VARIABLE_TRAITS)
#undef MENAGERIE_VARIABLE_TRAITS

template <VariableMap M> using VariableValue = typename VariableTraits<M>::Value;

// The variable of the key in the map of M, made when new (second: whether it was).
template <VariableMap M> auto GameObjectVariableMaps::TryEmplace(KeyId key)
{
    return (this->*VariableTraits<M>::table).TryEmplace(key, arena);
}
