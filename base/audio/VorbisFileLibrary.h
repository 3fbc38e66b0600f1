#pragma once
// libvorbisfile, opened at run time so that a machine without it only loses Ogg files. The module
// and its seven entry points are process-wide; the module stays loaded until the audio device is
// deleted, which unloads it once no decoder is open any more.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <string>

struct VorbisFileFunctions
{
    int (*clear)(OggVorbis_File* file) = nullptr;
    long (*read)(OggVorbis_File* file, char* buffer, int length, int bigEndian, int word, int isSigned,
                 int* bitstream) = nullptr;
    ogg_int64_t (*pcmTotal)(OggVorbis_File* file, int link) = nullptr;
    vorbis_info* (*info)(OggVorbis_File* file, int link) = nullptr;
    vorbis_comment* (*comment)(OggVorbis_File* file, int link) = nullptr;
    int (*openCallbacks)(void* source, OggVorbis_File* file, const char* initial, long initialBytes,
                         ov_callbacks callbacks) = nullptr;
    int (*timeSeekLap)(OggVorbis_File* file, double seconds) = nullptr;
};

constexpr const char* kVorbisFileLibraryName = "libvorbisfile.so.3";

// True when the module is loaded (now or before) with every entry point; a module that lacks one
// is unloaded again.
bool LoadVorbisFile();
void UnloadVorbisFile();
bool IsVorbisFileLoaded();
// The entry points; all null while the module is not loaded.
const VorbisFileFunctions& GetVorbisFileFunctions();
// The module name the next load opens (tests stand in a missing or a wrong library); the default
// is kVorbisFileLibraryName. It does not touch a module already loaded.
void SetVorbisFileLibraryName(const std::string& name);
