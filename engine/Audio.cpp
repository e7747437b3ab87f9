#include "engine/Audio.h"

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/internal/AudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <string>

namespace engine {

namespace {
// A sound file that is decoded when the mixer can play it.
class MixerClip : public AudioClip {
public:
    explicit MixerClip(std::filesystem::path file);
    ~MixerClip() override;
    Mix_Chunk* chunk();
    void Unload();
private:
    std::filesystem::path file_;
    bool failed_ = false;
};

// What opening the device came to; the reason is logged on the main thread.
struct Opened {
    bool ok = false;
    std::string failure;
};

struct Mixer {
    bool open = false;
    float masterVolume = 1;
    bool paused = false;
    std::set<MixerClip*> clips;
    // Finding and opening a sound device can take a tenth of a second (a sound server that is
    // not there, a driver after another): it is done on a thread of its own, so the first
    // frame does not wait for it. Until it is open, everything is silent.
    std::future<Opened> opening;
};

// Never destroyed: the clips the resource cache keeps are released by static destructors
// at exit, in whatever order the statics were made, and they unregister here.
Mixer& mixer() {
    static Mixer* m = new Mixer;
    return *m;
}

int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

Opened OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {false, fmt::format("no audio ({}): the game stays silent", SDL_GetError())};
    // The dummy driver (headless runs) plays nothing and waits about three buffers when it
    // is closed: small buffers there make the program's exit quick.
    const char* driver = SDL_GetCurrentAudioDriver();
    const int chunk = driver && std::string(driver) == "dummy" ? 256 : 1024;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, chunk) != 0) {
        Opened failed{false, fmt::format("no audio device ({}): the game stays silent", Mix_GetError())};
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed;
    }
    Mix_AllocateChannels(16);
    return {true, {}};
}

// On the main thread: takes the device once the opening thread is done; true when it is open.
bool Ready() {
    Mixer& m = mixer();
    if (!m.opening.valid() || m.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return m.open;
    Opened opened = m.opening.get();
    if (!opened.failure.empty()) Log(opened.failure);
    m.open = opened.ok;
    if (m.open) {
        Mix_MasterVolume(MixVolume(m.masterVolume));
        if (m.paused) Mix_Pause(-1);
    }
    return m.open;
}

MixerClip::MixerClip(std::filesystem::path file) : file_(std::move(file)) { mixer().clips.insert(this); }

MixerClip::~MixerClip() {
    Unload();
    mixer().clips.erase(this);
}

Mix_Chunk* MixerClip::chunk() {
    if (!native && !failed_ && mixer().open) {
        native = Mix_LoadWAV(file_.c_str());
        if (!native) {
            failed_ = true;
            Log("broken sound {}: {}", file_.string(), Mix_GetError());
        }
    }
    return static_cast<Mix_Chunk*>(native);
}

void MixerClip::Unload() {
    if (native && mixer().open) Mix_FreeChunk(static_cast<Mix_Chunk*>(native));
    native = nullptr;
}

}  // namespace

namespace audio {
void Open() {
    Mixer& m = mixer();
    if (m.open || m.opening.valid()) return;
    m.opening = RunAside(OpenDevice);
}

bool WaitOpen() {
    Mixer& m = mixer();
    if (m.opening.valid()) m.opening.wait();
    return Ready();
}

void Close() {
    Mixer& m = mixer();
    WaitOpen();
    if (!m.open) return;
    Mix_HaltChannel(-1);
    for (MixerClip* clip : m.clips) clip->Unload();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.open = false;
}

std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file) { return std::make_shared<MixerClip>(file); }
}  // namespace audio

void AudioSource::Play() {
    ++playCount_;
    auto* clip = dynamic_cast<MixerClip*>(this->clip.get());
    Mix_Chunk* chunk = clip && Ready() ? clip->chunk() : nullptr;
    if (!chunk) return;
    Stop();
    channel_ = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel_ >= 0) Mix_Volume(channel_, MixVolume(volume));
}

void AudioSource::Stop() {
    if (isPlaying()) Mix_HaltChannel(channel_);
    channel_ = -1;
}

bool AudioSource::isPlaying() const {
    if (channel_ < 0 || !Ready() || !clip || !clip->native) return false;
    return Mix_Playing(channel_) && Mix_GetChunk(channel_) == clip->native;
}

namespace AudioListener {
void SetVolume(float v) {
    mixer().masterVolume = std::clamp(v, 0.f, 1.f);
    if (Ready()) Mix_MasterVolume(MixVolume(mixer().masterVolume));
}
float volume() { return mixer().masterVolume; }
void SetPause(bool paused) {
    mixer().paused = paused;
    if (!Ready()) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}
bool pause() { return mixer().paused; }
}  // namespace AudioListener

}  // namespace engine
