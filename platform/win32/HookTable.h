#pragma once
// The one form of an up-call in every layer. A module that needs calls from the modules above it
// declares them as one struct of function pointers deriving from HookTable<itself> (groups of
// entries as member structs), documents the empty answer of each entry, and reaches each entry
// only through a wrapper function that gives that answer (AskHook and TellHook make such a
// wrapper one line). The program installs every table in one call at start-up (game/main), never
// from a constructor; tests install their own and reset them afterwards.
#include <type_traits>
#include <utility>

// The entry's answer, or `empty` while the entry is not filled.
template <class Result, class... Params, class... Args>
Result AskHook(Result (*hook)(Params...), std::type_identity_t<Result> empty, Args&&... args)
{
    return hook ? hook(std::forward<Args>(args)...) : empty;
}

// Calls the entry when it is filled.
template <class... Params, class... Args> void TellHook(void (*hook)(Params...), Args&&... args)
{
    if (hook)
    {
        hook(std::forward<Args>(args)...);
    }
}

template <class Table> class HookTable
{
public:
    // Replaces every entry at once.
    static void Install(const Table& table) { Installed() = table; }
    static const Table& Get() { return Installed(); }
    // Every entry empty again.
    static void Reset() { Installed() = Table{}; }

    // AskHook and TellHook on an entry of the installed table.
    template <class Result, class... Params, class... Args>
    static Result Ask(Result (*Table::*entry)(Params...), std::type_identity_t<Result> empty, Args&&... args)
    {
        return AskHook(Get().*entry, std::move(empty), std::forward<Args>(args)...);
    }
    template <class... Params, class... Args> static void Tell(void (*Table::*entry)(Params...), Args&&... args)
    {
        TellHook(Get().*entry, std::forward<Args>(args)...);
    }

private:
    static Table& Installed()
    {
        static Table table;
        return table;
    }
};
