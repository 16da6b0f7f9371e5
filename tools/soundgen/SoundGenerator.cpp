/*
 * Synthesises a fixed set of short sound effects and two music loops in code and writes each one
 * as a mono WAV file. Each recipe function makes a Sound buffer of fixed length and mixes notes
 * and noise bursts into it. WriteAll walks a table of recipes, scales each finished buffer to its
 * table peak, turns it into WAV bytes and hands those to AtomicFile. Because of that scaling, the
 * amplitudes inside a recipe only set the balance between its parts, not the final loudness. The
 * noise seeds are constants, so a burst does not vary from run to run.
 */
#include "soundgen/SoundGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/prefs/AtomicFile.h"

namespace tools {

namespace {

constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw };

// A mono buffer of samples at RATE, silent at first. Note and Noise add to what is already there,
// so overlapping calls mix, and whatever runs past the end of the buffer is dropped.
struct Sound {
    std::vector<float> samples;
    // Rounds to the nearest sample, while Note and Noise truncate: 0.25 s gives 5513 samples here,
    // but a 0.25 s note fills 5512 of them and the last stays silent.
    explicit Sound(double seconds) : samples(static_cast<size_t>(seconds * RATE + 0.5), 0.0f) {}

    double Oscillator(Wave wave, double phase) const {
        // Phase counts whole cycles, so only its fraction matters; floor keeps p in [0, 1).
        const double p = phase - std::floor(phase);
        switch (wave) {
            case Wave::Sine:
                return std::sin(2 * PI * p);
            case Wave::Square:
                return p < 0.5 ? 0.6 : -0.6;
            case Wave::Triangle:
                // Runs from 1 at p = 0 down to -1 at p = 0.5 and back, so it starts at full height
                // and relies on the attack in Note to begin quietly.
                return 4 * std::fabs(p - 0.5) - 1;
            case Wave::Saw:
                return (2 * p - 1) * 0.7;
        }
        return 0;
    }

    // A note with a short attack and a release that reaches silence at its end, so notes (and
    // loops) join without clicks. `decay` > 0 makes it fade exponentially, like a struck bell.
    void Note(double start, double length, double hz, Wave wave, double amp, double decay = 0,
              double slideTo = 0) {
        const size_t from = static_cast<size_t>(start * RATE);
        const size_t count = static_cast<size_t>(length * RATE);
        // Both ramps shrink with short notes so that they never overlap: a 0.02 s note gets 0.005
        // s of attack and about 0.0067 s of release.
        const double attack = std::min(0.005, length / 4);
        const double release = std::min(0.03, length / 3);
        double phase = 0;
        for (size_t i = 0; i < count && from + i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / RATE;
            double env = 1;
            if (t < attack) env = t / attack;
            if (t > length - release) env = std::max(0.0, (length - t) / release);
            // The decay is a rate per second and multiplies the ramps: with 8, a note has fallen
            // to about 0.14 of its level after 0.25 s.
            if (decay > 0) env *= std::exp(-t * decay);
            // A positive slideTo moves the pitch in a straight line from hz over the length of the
            // note; 0 keeps it steady.
            const double f = slideTo > 0 ? hz + (slideTo - hz) * (t / length) : hz;
            // The phase is accumulated rather than computed as f * t, which would bend the pitch
            // wrongly while f changes during a slide.
            phase += f / RATE;
            samples[from + i] += static_cast<float>(Oscillator(wave, phase) * amp * env);
        }
    }

    // A burst of noise with an exponential decay (clicks, hi-hats).
    void Noise(double start, double length, double amp, double decay, uint32_t seed) {
        const size_t from = static_cast<size_t>(start * RATE);
        const size_t count = static_cast<size_t>(length * RATE);
        uint32_t state = seed;
        double lowPass = 0;
        for (size_t i = 0; i < count && from + i < samples.size(); ++i) {
            // A linear congruential generator that relies on unsigned wrap-around. Its low bits
            // repeat after short periods, so the next line drops the lowest eight.
            state = state * 1664525u + 1013904223u;
            // Maps the remaining 24 bits to [-1, 1): 0 gives -1, and 1 << 23 gives 0.
            const double white = static_cast<double>(state >> 8) / (1u << 23) - 1.0;
            // Averages each new value with the previous output, which softens the highest
            // frequencies.
            lowPass += (white - lowPass) * 0.5;
            const double t = static_cast<double>(i) / RATE;
            // Fades in over 1 ms and out over 2 ms, so the burst starts at zero and does not end
            // in a step.
            const double tail = std::min({1.0, (length - t) / 0.002, t / 0.001});
            samples[from + i] += static_cast<float>(lowPass * amp * std::exp(-t * decay) * tail);
        }
    }

