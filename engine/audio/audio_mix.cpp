#include <cmath>
#include <cstring>

#include <SDL3/SDL.h>

#include "engine/audio/audio.h"

namespace engine {

void SDLCALL audioStreamCallback(void* userdata, SDL_AudioStream* stream, int additionalBytes, int) {
    const int frames = additionalBytes / 8;
    if (frames < 1) return;
    Audio* audio = static_cast<Audio*>(userdata);
    // Grows only when a block is larger than any before; never shrinks.
    audio->mixBuffer.resize(static_cast<std::size_t>(frames) * 2);
    audio->mix(audio->mixBuffer.data(), frames);
    SDL_PutAudioStreamData(stream, audio->mixBuffer.data(), frames * 8);
}

void Audio::mix(float* out, int frames) {
    // The effects asked for since the last block start in this one.
    startQueuedEffects();
    if (frames < 1) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));

    const float master = masterVolume.load(std::memory_order_relaxed);
    const float sfx = sfxVolume.load(std::memory_order_relaxed);
    const float music = musicVolume.load(std::memory_order_relaxed);
    const float crossfade = musicCrossfade;
    const float frameTime = 1.0f / static_cast<float>(deviceRate);

    for (int k = 0; k < kVoiceCount; ++k) {
        Voice& v = voices[k];
        if (v.sound < 0) continue;
        if (v.sound >= static_cast<std::int32_t>(sounds.size())) {
            v = Voice{};
            continue;
        }
        const std::vector<std::int16_t>& samples = sounds[v.sound].samples;
        const std::size_t n = samples.size();
        if (n < 2) {  // its samples were released
            v = Voice{};
            continue;
        }
        const std::int16_t* s = samples.data();
        const double last = static_cast<double>(n - 1);
        const float vol = (v.music ? music : sfx) * master * (1.0f / 32768.0f);
        const double xfade = static_cast<double>(deviceRate) * crossfade * v.step;
        const bool mayCrossfade = v.loop && v.music && crossfade > 0.05f && static_cast<double>(n) > 4.0 * xfade;

        int first = 0;
        if (v.delayFrames > 0) {
            first = v.delayFrames < frames ? v.delayFrames : frames;
            v.delayFrames -= first;
        }
        for (int f = first; f < frames; ++f) {
            // Near the loop point a copy starts from the beginning and fades in while this one
            // fades out, so a track loops without a seam.
            if (mayCrossfade && v.loop && v.target > 0.0f && v.position >= last - xfade) {
                const int slot = freeVoice();
                if (slot >= 0) {
                    Voice& copy = voices[slot];
                    copy = v;
                    copy.position = 0.0;
                    copy.level = 0.0f;
                    copy.target = 1.0f;
                    copy.fadeRate = 1.0f / crossfade;
                    // The copy sounds from the next frame on, in step with this voice. Voices are
                    // mixed one after the other: a later slot waits out the frames already mixed,
                    // an earlier slot (mixed again only in the next block) starts as far along as
                    // those frames would have taken it.
                    const int ahead = frames - f - 1;
                    if (slot > k) {
                        copy.delayFrames = f + 1;
                    } else {
                        copy.position = static_cast<double>(ahead) * copy.step;
                        copy.level = std::fmin(1.0f, static_cast<float>(ahead) * copy.fadeRate * frameTime);
                    }
                    v.loop = false;
                    v.target = 0.0f;
                    v.fadeRate = 1.0f / crossfade;
                }
            }
            if (v.position >= last) {
                if (!v.loop) {
                    v = Voice{};
                    break;
                }
                // Exactly position - (n - 1) for a step shorter than the sound; a tiny sound at a
                // high pitch still lands inside it.
                v.position = std::fmod(v.position, last);
            }
            const std::size_t i = static_cast<std::size_t>(v.position);
            const float t = static_cast<float>(v.position - static_cast<double>(i));
            const float value = ((1.0f - t) * s[i] + s[i + 1] * t) * vol * v.level;
            out[2 * f] += value * v.gainL;
            out[2 * f + 1] += value * v.gainR;
            v.position += v.step;
            if (v.level != v.target) {
                const float delta = v.fadeRate * frameTime;
                if (v.level < v.target)
                    v.level = v.level + delta >= v.target ? v.target : v.level + delta;
                else
                    v.level = v.level - delta <= v.target ? v.target : v.level - delta;
                if (v.level <= 0.0f && v.target <= 0.0f) {
                    v = Voice{};
                    break;
                }
            }
        }
    }

    // Soft clip of the whole block.
    const int count = frames * 2;
    for (int i = 0; i < count; ++i) {
        const float x = out[i];
        out[i] = x / (std::fabs(x) * 0.5f + 1.0f) * 1.2f;
    }
}

}  // namespace engine
