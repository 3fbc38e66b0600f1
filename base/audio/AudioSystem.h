#pragma once
// The one audio service of the game. It owns the sound device and the index of sound files, both
// of which come through its AudioBackend (the OpenAL one unless a test stands in another), the music play list, the
// environment sound lists, the ten event sounds game code plays by index, the sounds waiting for a source and the
// one-shot sounds. Every sound is reached by its device handle (0 is "none"); an operation on handle 0 or an unknown
// handle does nothing. Until Initialize succeeds every play request is harmless and does nothing audible.
#include "base/audio/AudioBackend.h"
#include "base/audio/AudioTypes.h"
#include "platform/win32/Win32Types.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AudioBackendDevice;
class GameObject;
class AudioOutput;
struct EventData;
class XMLDocument;

// Index into the event sound table; the name is the sound file's title.
enum AudioEventSound : std::int32_t
{
    kEventSoundSucceed = 0,
    kEventSoundFailed = 1,
    kEventSoundObjectiveCompleted = 2,
    kEventSoundPhoto = 3,
    kEventSoundBuildObject = 4,
    kEventSoundBuildPlant = 5,
    kEventSoundSell = 6,
    kEventSoundRain = 7,
    kEventSoundThunder = 8,
    kEventSoundThunderAggressive = 9,
    kEventSoundCount = 10,
};

// "succeed" ... "thunderaggressive"; empty for any other index.
std::wstring GetEventSoundName(std::int32_t index);

// The AudioFileKind values the index is built for, in the order ogg, mp3, wav, aud: Ogg files
// need a device (mp3 is listed in its place, to be refused by name), and a kind served from
// scrambled archives is indexed as "aud" entries instead.
std::vector<std::int32_t> ChooseSoundFileKinds(bool deviceEnabled, bool oggScrambled, bool wavScrambled);

enum MusicState : std::int32_t
{
    kMusicStateIdle = 0,
    kMusicStateRandom = 1,
    // Playing from the sequential list or the single file.
    kMusicStateSequential = 2,
    kMusicStateFadingOut = 4,
};

enum MusicMode : std::int32_t
{
    kMusicModeNone = 0,
    kMusicModeRandom = 1,
    kMusicModeSequential = 2,
    kMusicModeSingleFile = 3,
};

// The "audiosettings" object's values, in the order they are read.
struct AudioSettings
{
    float soundMinDistance = 120.0f;
    float soundMaxDistance = 3400.0f;
    float musicMinVolumeHeight = 1500.0f;
    float musicMaxVolumeHeight = 3000.0f;
    float musicMinVolumeFactor = 0.5f;
    float environmentSoundMinVolumeHeight = 3000.0f;
    float environmentSoundMaxVolumeHeight = 1500.0f;
    float environmentSoundMinVolumeFactor = 0.25f;
    float environmentSoundVolumeFactor = 1.0f;
};

// The sounds of one game object: one per animation or need key whose string variable names a
// file, and the main sound (SOUND).
struct ObjectSoundSet
{
    std::unordered_map<KeyId, std::uint32_t> sounds;
    // 0 when the object names none.
    std::uint32_t mainSound = 0;
};

// Told the handle of every speech sound that has finished, before the sound is released.
class SpeechFinishedCallback
{
public:
    virtual ~SpeechFinishedCallback() = default;
    virtual void OnSpeechFinished(std::uint32_t handle) = 0;
};

class AudioSystem
{
public:
    static constexpr std::int32_t kMusicChannel = 0;
    static constexpr std::uint32_t kWantedSources = 32;

    // One entry of the event sound table. Callers that need to know whether an event sound plays
    // (the weather's rain) ask the sound by this handle.
    struct EventSound
    {
        // 0 until the sound is first played.
        float volumeFactor = 0.0f;
        // 0 when the sound could not be created.
        std::uint32_t handle = 0;
    };

    AudioSystem() = default;
    // Shuts down first (harmless when already done).
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The start's audio step: reads the settings, builds the sound index below the application's
    // audio folders, opens the device and starts the three timed updates. True at once when it
    // already ran; false without a window, roots, back end or device.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    // Kept for the program's other entry points: nothing to do, always true.
    bool InitMusic() { return true; }
    bool InitSound() { return true; }
    // Ends everything Initialize made; a second call changes nothing.
    void Shutdown();
    // Releases every sound but the music and empties the one-shot and pending lists.
    void ClearSounds();
    // A new or loaded level: every sound but the music is released and the level's lists are
    // emptied; the device, the index, the settings and the music stay.
    void ResetLevelSounds();
    // The "audiosettings" object of the data store's folder "." over the defaults.
    void ReadAudioSettings();