    // Scales the loudest sample to `peak`.
    void Normalise(double peak) {
        float loudest = 0;
        for (float s : samples) loudest = std::max(loudest, std::fabs(s));
        // A silent buffer has no peak to scale from; going on would divide by zero.
        if (loudest <= 0) return;
        const auto scale = static_cast<float>(peak / loudest);
        for (float& s : samples) s *= scale;
    }
};

// Equal temperament around note 69 at 440 Hz; 12 steps double the frequency, so 57 gives 220 Hz
// and 81 gives 880 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// 16-bit PCM, mono, little-endian.
std::string WavBytes(const Sound& sound) {
    std::string out;
    // Bytes are shifted out lowest first, so the result does not depend on the byte order of the
    // machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    out.reserve(44 + dataBytes);
    out.append("RIFF", 4);
    // Counts everything after this field: the 36 remaining header bytes plus the samples. For 5513
    // samples that is 36 + 11026 = 11062.
    u32(36 + dataBytes);
    out.append("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(RATE);
    // Bytes per second, then bytes per sample frame; both follow from 16-bit mono and must change
    // together with the format.
    u32(RATE * 2);
    u16(2);
    u16(16);
    out.append("data", 4);
    u32(dataBytes);
    for (float s : sound.samples) {
        // Mixed notes can add up to more than 1, and without the clamp they would overflow the
        // 16-bit value. Scaling by 32767 keeps both ends in range.
        const double clamped = std::clamp(static_cast<double>(s), -1.0, 1.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767))));
    }
    return out;
}

Sound Example() {
    Sound s(0.25);
    s.Note(0, 0.25, Midi(76), Wave::Sine, 1, 8);
    return s;
}
Sound ButtonPositive() {
    Sound s(0.16);
    // The first note lasts until 0.07 s and the second starts at 0.06 s, so they overlap for 10 ms
    // instead of leaving a gap.
    s.Note(0, 0.07, Midi(84), Wave::Triangle, 1);
    s.Note(0.06, 0.10, Midi(91), Wave::Triangle, 1, 12);
    return s;
}
Sound ButtonNegative() {
    Sound s(0.24);
    s.Note(0, 0.24, Midi(57), Wave::Square, 0.8, 6, Midi(50));
    return s;
}
Sound AutoButton() {
    Sound s(0.03);
    s.Noise(0, 0.03, 1, 180, 7);
    s.Note(0, 0.02, 2000, Wave::Sine, 0.4, 200);
    return s;
}
Sound UpgradeButton() {
    Sound s(0.32);
    const int notes[] = {72, 76, 79};
    // Notes start every 0.08 s; the last is longer and ends with the buffer, at 0.16 + 0.16 = 0.32
    // s.
    for (int i = 0; i < 3; ++i) s.Note(i * 0.08, i == 2 ? 0.16 : 0.09, Midi(notes[i]), Wave::Square, 0.6, 6);
    return s;
}
Sound Talk() {
    Sound s(0.42);
    const int notes[] = {69, 74, 71, 76, 72, 67};
    for (int i = 0; i < 6; ++i) s.Note(i * 0.07, 0.06, Midi(notes[i]), Wave::Triangle, 0.8, 10);
    return s;
}
Sound NewRecord() {
    Sound s(1.3);
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) s.Note(i * 0.12, 0.12, Midi(notes[i]), Wave::Square, 0.5);
    // The held chord.
    for (int n : {84, 79, 76, 72}) s.Note(0.36, 0.94, Midi(n), Wave::Saw, 0.35, 2.5);
    return s;
}
Sound PrizeBoxCoins() {
    Sound s(0.4);
    s.Note(0, 0.07, Midi(83), Wave::Square, 0.7);
    s.Note(0.07, 0.33, Midi(88), Wave::Square, 0.7, 9);
    return s;
}
Sound PrizeBoxTopReward() {
    Sound s(0.9);
    const int notes[] = {79, 83, 86, 91, 95, 98};
    for (int i = 0; i < 6; ++i) s.Note(i * 0.06, 0.5, Midi(notes[i]), Wave::Sine, 0.5, 5);
    s.Noise(0.3, 0.6, 0.15, 6, 11);
    return s;
}
Sound PrizeBoxKeyUnlocked() {
    Sound s(0.55);
    s.Noise(0, 0.02, 0.8, 150, 3);  // the lock's click
    // A metallic ring: partials that are not harmonics of each other.
    for (double ratio : {1.0, 2.76, 5.4}) s.Note(0.03, 0.52, 1200 * ratio, Wave::Sine, 0.5 / ratio, 9);
    return s;
}
Sound ProgressRewardTargetHit() {
    Sound s(0.65);
    for (double ratio : {1.0, 2.0, 3.01}) s.Note(0, 0.65, Midi(88) * ratio, Wave::Sine, 0.6 / ratio, 6);
    return s;
}

