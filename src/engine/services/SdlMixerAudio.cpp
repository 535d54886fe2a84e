/*
 * Plays cues, loops and music on SDL_mixer channels, from files decoded in the background or one
 * per Update. The loader fills the chunks and then sets loaded_; TakeLoaded sees that on the main
 * thread, sets ready_ and starts the loops that were waiting. Until ready_ is set, the play calls
 * leave the chunks alone. Music calls only change the fader, and ApplyMusic turns its tracks into
 * channel volumes. Update has to keep running, because it drives both the takeover and the fades.
 */
#include "engine/services/SdlMixerAudio.h"

#include "engine/platform/BoundedFile.h"
#include "engine/platform/Platform.h"

#include "engine/services/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace pp {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// About 23 ms: short enough that a pickup sounds with the pickup.
constexpr int kBufferFrames = 1024;
constexpr int kMixChannels = 32;
// Music has channels 0 and 1, which leaves 30 of the 32 for cues and loops.
constexpr int kMusicChannels = static_cast<int>(MusicFader::kMaxTracks);
constexpr int kPitchStepsPerSemitone = 4;

}  // namespace

SdlMixerAudio::SdlMixerAudio(std::filesystem::path folder, std::vector<Cue> cues,
                             std::vector<std::string> music)
    : folder_(std::move(folder)) {
    // Rounds as Pitched does, so an announced pitch finds its ready copy: 1.5 semitones is step 6,
    // -0.5 is step -2.
    auto step = [](float semitones) {
        return static_cast<int>(std::lround(semitones * kPitchStepsPerSemitone));
    };
    for (auto& c : cues)
        cues_.push_back(
            Sound{std::move(c.name), nullptr, {}, step(c.lowestSemitones), step(c.highestSemitones)});
    for (auto& m : music) music_.push_back(Sound{std::move(m), nullptr, {}, 0, 0});
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "); the game plays silently");
        // No loader starts, so loaded_ is set here for callers that poll Loaded; open_ stays
        // false.
        loaded_ = true;
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        Log::Warning(std::string("audio: no audio device (") + Mix_GetError() + "); the game plays silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        loaded_ = true;
        return;
    }
    open_ = true;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // PitchedStep reads samples as interleaved 16-bit pairs. In any other device format, cues play
    // unpitched.
    pcm16Stereo_ = format == AUDIO_S16SYS && channels == 2;
    Mix_AllocateChannels(kMixChannels);
    // Effects never take the music's channels.
    Mix_ReserveChannels(kMusicChannels);
    for (int c = 0; c < kMusicChannels; ++c) Mix_Volume(c, 0);
    // Without threads the files are decoded one a frame from Update, so the first frame is not held up.
    if (Platform::kThreads) loader_ = std::thread([this] { Load(); });
}

