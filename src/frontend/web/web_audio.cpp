/*
 * Plays sound clips in the browser through Web Audio. A play request first passes a cached header
 * check in C++, then goes to JavaScript, which reads the file, decodes it once per path and gives
 * each sound its own gain node and handle. Decoding is asynchronous, so a handle can be returned
 * before its sound starts. Stop and volume calls look that handle up in the same module state and
 * ignore one that is not there, including the -1 of a failed play.
 */
#include "frontend/web/web_audio.h"

#include <fstream>

#include <emscripten/emscripten.h>

#include "runtime/core/log.h"
#include "runtime/data/assets.h"

namespace fe::web {
namespace {

// clang-format off
// One shared state on the module: the context, the decoded clips by path and the sounds by handle.
EM_JS(int, js_audio_play, (const char* path, int loop, float volume), {
    var A = Module.orvantheAudio;
    if (!A) {
        var Context = (typeof window === 'object') && (window.AudioContext || window.webkitAudioContext);
        if (!Context) return -1;
        A = Module.orvantheAudio = {context: new Context(), clips: {}, sounds: {}, next: 1};
        // Browsers may keep a context suspended until the user interacts with the page, so each of
        // these events tries to resume it.
        var resume = function() { if (A.context.state !== 'running') A.context.resume(); };
        ['pointerdown', 'touchend', 'keydown'].forEach(function(type) {
            window.addEventListener(type, resume, {capture: true});
        });
    }
    var file = UTF8ToString(path);
    var clip = A.clips[file];
    if (!clip) {
        var bytes;
        try { bytes = FS.readFile(file); } catch (e) { return -1; }
        // Stored before decoding ends, so a second play of the same path joins the waiting list
        // instead of decoding again.
        clip = A.clips[file] = {buffer: null, failed: false, waiting: []};
        // decodeAudioData takes a whole ArrayBuffer and detaches it, so it gets a copy of just
        // this view: 100 bytes at offset 8 give bytes 8 to 107.
        A.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
            .then(function(buffer) {
                clip.buffer = buffer;
                clip.waiting.forEach(function(start) { start(buffer); });
                clip.waiting = [];
            }, function() { clip.failed = true; clip.waiting = []; });
    }
    if (clip.failed) return -1;
    var handle = A.next++;
    var sound = {gain: A.context.createGain(), source: null, stopped: false};
    sound.gain.gain.value = volume;
    sound.gain.connect(A.context.destination);
    A.sounds[handle] = sound;
    var start = function(buffer) {
        // A stop can arrive while the clip is still decoding; without this flag the sound would
        // start afterwards with no handle left to stop it.
        if (sound.stopped) return;
        var source = A.context.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.connect(sound.gain);
        source.onended = function() { if (A.sounds[handle] === sound) delete A.sounds[handle]; };
        source.start();
        sound.source = source;
    };
    if (clip.buffer) start(clip.buffer); else clip.waiting.push(start);
    return handle;
});

EM_JS(void, js_audio_stop, (int handle), {
    var A = Module.orvantheAudio;
    var sound = A && A.sounds[handle];
    if (!sound) return;
    sound.stopped = true;
    if (sound.source) { try { sound.source.stop(); } catch (e) {} }
    sound.gain.disconnect();
    delete A.sounds[handle];
});

EM_JS(void, js_audio_volume, (int handle, float volume), {
    var A = Module.orvantheAudio;
    var sound = A && A.sounds[handle];
    if (sound) sound.gain.gain.value = volume;
});
// clang-format on

}  // namespace

bool WebAudioBackend::playable(const std::string& clip_path) {
    if (auto it = playable_.find(clip_path); it != playable_.end()) return it->second;
    // The browser's decoder never sees a file whose header does not hold up.
    std::string error = "its path leaves the assets folder";
    bool ok = false;
    if (rt::is_asset_path(clip_path)) {
        std::ifstream in(assets_dir_ + "/" + clip_path, std::ios::binary);
        error = "it cannot be opened";
        ok = in && rt::read_sound_format(in, error).has_value();
    }
    if (!ok)
        rt::log_warning("sound \"" + rt::escape_for_log(clip_path) + "\" cannot be played, it stays silent: " + error);
    // Failures are cached too, so the warning is logged once per path and a file that appears
    // later is not tried again.
    playable_.emplace(clip_path, ok);
    return ok;
}

int WebAudioBackend::play(const std::string& clip_path, bool loop, float volume) {
    if (!playable(clip_path)) return -1;
    return js_audio_play((assets_dir_ + "/" + clip_path).c_str(), loop ? 1 : 0, volume);
}

void WebAudioBackend::stop(int handle) { js_audio_stop(handle); }

void WebAudioBackend::set_volume(int handle, float volume) { js_audio_volume(handle, volume); }

}  // namespace fe::web