// Loops: every note ends before the bar does, so the end joins the start without a click.
Sound MusicMain() {
    const double beat = 0.25;  // 120 beats a minute, in eighths
    Sound s(beat * 16);
    const int bass[] = {45, 45, 57, 45, 41, 41, 53, 41, 43, 43, 55, 43, 40, 40, 52, 40};
    const int lead[] = {69, 72, 76, 72, 69, 72, 77, 72, 67, 71, 74, 71, 64, 68, 71, 76};
    for (int i = 0; i < 16; ++i) {
        s.Note(i * beat, beat * 0.9, Midi(bass[i]), Wave::Triangle, 0.6);
        s.Note(i * beat, beat * 0.6, Midi(lead[i]), Wave::Square, 0.18, 4);
        // Noise falls on every second eighth, with a different seed each time so the hits are not
        // identical.
        if (i % 2 == 1) s.Noise(i * beat, 0.05, 0.12, 60, 100 + i);
    }
    return s;
}
Sound MusicMenu() {
    const double beat = 0.5;
    Sound s(beat * 8);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int c = 0; c < 4; ++c) {
        for (int n : chords[c]) s.Note(c * 2 * beat, 2 * beat * 0.95, Midi(n), Wave::Sine, 0.25);
        // The bass sits an octave below the chord's first note; the short note on the second beat
        // sits an octave above its last. The first chord gives 48 and 79.
        s.Note(c * 2 * beat, beat * 0.9, Midi(chords[c][0] - 12), Wave::Triangle, 0.4);
        s.Note(c * 2 * beat + beat, beat * 0.4, Midi(chords[c][2] + 12), Wave::Sine, 0.12, 6);
    }
    return s;
}

}  // namespace

// Stops at the first failure with the reason in `error`. Files written before it stay on disk and
// are listed in `written`, which is appended to and not cleared.
bool SoundGenerator::WriteAll(const std::filesystem::path& folder, std::vector<Written>& written,
                              std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The result of create_directories is not used, since it is also false when the folder already
    // exists; the error code and the directory check decide.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "cannot create " + folder.string() + ": " +
                (ec ? ec.message() : std::string("it is not a folder"));
        return false;
    }
    // The name becomes the file name with ".wav" added, so renaming an entry renames its output.
    const struct {
        const char* name;
        Sound (*make)();
        double peak;
    } sounds[] = {
        {"Example", &Example, 0.7},
        {"ButtonPositive", &ButtonPositive, 0.7},
        {"ButtonNegative", &ButtonNegative, 0.7},
        {"AutoButton", &AutoButton, 0.6},
        {"UpgradeButton", &UpgradeButton, 0.7},
        {"Talk", &Talk, 0.6},
        {"NewRecord", &NewRecord, 0.8},
        {"PrizeBoxCoins", &PrizeBoxCoins, 0.7},
        {"PrizeBoxTopReward", &PrizeBoxTopReward, 0.8},
        {"PrizeBoxKeyUnlocked", &PrizeBoxKeyUnlocked, 0.7},
        {"ProgressRewardTargetHit", &ProgressRewardTargetHit, 0.7},
        {"MusicMain", &MusicMain, 0.6},
        {"MusicMenu", &MusicMenu, 0.6},
    };
    // Assets are shared files: readable by everyone, like the rest of the tree.
    constexpr auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    for (const auto& entry : sounds) {
        Sound sound = entry.make();
        // Must come before WavBytes, which would otherwise clip the loud parts of a mix.
        sound.Normalise(entry.peak);
        const std::filesystem::path file = folder / (std::string(entry.name) + ".wav");
        std::string why;
        if (!engine::AtomicFile::Write(file, WavBytes(sound), why, mode)) {
            error = "cannot write " + file.string() + ": " + why;
            return false;
        }
        // The duration comes from the real sample count, so it can differ slightly from the length
        // in the recipe.
        written.push_back({file, static_cast<double>(sound.samples.size()) / RATE});
    }
    return true;
}

}  // namespace tools
