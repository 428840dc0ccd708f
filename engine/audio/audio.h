#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL_audio.h>

#include "engine/audio/audio_helper.h"
#include "engine/files/assets.h"

namespace engine {

// One entry of the sound bank: mono 16-bit samples at their own rate. A sound's id is its index
// in the bank; entries are never removed before shutdown (an unloaded one stays, emptied).
struct Sound {
    std::vector<std::int16_t> samples;
    std::int32_t sampleRate = 22050;
    std::uint64_t lastStartNs = 0;  // SDL_GetTicksNS of the last accepted play (main thread only)
    bool loading = false;           // a music decode will fill this entry
};

// One mixer voice; a free voice has sound -1.
struct Voice {
    std::int32_t sound = -1;
    double position = 0.0;  // read position in source samples
    double step = 1.0;      // source samples per output frame
    float gainL = 1.0f;
    float gainR = 1.0f;
    float level = 1.0f;     // current fade level
    float target = 1.0f;    // level the fade moves to
    float fadeRate = 0.0f;  // level change per second
    bool loop = false;
    bool music = false;   // uses the music volume, is never stolen, takes part in music fades
    int delayFrames = 0;  // frames of the current block before the voice starts sounding
};

// One asynchronous music load. The audio's helper thread reads the file into fileBytes (through
// readFile) and writes decoded and ok, then publishes done and touches the job no more; the main
// thread reads nothing but done until it is set. The main thread sets cancel to have the decode
// stop at its next block: the load then ends as a failed one.
struct MusicLoadJob {
    std::int32_t sound = -1;  // the bank entry it fills
    bool (*readFile)(const char* name, std::vector<unsigned char>& out) = nullptr;
    std::vector<unsigned char> fileBytes;
    Sound decoded;
    bool ok = false;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
};

// An effect start asked for on the main thread, waiting for the mixer to give it a voice.
struct EffectRequest {
    std::int32_t sound = -1;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
};

// The program's software mixer: one SDL device stream (stereo float, 44100 Hz) pulled by SDL's
// audio thread, a bank of mono 16-bit sounds, 48 voices and the current music track.
//
// Threads: the audio thread runs the stream callback (SDL holds the stream lock around it) and
// reads the bank and the voices. Every other operation runs on the main thread, which changes the
// bank and the voices only while it holds the same lock. An effect start does not take the lock:
// the main thread queues it, and whoever next holds the lock (the mixer at the start of its next
// block, or a main-thread change) gives the queued starts their voices, in the order they were
// asked for. The three volumes are atomics that the settings code writes directly; the mixer
// reads them once per block.
//
// The stream callback holds this object's address, so it is never copied or moved.
class Audio {
public:
    static constexpr int kVoiceCount = 48;

    Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    // Normally shutdown() has run already; if not, it runs here (while SDL audio is still up) so
    // that no callback or decode thread outlives the object.
    ~Audio();

    // Starts SDL audio and opens the default playback device stream. False (logged) when there is
    // no sound; everything after that is silently ignored.
    bool open();
    // Reads and decodes an asset into a new bank entry now. The sound id, or -1 (logged).
    std::int32_t loadSound(const char* name);
    // Reserves a bank entry marked loading for an asset that exists, and reads and decodes it on
    // the helper thread (a track is half a megabyte or more: reading it costs the main thread
    // milliseconds). The sound id, or -1 when there is no such file (logged).
    std::int32_t loadMusicAsync(const char* name);
    // Starts a non-looping effect voice. Ignored without a stream, for an unknown or too short
    // sound, for volume <= 0.001, for a pitch that is not positive, and when the same sound was
    // started less than minInterval seconds ago. The voice is taken when the queued start is
    // served (see startQueuedEffects); the main thread waits for the lock only when the queue is
    // full.
    void play(std::int32_t sound, float volume, float pitch, float pan, float minInterval);
    // Gives every queued effect start its voice, in order. The caller holds the lock (the mixer
    // does); tests call it to see a start at once.
    void startQueuedEffects();
    // Fades every music voice out and starts the sound as looping music fading in; -1 only fades
    // out. A track that is still loading starts in the update that collects it.
    void playMusic(std::int32_t sound, float fadeSeconds);
    // Stops the sound's voices and frees its samples (on the helper thread: returning a whole
    // track's pages to the system costs the main thread milliseconds); the entry stays, empty.
    void unload(std::int32_t sound);
    // Once per frame: collects finished music decodes.
    void update();
    // Tells every music decode to stop at its next block and waits for the helper thread, so that
    // this returns within a block's decode whatever the tracks' lengths. The stopped loads stay
    // in jobs, done and failed, for update (or shutdown) to collect.
    void cancelDecodes();
    // Stops the decodes (cancelDecodes) and the helper thread, closes the stream and frees the
    // bank.
    // Safe to call twice.
    void shutdown();