    // --- The music play list, its fading and ducking (AudioSystemMusic.cpp).
    // Starts entry index of the play list (the single file in mode 3): a playing track fades out
    // first with fade (the pass after the fade starts the track the mode picks), else it is
    // replaced at once. Sequential sets mode 2, otherwise mode 1 (mode 3 stays). False, with state
    // and mode 0, when the entry does not exist or its file cannot be opened.
    bool PlayMusicEntry(std::int32_t index, bool fade, bool sequential);
    // The next index of the play list: a random draw different from the current one when random
    // and the list has more than two titles, the following one otherwise. Stored and answered.
    std::int32_t NextMusicIndex(bool random);
    // With fade the track fades out (mode 0 unless 3); without, the music is released at once and
    // the state is idle. Always true.
    bool StopMusic(bool fade);
    // The single file could not be started: a faded switch to the sequential list.
    void EndSingleFileMusic();
    // Replaces the play list. A list still holding the current title keeps the track playing
    // (the index follows it); otherwise the new list starts at once. An empty list fades out.
    void SetMusicList(const std::vector<std::wstring>& titles);
    // Copies the play list into out; an empty list leaves out as it was.
    void GetMusicList(std::vector<std::wstring>& out) const;
    // The device's notification (streaming thread, device lock held): event 1, the music ended,
    // releases it and leaves the state idle so that the next pass starts a track by the mode.
    void OnDeviceEvent(std::int32_t event, std::uint32_t handle);
    // The music volume times the ducking level, which moves one tick's step towards its target.
    void UpdateMusicFade(float volume);
    // The music volume reduced by the listener's height (musicminvolumeheight and friends).
    float AttenuateMusicByHeight(float volume, float height) const;
    // The timed pass: the fade-out, an idle state's next track, the listener, the environment
    // sound and the music volume. Always false.
    bool UpdateMusicAndCam();

    // --- The listener, the game objects' sounds and the environment sounds
    // (AudioSystemListener.cpp, AudioSystemObjectSounds.cpp, AudioSystemEnvironment.cpp).
    // Places the listener at the followed object or the master camera; the height of the pass
    // (0 when there is neither).
    float UpdateListener();
    // The sounds the object's variables name (animation and need keys, SOUND), created as 3D
    // sounds; true also when it has none or already has a set. False before initialisation.
    bool RegisterObjectSounds(const GameObjectPtr& object);
    bool SetupObjectSound(std::uint32_t handle, const GameObject* object);
    // Pitch, volume and place of the sound from its object; false while it is out of range.
    bool UpdateObjectSound(std::uint32_t handle, const GameObject* object);
    bool IsInHearingRange(const GameObject& object, const std::array<float, 3>& listener) const;
    // Key 0: the main sound. 0 when the object or the key has none.
    std::uint32_t FindObjectSound(std::uint32_t objectId, KeyId key) const;
    // Plays the object's sound where it stands: true when it started (or stays paused). Out of
    // range a looping sound waits in the pending list and any other is not played.
    bool PlayObjectSound(const GameObjectPtr& object, std::uint32_t handle, bool loop);
    void ReleaseObjectSounds(std::uint32_t objectId);
    void UnregisterObjectSounds(std::uint32_t objectId);
    // The timed pass over the sounds: waiting ones resume once in range, sounds on a source follow
    // their objects and wait when out of range. Always false.
    bool UpdateAllSounds();
    // One environment sound above water (quieter with height h), one looping underwater sound
    // below.
    void UpdateEnvironmentSound(float height);
    float EnvironmentHeightVolume(float height) const;
    // Replaces the list and releases the current environment sound.
    void SetEnvironmentSoundList(const std::vector<std::wstring>& titles);
    // Copy their list into out; an empty list leaves out as it was.
    void GetEnvironmentSoundList(std::vector<std::wstring>& out) const;
    void GetUnderwaterSoundList(std::vector<std::wstring>& out) const;

    // --- The level's audio lists in a game document, the element "audiosys"
    // (AudioSystemLevelBlock.cpp).
    // Writes the play list and the environment and underwater sound lists; nothing while all
    // three are empty. False only when the element cannot be written.
    bool Save(XMLDocument& document);
    // Reads the lists back as the file version stored them; a missing element or leaf keeps what
    // the lists hold. The music starts again from the list only when the play list changed.
    // Always true.
    bool Load(XMLDocument& document, std::int32_t version);

