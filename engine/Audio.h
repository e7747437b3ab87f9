#pragma once
// Sound through SDL2_mixer. Without an audio device everything is silent and nothing fails.
#include "engine/GameObject.h"

#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    virtual ~AudioClip() = default;
    std::string name;
    void* native = nullptr;  // the mixer's chunk, or nullptr when silent
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    void Play();
    void Stop();
    bool isPlaying() const;
    int playCount() const { return playCount_; }  // how often Play started the clip (for tests)
private:
    int channel_ = -1;
    int playCount_ = 0;
};

namespace AudioListener {
void SetVolume(float volume);   // master volume 0..1
float volume();
void SetPause(bool paused);     // pauses all output
bool pause();
}  // namespace AudioListener

}  // namespace engine
