/*
 * Turns a searched extension into its kind by walking a small fixed table until a row matches.
 */
#include "base/graphic/data/GraphicDataKind.h"

GraphicDataKind GraphicDataKindOfExtension(const std::wstring& extension)
{
    struct Row
    {
        const wchar_t* extension;
        GraphicDataKind kind;
    };
    // Paired extensions share a kind, so L"NIF" and L"MOD" both give 5 and are loaded alike
    // afterwards.
    static constexpr Row kRows[] = {
        {L"BMP", kGraphicDataBmp},       {L"PNG", kGraphicDataPng},       {L"TGA", kGraphicDataTga},
        {L"DDS", kGraphicDataDds},       {L"NIF", kGraphicDataScene},     {L"MOD", kGraphicDataScene},
        {L"KFM", kGraphicDataActor},     {L"STM", kGraphicDataActor},     {L"KF", kGraphicDataAnimation},
        {L"ANI", kGraphicDataAnimation}, {L"SPT", kGraphicDataSpeedTree},
    };
    for (const Row& row : kRows)
    {
        if (extension == row.extension)
        {
            return row.kind;
        }
    }
    return kGraphicDataTexture;
}