    // Whether the index holds the title in the folder (both in any case).
    bool HasSoundFile(const std::wstring& name, const std::wstring& folder) const;
    // The file's full path; empty when it is not indexed.
    std::wstring ResolveSoundPath(const std::wstring& name, const std::wstring& folder) const;

    // volume 0..1; the percent kept is truncated.
    void SetSoundVolume(float volume);
    void SetSpeechVolume(float volume);

    // --- Playback: sounds by handle, the pending list, pause, one-shot, speech and event sounds.
    // Every operation here does nothing before initialisation (or without a device) and nothing
    // for handle 0 or a handle the device does not know.

    // A sound of the indexed file (title and folder in any case; flags: AudioCreateFlags); 0
    // before initialisation, silently, and for a title not in the index or a file the device
    // cannot open, with "Can't create sound <folder>/<name>" on the console.
    std::uint32_t CreateSound(const std::wstring& name, const std::wstring& folder, std::uint32_t flags);
    // Starts the sound on a free source; keep lets it play on while the game is paused. Without a
    // free source a looping sound waits in the pending list and any other is dropped; while the
    // game is paused it is only marked paused (a looping one resumes through the pending list).
    void PlaySound(std::uint32_t handle, bool loop, bool keep);
    // Frees its source and takes it off the pending list; the sound stays and can play again.
    void StopSound(std::uint32_t handle);
    // Stops the sound and deletes it; the handle becomes invalid.
    void ReleaseSound(std::uint32_t handle);
    // Appends the handle to the pending list unless it is there.
    void AddPendingSound(std::uint32_t handle);
    void SetSoundHandleVolume(std::uint32_t handle, float volume);
    bool IsSoundPlaying(std::uint32_t handle) const;
    // The game-paused state of this pass (the AI time's tick step is 0, or the device is
    // suspended); on the pass the game pauses, every sound on a source without keep is paused and
    // the looping ones wait in the pending list. False and no change without a device or while
    // it is suspended.
    bool UpdatePause();

    // What PlaySoundFile plays: an effect at the sound volume, a message sound at the given
    // volume (the music ducks to 0.1) or the one speech (speech volume, plays on while paused;
    // the music ducks to 0.5). Effects and messages play nothing at sound volume 0.
    enum SoundFileKind : std::int32_t
    {
        kSoundFileEffect = 0,
        kSoundFileMessage = 1,
        kSoundFileSpeech = 2,
    };
    // Plays the file once; UpdateOneShotSounds releases it when it has ended. Answers the sound's
    // handle, 0 when nothing started.
    std::uint32_t PlaySoundFile(const std::wstring& name, const std::wstring& folder, std::int32_t kind, float volume);
    // The same for a path "<folder>\<name>" as the language tables give it: the name is what
    // follows the last backslash, and a path without one is a name alone.
    std::uint32_t PlaySoundPath(const std::wstring& path, std::int32_t kind, float volume);
    // The timed pass over the one-shot sounds: every sound that neither plays nor is paused is
    // released (a speech after telling the speech-finished callback); an empty list ends the
    // music's ducking. Always false (the timer event is not consumed).
    bool UpdateOneShotSounds();
    // Replaces (and frees) the speech-finished callback; null removes it.
    void SetSpeechFinishedCallback(std::unique_ptr<SpeechFinishedCallback> callback);

    // Creates the ten event sounds anew from the sound folder (handle 0 where one is missing);
    // their volume factors start at 0.
    void CreateEventSounds();
    // Restarts the event sound from the beginning at volume factor x sound volume; keep lets it
    // play on while the game is paused. Indices outside 0..9 are ignored.
    void PlayEventSound(std::int32_t index, bool loop, bool keep, float volumeFactor);
    // The entry of an index; null outside the table.
    const EventSound* GetEventSound(std::int32_t index) const;

    // The running sound output (not owned; null detaches it). Initialize attaches its own device;
    // an audio device detaches itself when it is deleted.
    void SetOutput(AudioOutput* output) { m_output = output; }
    AudioOutput* GetOutput() const { return m_output; }
    // The timed updates the event system calls while the system runs; each answers false.
    bool OnMusicAndCamTimer(const EventData& event);
    bool OnAllSoundsTimer(const EventData& event);
    bool OnOneShotSoundsTimer(const EventData& event);

