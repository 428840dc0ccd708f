/*
 * Runs the main-thread side of the sound system: opens the device stream, fills the sound bank and
 * turns play requests into voices for the mixer. Effect starts pass through a ring buffer with two
 * counters, which is emptied before music changes and unloads so that requests keep their order.
 * Music gets its bank entry at once, is decoded on the helper thread and is put in place by
 * update, so update has to keep being called.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <SDL3/SDL.h>

namespace engine {
namespace {

}  // namespace

Audio::~Audio() {
    // Once SDL's audio subsystem is gone it has destroyed the stream itself.
    if (stream && !SDL_WasInit(SDL_INIT_AUDIO)) stream = nullptr;
    shutdown();
}

// Without a stream no callback runs, so there is nothing to exclude. stream must not change
// between a lock and its unlock.
void Audio::lock() {
    if (stream) SDL_LockAudioStream(stream);
}

void Audio::unlock() {
    if (stream) SDL_UnlockAudioStream(stream);
}

int Audio::freeVoice() const {
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[i].sound < 0) return i;
    return -1;
}

bool Audio::open() {
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        SDL_Log("Audio: brak dzwieku (%s)", SDL_GetError());
        return false;
    }
    SDL_AudioSpec spec;
    spec.format = SDL_AUDIO_F32LE;
    spec.channels = 2;
    spec.freq = 44100;
    SDL_AudioStream* opened =
        SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, audioStreamCallback, this);
    if (!opened) {
        SDL_Log("Audio: nie mozna otworzyc urzadzenia (%s)", SDL_GetError());
        return false;
    }
    // The device starts paused, so nothing mixes before these are set.
    stream = opened;
    deviceRate = spec.freq;
    SDL_ResumeAudioStreamDevice(stream);
    return true;
}

std::int32_t Audio::loadSound(const char* name) {
    std::vector<unsigned char> bytes;
    if (!readFile(name, bytes)) {
        SDL_Log("Audio: brak pliku %s", name);
        return -1;
    }
    Sound sound;
    if (!decodeSound(bytes, name, sound)) return -1;
    // Decoding is already done, so the mixer is held up only for the push_back, which may
    // reallocate the bank it reads.
    lock();
    sounds.push_back(std::move(sound));
    const std::int32_t id = static_cast<std::int32_t>(sounds.size()) - 1;
    unlock();
    return id;
}

std::int32_t Audio::loadMusicAsync(const char* name) {
    auto job = std::make_unique<MusicLoadJob>();
    if (!fileExists(name)) {
        SDL_Log("Audio: brak pliku %s", name);
        return -1;
    }
    job->readFile = readFile;
    Sound placeholder;
    placeholder.loading = true;
    lock();
    sounds.push_back(std::move(placeholder));
    job->sound = static_cast<std::int32_t>(sounds.size()) - 1;
    unlock();

    // The helper gets a raw pointer. The job is held by unique_ptr, so its address stays the same
    // while the jobs vector grows or shifts.
    if (!helper.decode(job.get(), name)) {
        // Treated like a failed decode: the entry stays empty and is asked for again later.
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Audio: nie mozna uruchomic dekodowania %s", name);
        lock();
        sounds[job->sound].loading = false;
        unlock();
        return job->sound;
    }
    // Read before the move, which leaves job null.
    const std::int32_t id = job->sound;
    jobs.push_back(std::move(job));
    return id;
}

void Audio::play(std::int32_t sound, float volume, float pitch, float pan, float minInterval) {
    if (!stream || sound < 0 || sound >= static_cast<std::int32_t>(sounds.size())) return;
    if (!(volume > 0.001f) || !(pitch > 0.0f) || !std::isfinite(pitch)) return;
    Sound& entry = sounds[sound];
    if (entry.samples.size() < 2) return;

    // The rate limit is main-thread state: tested and written before the lock.
    const std::uint64_t now = SDL_GetTicksNS();
    const float intervalNs = minInterval * 1e9f;
    std::uint64_t interval = 0;  // a negative or NaN interval never drops a call
    // Converting a float of 2^64 or more to uint64 is undefined, so such intervals are capped.
    if (intervalNs >= 1.8446744e19f)
        interval = UINT64_MAX;
    else if (intervalNs > 0.0f)
        interval = static_cast<std::uint64_t>(intervalNs);
    // A dropped call does not renew lastStartNs: with minInterval 0.05 and a call every 10 ms,
    // starts pass at 0, 50 and 100 ms.
    if (now - entry.lastStartNs < interval) return;
    entry.lastStartNs = now;

    const EffectRequest request{sound, volume, pitch, pan};
    const std::uint32_t posted = queuedPosted.load(std::memory_order_relaxed);
    // The unsigned difference stays right when the counters wrap: posted 4 and taken 0xFFFFFFFE
    // give 6 waiting. The acquire makes sure a slot has been read before it is overwritten.
    if (posted - queuedTaken.load(std::memory_order_acquire) >= kQueuedEffects) {
        // The mixer has fallen behind by a whole queue: serve it here, in order, under the lock.
        lock();
        startQueuedEffects();
        startEffect(request);
        unlock();
        return;
    }
    queuedEffects[posted % kQueuedEffects] = request;
    // Release publishes the slot's contents before the new count, so the reader never sees a
    // half-written request.
    queuedPosted.store(posted + 1, std::memory_order_release);
}

void Audio::startQueuedEffects() {
    const std::uint32_t posted = queuedPosted.load(std::memory_order_acquire);
    std::uint32_t taken = queuedTaken.load(std::memory_order_relaxed);
    while (taken != posted) {
        startEffect(queuedEffects[taken % kQueuedEffects]);
        taken += 1;
    }
    // Stored only after the loop, so play cannot reuse a slot still being read. Starts posted
    // meanwhile wait for the next call.
    queuedTaken.store(taken, std::memory_order_release);
}

void Audio::startEffect(const EffectRequest& request) {
    // The sound may have been unloaded since it was asked for.
    if (request.sound < 0 || request.sound >= static_cast<std::int32_t>(sounds.size())) return;
    const Sound& entry = sounds[request.sound];
    if (entry.samples.size() < 2) return;
    int slot = freeVoice();
    if (slot < 0) {
        // Steal the effect furthest along; music is never stolen.
        double furthest = -1.0;
        // Position counts source samples, not a share of the length: a voice at 30000 of 100000 is
        // taken before one at 9000 of 10000.
        for (int i = 0; i < kVoiceCount; ++i) {
            if (voices[i].music) continue;
            if (voices[i].position > furthest) {
                furthest = voices[i].position;
                slot = i;
            }
        }
    }
    if (slot < 0) return;
    const float pan = request.pan;
    const float volume = request.volume;
    float p = pan;
    // The negated test also catches NaN, which goes to the centre; anything below -1 goes hard
    // left.
    if (!(p >= -1.0f)) p = std::isnan(pan) ? 0.0f : -1.0f;
    if (p > 1.0f) p = 1.0f;
    Voice& v = voices[slot];
    v = Voice{};
    v.sound = request.sound;
    // A 22050 Hz sound at pitch 2 on a 44100 Hz stream advances 1 source sample per output frame.
    v.step = static_cast<double>(entry.sampleRate) * request.pitch / deviceRate;
    // Constant-power panning: the centre gives both sides about 1 * volume, hard left gives 1.4142
    // and 0.
    v.gainL = std::sqrt((1.0f - p) * 0.5f) * volume * 1.4142f;
    v.gainR = std::sqrt((1.0f + p) * 0.5f) * volume * 1.4142f;
    v.level = 1.0f;
    v.target = 1.0f;
    v.fadeRate = 0.0f;
    v.loop = false;
    v.music = false;
}

void Audio::startMusicVoice(std::int32_t sound, float fadeSeconds) {
    if (sound < 0 || sound >= static_cast<std::int32_t>(sounds.size())) return;
    const Sound& entry = sounds[sound];
    if (entry.samples.size() < 2) return;
    const int slot = freeVoice();
    if (slot < 0) return;
    Voice& v = voices[slot];
    v = Voice{};
    v.sound = sound;
    v.position = 0.0;
    v.step = static_cast<double>(entry.sampleRate) / deviceRate;
    v.gainL = 1.0f;
    v.gainR = 1.0f;
    v.level = 0.0f;
    v.target = 1.0f;
    // The floor of 0.05 s avoids dividing by zero; a 2 s fade moves the level by 0.5 per second.
    v.fadeRate = 1.0f / std::max(fadeSeconds, 0.05f);
    v.loop = true;
    v.music = true;
}

void Audio::playMusic(std::int32_t sound, float fadeSeconds) {
    if (!stream || sound == currentMusic) return;
    lock();
    startQueuedEffects();  // effects asked for before this keep their place
    const float rate = 1.0f / std::max(fadeSeconds, 0.05f);
    for (Voice& v : voices) {
        if (v.sound >= 0 && v.music) {
            v.target = 0.0f;
            v.fadeRate = rate;
        }
    }
    // Does nothing for -1 or for a track still loading. currentMusic and musicFade are kept so
    // that update can start the latter.
    startMusicVoice(sound, fadeSeconds);
    currentMusic = sound;
    musicFade = fadeSeconds;
    unlock();
}

void Audio::unload(std::int32_t sound) {
    if (sound < 0 || sound >= static_cast<std::int32_t>(sounds.size())) return;
    lock();
    // Queued starts of this sound get voices now and lose them in the loop below; left queued,
    // they would be served after the unload.
    startQueuedEffects();
    for (Voice& v : voices)
        if (v.sound == sound) v = Voice{};
    if (currentMusic == sound) currentMusic = -1;
    std::vector<std::int16_t> samples;
    samples.swap(sounds[sound].samples);
    // Makes update throw away a decode still under way for this entry.
    sounds[sound].loading = false;
    unlock();
    // Freed here only when the helper cannot be started.
    if (!samples.empty()) helper.release(samples);
}

void Audio::update() {
    for (std::size_t i = 0; i < jobs.size();) {
        MusicLoadJob& job = *jobs[i];
        if (!job.done.load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        lock();
        startQueuedEffects();
        Sound& entry = sounds[job.sound];
        // False when the sound was unloaded during its decode; the result is then dropped with the
        // job.
        if (entry.loading) {
            entry.loading = false;
            if (job.ok) {
                entry.samples = std::move(job.decoded.samples);
                entry.sampleRate = job.decoded.sampleRate;
            }
            if (job.sound == currentMusic) startMusicVoice(job.sound, musicFade);
        }
        unlock();
        // i stays put, because the next job moves into this place.
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Audio::cancelDecodes() {
    // Every decode is told before the wait: the one under way stops at its next block, the
    // queued ones end as soon as the helper takes them.
    for (auto& job : jobs) job->cancel.store(true, std::memory_order_relaxed);
    helper.finish();
}

void Audio::shutdown() {
    cancelDecodes();
    // Only after cancelDecodes has waited for the helper, which works through raw pointers to
    // these jobs.
    jobs.clear();
    helper.stop();
    if (stream) {
        SDL_DestroyAudioStream(stream);
        stream = nullptr;
    }
    // With the stream destroyed no callback can run, so voices, queue and bank are reset without
    // the lock.
    for (Voice& v : voices) v = Voice{};
    queuedTaken.store(queuedPosted.load(std::memory_order_relaxed), std::memory_order_relaxed);
    currentMusic = -1;
    // Swapping with an empty vector also gives back the capacity, which clear() would keep.
    std::vector<Sound>().swap(sounds);
}

void musicLoadThreadMain(MusicLoadJob* job, std::string fileName) {
    const auto cancelled = [job] { return job->cancel.load(std::memory_order_relaxed); };
    if (cancelled()) {
        job->ok = false;
    } else if (job->fileBytes.empty() && job->readFile != nullptr && !job->readFile(fileName.c_str(), job->fileBytes)) {
        SDL_Log("Audio: brak pliku %s", fileName.c_str());  // gone since it was found
        job->ok = false;
    } else if (cancelled()) {
        job->ok = false;  // the read took long enough for a cancel to come
    } else {
        job->ok = decodeSound(job->fileBytes, fileName, job->decoded, kMaxDecodedSamples, &job->cancel);
    }
    // Must stay the last access on every path: once done is set, update may destroy the job.
    job->done.store(true, std::memory_order_release);
}

}  // namespace engine
