#pragma once
// The two vocabularies of the AI: the word of every named animation code and of every named need
// code, in code order. Object data, quest files and the per-code variable keys use these words.
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <span>

struct CodeWord
{
    std::int32_t code;
    const char* word;
};

// Ascending by code, each code once.
std::span<const CodeWord> AnimCodeWords();
std::span<const CodeWord> NeedCodeWords();