    // The main window lost (false) or regained (true) activation: the output is suspended and its
    // music paused, then both resumed. A repeated notice of the same state changes nothing.
    void OnWindowActivation(bool active);
    bool IsWindowActive() const { return m_windowActive; }

    // The window the sound output follows (the main window).
    HWND window = nullptr;
    // The audio root folders of the version file, set by the application before Initialize.
    std::vector<std::wstring> rootFolders;

    std::int32_t musicVolumePercent = 100;
    std::int32_t soundVolumePercent = 100;
    std::int32_t speechVolumePercent = 100;

    // Null until Initialize creates one.
    std::unique_ptr<AudioBackendDevice> device;
    // Every file title of the music folder in the index.
    std::vector<std::wstring> availableMusicTitles;
    // The play-list entry now playing or last started.
    std::int32_t musicListIndex = 0;
    // File titles without folder or extension.
    std::vector<std::wstring> musicPlayList;
    // The one file of the single-file mode.
    std::wstring singleMusicTitle;
    std::wstring singleMusicFolder;
    float duckTargetLevel = 0.5f;
    float duckLevel = 1.0f;
    bool ducking = false;
    bool musicHeightAttenuation = false;
    bool duckOnOneShot = false;
    // Written by the streaming thread's end of the music too.
    std::atomic<MusicState> musicState{kMusicStateIdle};
    MusicMode musicMode = kMusicModeNone;
    // Every file title of the environment folder in the index.
    std::vector<std::wstring> availableEnvironmentTitles;
    std::vector<std::wstring> environmentSoundList;
    std::uint32_t environmentSound = 0;
    std::vector<std::wstring> underwaterSoundList;
    std::uint32_t underwaterSound = 0;
    std::array<float, 3> listenerPosition = {0.0f, 0.0f, 0.0f};
    bool listenerValid = false;
    bool paused = false;
    bool previousPaused = false;
    // Above 0 while the camera is below the water surface (written by the game every frame).
    float cameraUnderwater = 0.0f;
    std::uint32_t wantedSources = kWantedSources;
    // Sounds waiting to be played again (out of range, paused, or no free source).
    std::vector<std::uint32_t> pendingSounds;
    // Sounds released once they have finished.
    std::list<std::uint32_t> oneShotSounds;
    // The one speech sound; 0 when none.
    std::uint32_t speechHandle = 0;
    AudioSettings settings;
    // What Initialize makes its back end with: the OpenAL devices and the sound file index; tests
    // stand in their own (null: the system stays silent).
    AudioBackendFactory backendFactory = &CreateOpenALAudioBackend;
    // Initialize opens a device only while this is set.
    bool deviceEnabled = true;
    // Nonzero: the listener follows this game object instead of the camera.
    std::uint32_t followedObjectId = 0;
    // Null by default; freed at shutdown.
    std::unique_ptr<SpeechFinishedCallback> speechFinished;
    // The sounds of every registered game object by its id.
    std::unordered_map<std::uint32_t, std::unique_ptr<ObjectSoundSet>> objectSounds;

private:
    // The three timed updates of the event system.
    void AddUpdateListeners();
    void RemoveUpdateListeners();
    // Tests stand in a back end and a device of their own.
    friend struct AudioSystemTestAccess;

    // The listener's first placement, before a sound plays (see AudioSystemSounds.cpp).
    void PlaceListener();
    // The lists of an entered "audiosys" element; true when the music must start again.
    bool ReadLevelLists(XMLDocument& document, std::int32_t version);
    // The music's end as the streaming thread reports it, on the device that reports it.
    void EndMusic(AudioBackendDevice& reporter);
    // The fade-out step of a pass; the music volume of the pass.
    float UpdateMusicFadeOut(float volume);
    // An idle state's next track by the mode.
    void StartNextMusic();
    // Creates a sound of the object's for a key's value and sets it up; 0 when it fails.
    std::uint32_t CreateObjectSound(const std::string& title, const GameObject& object);

    std::array<EventSound, kEventSoundCount> m_eventSounds{};
    std::unique_ptr<AudioBackend> m_backend;
    // The animation and need sound keys by their order (animations first), made at the first
    // registration after a reset.
    std::unordered_map<KeyId, std::uint32_t> m_soundKeyOrder;
    AudioOutput* m_output = nullptr;
    bool m_windowActive = true;
    bool m_initialized = false;
};

AudioSystem* AUDIOSYSTEM();
