// Writes the game's generated sound under an assets folder:
//   audio/music.wav   a calm ambient loop, 22050 Hz stereo, 40 s, seamless at the loop point
//   audio/click.wav   a soft wooden card click, 44100 Hz mono, 90 ms
// Usage: make_audio ASSETS_DIR
// Standard library only; every random choice comes from a fixed seed, so runs are identical.
//
// The loop is seamless by construction: every voice is rendered into a circular buffer one loop
// long, so a chord that swells before the loop point wraps round to its end, and the filters
// and the reverb run round the loop until their state is periodic. The last sample therefore
// leads into the first exactly as any sample leads into the next.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "seeded_rng.h"

namespace {

namespace fs = std::filesystem;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Stereo {
    std::vector<double> left, right;
    explicit Stereo(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
    std::size_t frames() const { return left.size(); }
};

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Raised-cosine ramp from 0 to 1 over [0, 1].
double ramp(double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t);
}

// Equal-power pan: -1 left, 0 centre, 1 right.
void pan_gains(double pan, double& gl, double& gr) {
    const double a = (pan + 1.0) * std::numbers::pi / 4.0;
    gl = std::cos(a);
    gr = std::sin(a);
}

// Adds a sample at absolute frame `frame` (any integer, also negative) into the loop.
void add_wrapped(Stereo& out, long long frame, double l, double r) {
    const long long n = static_cast<long long>(out.frames());
    const auto i = static_cast<std::size_t>(((frame % n) + n) % n);
    out.left[i] += l;
    out.right[i] += r;
}

// ---------------------------------------------------------------------------------------------
// Music

constexpr int kMusicRate = 22050;
constexpr double kChordSeconds = 5.0;
constexpr int kChordCount = 8;
constexpr double kLoopSeconds = kChordSeconds * kChordCount;  // 40 s

struct Chord {
    int bass;                // MIDI note of the bass
    std::array<int, 4> pad;  // MIDI notes of the pad (0: none)
};

// A gentle walk in A minor that comes home through E, so the end leads back into the start:
// Am, Fmaj7, C, G, Am7, Dm, F, E.
constexpr std::array<Chord, kChordCount> kProgression = {{
    {45, {57, 60, 64, 0}},
    {41, {57, 60, 64, 65}},
    {48, {55, 60, 64, 0}},
    {43, {55, 59, 62, 0}},
    {45, {57, 60, 64, 67}},
    {50, {57, 62, 65, 0}},
    {41, {57, 60, 65, 0}},
    {40, {56, 59, 64, 0}},
}};

// One sustained pad note: three slightly detuned voices of a soft additive tone, spread across
// the stereo field, swelling in and fading out.
void pad_note(Stereo& out, double start_s, double length_s, double note, double gain, double pan, art::SeededRng& rng) {
    const double attack = 1.8, release = 2.6;
    const double f0 = midi_hz(note);
    const std::array<double, 3> detune_cents = {-6.0, 0.0, 6.5};
    const std::array<double, 3> voice_pan = {pan - 0.35, pan, pan + 0.35};
    const std::array<double, 3> partial_gain = {1.0, 0.28, 0.09};
    std::array<double, 3> phase{};
    for (double& p : phase) p = rng.uniform(0.0, kTwoPi);
    const long long first = std::llround(start_s * kMusicRate);
    const long long count = std::llround((length_s + release) * kMusicRate);
    for (long long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kMusicRate;
        const double env = ramp(t / attack) * (1.0 - ramp((t - length_s) / release));
        if (env <= 0.0) continue;
        double l = 0.0, r = 0.0;
        for (std::size_t v = 0; v < 3; ++v) {
            const double f = f0 * std::pow(2.0, detune_cents[v] / 1200.0);
            double s = 0.0;
            for (std::size_t p = 0; p < partial_gain.size(); ++p) {
                s += partial_gain[p] * std::sin(kTwoPi * f * static_cast<double>(p + 1) * t + phase[v] * (p + 1));
            }
            double gl, gr;
            pan_gains(std::clamp(voice_pan[v], -1.0, 1.0), gl, gr);
            l += s * gl;
            r += s * gr;
        }
        add_wrapped(out, first + k, l * env * gain, r * env * gain);
    }
}

// A soft bell: a few inharmonic partials, each dying away at its own pace.
void chime(Stereo& out, double start_s, double note, double gain, double pan) {
    struct Partial {
        double ratio, amp, decay_s;
    };
    constexpr std::array<Partial, 4> partials = {
        {{1.0, 1.0, 2.4}, {2.0, 0.35, 1.4}, {2.76, 0.22, 0.9}, {5.4, 0.06, 0.4}}};
    const double f0 = midi_hz(note);
    double gl, gr;
    pan_gains(pan, gl, gr);
    const long long first = std::llround(start_s * kMusicRate);
    const long long count = static_cast<long long>(6.0 * kMusicRate);
    for (long long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kMusicRate;
        const double attack = ramp(t / 0.004);
        double s = 0.0;
        for (const Partial& p : partials) {
            s += p.amp * std::exp(-t / p.decay_s) * std::sin(kTwoPi * f0 * p.ratio * t);
        }
        add_wrapped(out, first + k, s * attack * gain * gl, s * attack * gain * gr);
    }
}

// Breathy "air": noise through a band-pass, its level swelling slowly. The filters run round
// the loop twice so the second pass, which is kept, starts from the state the loop ends in.
void air(Stereo& out, art::SeededRng& rng, double gain) {
    const std::size_t n = out.frames();
    for (int channel = 0; channel < 2; ++channel) {
        std::vector<double> noise(n);
        for (double& x : noise) x = rng.signed_unit();
        const double lp_a = 1.0 - std::exp(-kTwoPi * 1400.0 / kMusicRate);
        const double hp_a = 1.0 - std::exp(-kTwoPi * 300.0 / kMusicRate);
        double lp1 = 0.0, lp2 = 0.0, hp = 0.0;
        std::vector<double>& dst = channel == 0 ? out.left : out.right;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < n; ++i) {
                lp1 += lp_a * (noise[i] - lp1);
                lp2 += lp_a * (lp1 - lp2);
                hp += hp_a * (lp2 - hp);
                if (pass == 1) {
                    // Whole numbers of swells per loop keep the level periodic too.
                    const double t = static_cast<double>(i) / n;
                    const double swell = 0.55 + 0.45 * std::sin(kTwoPi * (4.0 * t + channel * 0.25));
                    dst[i] += (lp2 - hp) * gain * swell;
                }
            }
        }
    }
}

