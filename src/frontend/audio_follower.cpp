/*
 * Compares each audio source with what was noted about it on the previous call, and turns the
 * differences into backend calls. The notes are keyed by source address, so they are dropped when
 * the scene's serial changes or a source is no longer found.
 */
#include "frontend/audio_follower.h"

#include "runtime/builtin/audio_source.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

void AudioFollower::sync(const rt::Scene& scene, bool quiet) {
    if (scene.serial() != serial_) {
        stop_all();
        serial_ = scene.serial();
    }
    for (auto& [source, state] : sources_) state.seen = false;

    for (rt::SceneObject* object : scene.all_objects()) {
        for (const auto& component : object->components()) {
            auto* source = dynamic_cast<const rt::AudioSource*>(component.get());
            if (!source) continue;
            SourceState& state = sources_[source];
            state.seen = true;
            bool playing = source->is_playing();
            const float volume = quiet ? 0.0f : source->volume;
            // The count reveals a restart between two frames in which the source was playing both
            // times. It is noted even if the backend returns -1, so a clip that can't be played is
            // not tried again until the next play.
            if (source->play_count() != state.seen_play_count) {
                state.seen_play_count = source->play_count();
                if (state.handle >= 0) backend_.stop(state.handle);
                state.handle = -1;
                // A looping source played and stopped within one frame stays silent; a short
                // clip that already ran out during a long frame still gets heard.
                bool audible = playing || !source->loop;
                if (audible && !source->clip.path.empty()) {
                    state.handle = backend_.play(source->clip.path, source->loop, volume);
                    state.volume = volume;
                }
            } else if (state.was_playing && !playing && state.handle >= 0) {
                backend_.stop(state.handle);
                state.handle = -1;
            } else if (state.handle >= 0 && volume != state.volume) {
                // Reached only when the source neither restarted nor stopped, so quiet mode
                // changes running sounds without starting them over.
                backend_.set_volume(state.handle, volume);
                state.volume = volume;
            }
            state.was_playing = playing;
        }
    }
    // Whatever the walk above did not mark has left the scene; its sound stops before the handle
    // is lost.
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (!it->second.seen) {
            if (it->second.handle >= 0) backend_.stop(it->second.handle);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioFollower::stop_all() {
    for (auto& [source, state] : sources_)
        if (state.handle >= 0) backend_.stop(state.handle);
    sources_.clear();
}

}  // namespace fe
