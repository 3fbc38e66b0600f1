/*
 * Reads an actor's DISEASE variable, looks up its severity in the hub and its display name in the
 * language texts. Both actor questions go through FindDisease, so a missing actor, a missing
 * variable and an empty name all mean healthy.
 */
#include "game/ai/ActorDiseases.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/AppAI.h"

#include <string>

namespace
{
// The pointer leads into the actor's string map, so use it at once and do not keep it.
const std::string* FindDisease(const GameObjectPtr& actor)
{
    const auto* disease = actor ? actor->Maps().StringMap.Find(DISEASE) : nullptr;
    return disease && !disease->value.empty() ? &disease->value : nullptr;
}
} // namespace

bool HasDisease(const GameObjectPtr& actor)
{
    return FindDisease(actor) != nullptr;
}

bool HasSevereDisease(const GameObjectPtr& actor)
{
    const std::string* disease = FindDisease(actor);
    std::string cure;
    return disease && APPAI()->GetDiseaseCure(*disease, cure) && cure == "severedisease";
}

std::wstring DiseaseDisplayText(const std::string& disease)
{
    LanguageImpl* language = LANGUAGE();
    // The selected folder is shared by everyone who uses the language object, so it is noted
    // before the switch.
    const std::wstring previous = language->GetSelectedFolder();
    language->SelectFolder(L"disease");
    std::wstring text = language->GetText(std::wstring(disease.begin(), disease.end())).textual;
    if (!previous.empty())
    {
        language->SelectFolder(previous);
    }
    return text;
}