// A small stereo reverb (parallel damped combs into series all-passes), run round the loop
// until its tail is periodic.
void reverb(Stereo& signal, double wet) {
    const std::size_t n = signal.frames();
    auto process = [&](const std::vector<double>& in, int spread) {
        const std::array<int, 4> comb_delays = {557 + spread, 593 + spread, 641 + spread, 677 + spread};
        const std::array<int, 2> allpass_delays = {277 + spread / 2, 113 + spread / 3};
        std::vector<double> out(n, 0.0);
        std::vector<std::vector<double>> combs;
        for (int d : comb_delays) combs.emplace_back(static_cast<std::size_t>(d), 0.0);
        std::array<double, 4> damp_state{};
        std::vector<std::vector<double>> allpasses;
        for (int d : allpass_delays) allpasses.emplace_back(static_cast<std::size_t>(d), 0.0);
        std::array<std::size_t, 4> ci{};
        std::array<std::size_t, 2> ai{};
        const double feedback = 0.84, damp = 0.35, ap_gain = 0.5;
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t i = 0; i < n; ++i) {
                const double x = in[i] * 0.25;
                double y = 0.0;
                for (std::size_t c = 0; c < combs.size(); ++c) {
                    double& slot = combs[c][ci[c]];
                    const double delayed = slot;
                    damp_state[c] = delayed * (1.0 - damp) + damp_state[c] * damp;
                    slot = x + damp_state[c] * feedback;
                    ci[c] = (ci[c] + 1) % combs[c].size();
                    y += delayed;
                }
                for (std::size_t a = 0; a < allpasses.size(); ++a) {
                    double& slot = allpasses[a][ai[a]];
                    const double delayed = slot;
                    slot = y + delayed * ap_gain;
                    y = delayed - y * ap_gain;
                    ai[a] = (ai[a] + 1) % allpasses[a].size();
                }
                if (pass == 2) out[i] = y;
            }
        }
        return out;
    };
    const std::vector<double> wet_l = process(signal.left, 0);
    const std::vector<double> wet_r = process(signal.right, 7);
    for (std::size_t i = 0; i < n; ++i) {
        signal.left[i] = signal.left[i] * (1.0 - wet) + wet_l[i] * wet;
        signal.right[i] = signal.right[i] * (1.0 - wet) + wet_r[i] * wet;
    }
}

Stereo compose_music() {
    const auto frames = static_cast<std::size_t>(kLoopSeconds * kMusicRate);
    Stereo mix(frames);
    art::SeededRng rng(0x0A5BE4Cu);
    for (int c = 0; c < kChordCount; ++c) {
        const Chord& chord = kProgression[static_cast<std::size_t>(c)];
        // Each chord swells in a little before its bar and fades under the next one.
        const double start = c * kChordSeconds - 0.9;
        const double length = kChordSeconds + 0.4;
        pad_note(mix, start, length, chord.bass, 0.11, 0.0, rng);
        pad_note(mix, start, length, chord.bass - 12, 0.05, 0.0, rng);
        // Chord notes fanned evenly from left to right.
        const auto voices =
            static_cast<int>(std::count_if(chord.pad.begin(), chord.pad.end(), [](int note) { return note != 0; }));
        int voice = 0;
        for (int note : chord.pad) {
            if (note == 0) continue;
            const double pan = -0.45 + 0.9 * voice++ / (voices - 1);
            pad_note(mix, start, length, note, 0.055, pan, rng);
        }
    }
    // Chimes from the A minor pentatonic, now and then, never two on top of each other.
    const std::array<int, 6> bells = {81, 84, 86, 88, 91, 93};
    for (int slot = 0; slot < 16; ++slot) {
        const double when = slot * 2.5 + rng.uniform(0.0, 0.8);
        if (rng.uniform() < 0.45) continue;
        const int note = bells[static_cast<std::size_t>(rng.uniform() * bells.size())];
        chime(mix, when, note, 0.08, rng.uniform(-0.7, 0.7));
    }
    air(mix, rng, 0.05);
    reverb(mix, 0.32);

    // No DC, then a peak of -6 dBFS. Both are the same change at every sample, so the loop
    // stays seamless.
    for (std::vector<double>* ch : {&mix.left, &mix.right}) {
        double mean = 0.0;
        for (double x : *ch) mean += x;
        mean /= static_cast<double>(ch->size());
        for (double& x : *ch) x -= mean;
    }
    double peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    }
    const double scale = std::pow(10.0, -6.0 / 20.0) / peak;
    for (std::size_t i = 0; i < frames; ++i) {
        mix.left[i] *= scale;
        mix.right[i] *= scale;
    }
    return mix;
}