    // Fills frames of interleaved stereo floats from the voices. Runs on the audio thread (under
    // the stream lock); tests call it directly.
    void mix(float* out, int frames);
    // Starts the looping music voice fading in; the caller holds the lock (when there is a stream).
    void startMusicVoice(std::int32_t sound, float fadeSeconds);

    std::atomic<float> masterVolume{0.8f};
    std::atomic<float> sfxVolume{0.8f};
    std::atomic<float> musicVolume{0.5f};
    // Length of the crossfade at a music track's loop point; fixed after construction.
    float musicCrossfade = 3.0f;

    SDL_AudioStream* stream = nullptr;
    std::int32_t deviceRate = 44100;
    std::vector<Sound> sounds;
    Voice voices[kVoiceCount];
    std::vector<float> mixBuffer;  // audio thread's scratch block
    std::int32_t currentMusic = -1;
    float musicFade = 1.5f;
    std::vector<std::unique_ptr<MusicLoadJob>> jobs;
    AudioHelper helper;  // decodes the tracks and frees the samples given up

    // The queue of effect starts: one writer (the main thread) and one reader at a time (whoever
    // holds the lock). Both counters only grow; a slot is index % kQueuedEffects.
    static constexpr std::uint32_t kQueuedEffects = 256;
    EffectRequest queuedEffects[kQueuedEffects];
    std::atomic<std::uint32_t> queuedTaken{0};   // starts served
    std::atomic<std::uint32_t> queuedPosted{0};  // starts asked for

    // How assets are read and found; readAsset and assetExists unless a test points them
    // elsewhere. readFile also runs on the music threads.
    bool (*readFile)(const char* name, std::vector<unsigned char>& out) = &readAsset;
    bool (*fileExists)(const char* name) = &assetExists;

private:
    void lock();
    void unlock();
    // First free voice, or -1.
    int freeVoice() const;
    // Takes a voice for one effect (the first free one, else the effect furthest along; never
    // music); the caller holds the lock.
    void startEffect(const EffectRequest& request);
};

// Decodes a WAV or (for a name ending in ".ogg") Ogg Vorbis file held in memory into mono 16-bit
// samples at the file's own rate. False on failure (logged, except a failed WAV conversion).
// An Ogg sound longer than maxSamples is cut there (logged): no sound of the game comes near the
// default, and a damaged file could otherwise decode into gigabytes. An Ogg decode also stops,
// failed and without a log line, at the first block after cancel (if given) is set; out is then
// left as it was.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{64} << 20;
bool decodeSound(const std::vector<unsigned char>& bytes, const std::string& name, Sound& out,
                 std::size_t maxSamples = kMaxDecodedSamples, const std::atomic<bool>* cancel = nullptr);

// SDL's stream callback; userdata is the Audio.
void SDLCALL audioStreamCallback(void* userdata, SDL_AudioStream* stream, int additionalBytes, int totalBytes);

// A music decode on the helper thread: reads the file (unless its bytes are there already), decodes
// them, stores the result, then sets done. A file that cannot be read counts as a failed decode,
// and so does a load cancelled before or during its decode.
void musicLoadThreadMain(MusicLoadJob* job, std::string fileName);

}  // namespace engine