SdlMixerAudio::~SdlMixerAudio() {
    // The loader writes to cues_, music_ and loadErrors_, so it has to finish before the chunks
    // are freed.
    if (loader_.joinable()) loader_.join();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto* sounds : {&cues_, &music_}) {
        for (Sound& s : *sounds) {
            // A pitched chunk does not own its samples; they belong to the vector stored beside it
            // and go with the map.
            for (auto& [step, p] : s.pitched) Mix_FreeChunk(p.first);
            if (s.chunk) Mix_FreeChunk(s.chunk);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// On the loader thread: touches only the chunks and the error list, which the main thread reads
// after loaded_ is set.
void SdlMixerAudio::Load() {
    while (LoadNext()) {
    }
}

// Decodes the next sound not yet loaded; false once every one has been.
bool SdlMixerAudio::LoadNext() {
    const size_t total = cues_.size() + music_.size();
    if (nextToLoad_ >= total) {
        // Release order makes the chunks and errors written before it visible to a thread that
        // reads loaded_ with acquire.
        loaded_.store(true, std::memory_order_release);
        return false;
    }
    // One index runs over both lists: with 10 cues, index 12 is music_[2].
    Sound& s = nextToLoad_ < cues_.size() ? cues_[nextToLoad_] : music_[nextToLoad_ - cues_.size()];
    // Advanced before reading, so a refused file is passed over and not tried again.
    ++nextToLoad_;
    const std::filesystem::path file = folder_ / (s.name + ".ogg");
    std::string bytes;
    try {
        bytes = BoundedFile::Read(file, BoundedFile::kSoundBytes);
    } catch (const BoundedFile::Error& e) {
        loadErrors_.push_back(e.problem == BoundedFile::Problem::Missing
                                  ? "audio: no sound file " + file.string() + "; that sound stays silent"
                                  : "audio: " + std::string(e.what()) + "; that sound stays silent");
        // True means the loader should go on, not that this sound was loaded.
        return true;
    }
    // The chunk is decoded whole, so the bytes need not outlive the call.
    s.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    // An empty chunk is refused too, since PitchedStep computes frames - 1, which would wrap
    // around at 0 frames.
    if (!s.chunk || s.chunk->alen == 0) {
        loadErrors_.push_back("audio: cannot read " + file.string() + " (" +
                              (s.chunk ? std::string("no samples") : std::string(Mix_GetError())) +
                              "); that sound stays silent");
        if (s.chunk) Mix_FreeChunk(s.chunk);
        s.chunk = nullptr;
        return true;
    }
    // Step 0 returns the plain chunk, so the 0..0 range of the music makes no copies.
    for (int step = s.lowestStep; step <= s.highestStep; ++step) PitchedStep(s, step);
    return true;
}

void SdlMixerAudio::WaitLoaded() {
    if (loader_.joinable()) loader_.join();
    // Without threads, whatever Update has not yet decoded is decoded here in one go.
    if (!Platform::kThreads) Load();
    TakeLoaded();
}

void SdlMixerAudio::TakeLoaded() {
    // ready_ is a plain bool for the main thread; the acquire load pairs with the release store in
    // LoadNext.
    if (ready_ || !loaded_.load(std::memory_order_acquire)) return;
    ready_ = true;
    for (const std::string& e : loadErrors_) Log::Warning(e);
    loadErrors_.clear();
    // Loops asked for while loading start now.
    std::map<std::string, Loop, std::less<>> wanted;
    // Emptied first because StartLoop ignores a name already in loops_. A loop whose file failed
    // to load drops out here.
    wanted.swap(loops_);
    for (const auto& [name, loop] : wanted) StartLoop(name, loop.volume);
}

SdlMixerAudio::Sound* SdlMixerAudio::Find(std::vector<Sound>& sounds, std::string_view name) {
    for (Sound& s : sounds) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Maps 0..1 to SDL_mixer's 0..128: 0.5 gives 64, and a gain under 1/256 rounds to silence.
int SdlMixerAudio::Volume128(float gain) const {
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

Mix_Chunk* SdlMixerAudio::Pitched(Sound& sound, float pitch) {
    // Pitch 2 is 12 semitones, so step 48. The floor of 0.25, two octaves down, keeps log2 away
    // from zero and negative input.
    const double semitones = 12.0 * std::log2(std::max(pitch, 0.25f));
    return PitchedStep(sound, static_cast<int>(std::lround(semitones * kPitchStepsPerSemitone)));
}

// On the loader thread while loading, on the main thread afterwards; never both at once.
Mix_Chunk* SdlMixerAudio::PitchedStep(Sound& sound, int step) {
    if (step == 0 || !pcm16Stereo_ || !sound.chunk) return sound.chunk;
    if (auto it = sound.pitched.find(step); it != sound.pitched.end()) return it->second.first;
    // Linear resampling: reading `ratio` source frames per output frame raises the pitch by it.
    const double ratio = std::exp2(static_cast<double>(step) / (12.0 * kPitchStepsPerSemitone));
    const auto* src = reinterpret_cast<const int16_t*>(sound.chunk->abuf);
    const size_t frames = sound.chunk->alen / (2 * sizeof(int16_t));
    // A step of 48 has ratio 2 and turns 1000 frames into 500; -48 turns them into 2000.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) / ratio));
    std::vector<int16_t> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * ratio;
        // Blends the two source frames around `at`: position 1.5 is half of frame 1 and half of
        // frame 2. Both indexes stop at the last frame.
        const size_t a = std::min(frames - 1, static_cast<size_t>(at));
        const size_t b = std::min(frames - 1, a + 1);
        const double f = at - static_cast<double>(a);
        for (int c = 0; c < 2; ++c) {
            out[i * 2 + c] =
                static_cast<int16_t>(std::lround(src[a * 2 + c] * (1.0 - f) + src[b * 2 + c] * f));
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()),
                                         static_cast<Uint32>(out.size() * sizeof(int16_t)));
    if (!chunk) return sound.chunk;
    auto& kept = sound.pitched[step];
    kept.second = std::move(out);  // the chunk points into this buffer, which a move keeps
    kept.first = chunk;
    return chunk;
}

void SdlMixerAudio::PlayCue(std::string_view cue, float volume, float pitch) {
    // A cue that comes too early or during a pause is dropped, not queued, so it cannot sound
    // late.
    if (!ready_ || paused_) return;
    Sound* s = Find(cues_, cue);
    if (!s || !s->chunk) return;
    const int v = Volume128(std::clamp(volume, 0.0f, 1.0f) * volumes_.sfx * volumes_.master);
    if (v == 0) return;
    Mix_Chunk* chunk = Pitched(*s, pitch);
    // Locked, so the channel never mixes a buffer at the volume of its last sound.
    SDL_LockAudio();
    // -1 picks a free channel outside the reserved ones; with none free, the cue is dropped.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, v);
    SDL_UnlockAudio();
}

void SdlMixerAudio::StartLoop(std::string_view cue, float volume) {
    if (!open_ || loops_.contains(std::string(cue))) return;
    // Channel -1 marks a loop still waiting for its file; TakeLoaded starts it with this volume.
    Loop loop{-1, std::clamp(volume, 0.0f, 1.0f)};
    if (ready_) {
        Sound* s = Find(cues_, cue);
        if (!s || !s->chunk) return;
        SDL_LockAudio();
        loop.channel = Mix_PlayChannel(-1, s->chunk, -1);
        if (loop.channel >= 0)
            Mix_Volume(loop.channel, Volume128(loop.volume * volumes_.sfx * volumes_.master));
        SDL_UnlockAudio();
        // Not recorded, so a later StartLoop for the same name can try again.
        if (loop.channel < 0) return;
        // A loop started during a pause waits on its channel until SetPaused resumes them all.
        if (paused_) Mix_Pause(loop.channel);
    }
    loops_.emplace(std::string(cue), loop);
}

void SdlMixerAudio::StopLoop(std::string_view cue) {
    const auto it = loops_.find(cue);
    if (it == loops_.end()) return;
    // A waiting loop has no channel to halt; erasing it is enough to keep TakeLoaded from starting
    // it.
    if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
    loops_.erase(it);
}

void SdlMixerAudio::PlayMusic(std::string_view music, float fadeSeconds) {
    if (!open_ || fader_.Current() == music) return;
    fader_.Play(music, fadeSeconds);
    ApplyMusic();
}

void SdlMixerAudio::StopMusic(float fadeSeconds) {
    fader_.Stop(fadeSeconds);
    ApplyMusic();
}

void SdlMixerAudio::SetVolumes(const Volumes& volumes) {
    volumes_.master = std::clamp(volumes.master, 0.0f, 1.0f);
    volumes_.sfx = std::clamp(volumes.sfx, 0.0f, 1.0f);
    volumes_.music = std::clamp(volumes.music, 0.0f, 1.0f);
    // Without a device the volumes are still stored, but there are no channels to set.
    if (!open_) return;
    ApplyLoopVolumes();
    ApplyMusic();
}

void SdlMixerAudio::SetMusicDuck(float gain, float fadeSeconds) {
    fader_.SetDuck(gain, fadeSeconds);
    ApplyMusic();
}

void SdlMixerAudio::SetPaused(bool paused) {
    if (paused == paused_ || !open_) {
        paused_ = paused;
        return;
    }
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void SdlMixerAudio::Update(double realDeltaSeconds) {
    if (!open_) return;
    if (!Platform::kThreads && !ready_) LoadNext();
    TakeLoaded();
    // Loading goes on during a pause, while fades stand still and continue from the same point.
    if (paused_) return;
    fader_.Update(realDeltaSeconds);
    ApplyMusic();
}

void SdlMixerAudio::ApplyLoopVolumes() {
    for (const auto& [name, loop] : loops_) {
        if (loop.channel >= 0)
            Mix_Volume(loop.channel, Volume128(loop.volume * volumes_.sfx * volumes_.master));
    }
}

// Puts the fader's tracks on the two music channels and sets their volumes; only what changed
// reaches SDL, so a frame without a fade costs a few comparisons.
void SdlMixerAudio::ApplyMusic() {
    // The fader keeps requests made during loading; the first ApplyMusic after the takeover starts
    // their tracks.
    if (!ready_) return;
    const auto& tracks = fader_.Tracks();
    // Channels of tracks the fader has dropped are freed first, so that a new track finds an empty
    // one below.
    for (int c = 0; c < kMusicChannels; ++c) {
        MusicChannel& ch = musicChannels_[c];
        if (ch.track.empty()) continue;
        const bool kept =
            std::any_of(tracks.begin(), tracks.end(), [&](const auto& t) { return t.name == ch.track; });
        if (!kept) {
            Mix_HaltChannel(c);
            ch = MusicChannel{};
        }
    }
    for (const auto& t : tracks) {
        // Looks for the channel already playing this track, and failing that takes the first empty
        // one.
        int c = 0;
        while (c < kMusicChannels && musicChannels_[c].track != t.name) ++c;
        if (c == kMusicChannels) {
            c = 0;
            while (c < kMusicChannels && !musicChannels_[c].track.empty()) ++c;
            Sound* s = Find(music_, t.name);
            // A track without a usable file stays silent while its fade runs on in the fader.
            if (c == kMusicChannels || !s || !s->chunk) continue;
            SDL_LockAudio();
            // Silenced before it starts, so the loop is not heard at the channel's previous
            // volume; the stored 0 below matches.
            Mix_Volume(c, 0);
            Mix_PlayChannel(c, s->chunk, -1);
            SDL_UnlockAudio();
            if (paused_) Mix_Pause(c);
            musicChannels_[c] = MusicChannel{t.name, 0};
        }
        // A gain of 0.7 ducked to 0.5 at full volumes gives 0.35 x 128 = 44.8, so 45.
        const int v = Volume128(fader_.Gain(t.name) * fader_.Duck() * volumes_.music * volumes_.master);
        if (v != musicChannels_[c].volume) {
            Mix_Volume(c, v);
            musicChannels_[c].volume = v;
        }
    }
}

}  // namespace pp