// ---------------------------------------------------------------------------------------------
// Click

constexpr int kClickRate = 44100;

std::vector<double> compose_click() {
    const auto n = static_cast<std::size_t>(0.09 * kClickRate);
    std::vector<double> x(n, 0.0);
    // Wood: a few short resonances that start at zero and ring down within a few milliseconds.
    struct Mode {
        double hz, amp, decay_s;
    };
    constexpr std::array<Mode, 4> modes = {
        {{820.0, 0.55, 0.018}, {1730.0, 1.0, 0.011}, {2650.0, 0.55, 0.007}, {4100.0, 0.3, 0.004}}};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kClickRate;
        double s = 0.0;
        for (const Mode& m : modes) s += m.amp * std::exp(-t / m.decay_s) * std::sin(kTwoPi * m.hz * t);
        x[i] = s;
    }
    // The tap itself: a short burst of band-limited noise.
    art::SeededRng rng(0xC11Cu);
    double lp = 0.0, hp = 0.0;
    const double lp_a = 1.0 - std::exp(-kTwoPi * 5000.0 / kClickRate);
    const double hp_a = 1.0 - std::exp(-kTwoPi * 900.0 / kClickRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kClickRate;
        lp += lp_a * (rng.signed_unit() - lp);
        hp += hp_a * (lp - hp);
        x[i] += 0.9 * (lp - hp) * std::exp(-t / 0.0025);
    }
    // Envelope: a 0.4 ms rise and a 12 ms fade to silence at the end.
    std::vector<double> env(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kClickRate;
        const double left = static_cast<double>(n - 1 - i) / kClickRate;
        env[i] = ramp(t / 0.0004) * ramp(left / 0.012);
        x[i] *= env[i];
    }
    // Take out any DC in the shape of the envelope, so the ends stay at exactly zero.
    double sum = 0.0, env_sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += x[i];
        env_sum += env[i];
    }
    for (std::size_t i = 0; i < n; ++i) x[i] -= env[i] * sum / env_sum;
    double peak = 0.0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    for (double& v : x) v *= 0.6 / peak;
    return x;
}

// ---------------------------------------------------------------------------------------------
// WAV output

void put_u16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void put_u32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::int16_t to_pcm(double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

// Writes 16-bit PCM; `channels` holds one vector per channel, all the same length.
bool write_wav(const fs::path& file, int rate, const std::vector<const std::vector<double>*>& channels) {
    const auto channel_count = static_cast<std::uint16_t>(channels.size());
    const std::size_t frames = channels.front()->size();
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(frames * channel_count * 2);
    std::string b;
    b.reserve(44 + data_bytes);
    b += "RIFF";
    put_u32(b, 36 + data_bytes);
    b += "WAVE";
    b += "fmt ";
    put_u32(b, 16);
    put_u16(b, 1);  // PCM
    put_u16(b, channel_count);
    put_u32(b, static_cast<std::uint32_t>(rate));
    put_u32(b, static_cast<std::uint32_t>(rate) * channel_count * 2);
    put_u16(b, static_cast<std::uint16_t>(channel_count * 2));
    put_u16(b, 16);
    b += "data";
    put_u32(b, data_bytes);
    for (std::size_t i = 0; i < frames; ++i) {
        for (const std::vector<double>* ch : channels) put_u16(b, static_cast<std::uint16_t>(to_pcm((*ch)[i])));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_audio: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("wrote %s (%d Hz, %u ch, %.3f s)\n", file.c_str(), rate, channel_count,
                static_cast<double>(frames) / rate);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_audio ASSETS_DIR\n");
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "audio";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_audio: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const Stereo music = compose_music();
    const std::vector<double> click = compose_click();
    bool ok = write_wav(dir / "music.wav", kMusicRate, {&music.left, &music.right});
    ok &= write_wav(dir / "click.wav", kClickRate, {&click});
    return ok ? 0 : 1;
}
