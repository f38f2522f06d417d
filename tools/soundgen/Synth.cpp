/*
 * Turns a JSON description of a sound into one channel of float samples. Render takes the tracks
 * in turn, lays a track's own settings over its instrument, gathers notes from pattern, events and
 * scatter, and has RenderNote add them to one shared dry buffer. Effects, trimming or loop
 * folding, and peak scaling then work on the finished mix. One random generator, seeded from the
 * sound's own text, serves the whole render, so the order of tracks and notes decides which random
 * numbers a note gets.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace soundgen {

using nlohmann::json;

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// The default stands in for a missing key only; a key that is present with text or null throws.
double Num(const json& j, const char* key, double def) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw ParamError(std::string("\"") + key + "\" must be a number");
    return j[key].get<double>();
}

/// Deterministic noise and scatter: the same file always gives the same sound.
struct Rng {
    uint64_t s;
    // Adding 1 turns seed 0 into state 1. A state of 0 would stay 0 through the shifts below and
    // give nothing but zeros.
    explicit Rng(uint64_t seed) : s(seed * 2654435761u + 1) {}
    // A xorshift step on 64 bits; bits 16 to 47 of the new state are handed out.
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    // Keeps 24 bits and divides by 2^24, so the largest result is just under 1 and can serve as a
    // phase.
    double Uniform() { return (Next() & 0xFFFFFF) / double(0x1000000); }  // [0, 1)
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

Wave ParseWave(const std::string& w) {
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    throw ParamError("unknown wave \"" + w + "\"");
}

// Ratio and detune multiply: ratio 2 with 1200 cents gives four times the note's frequency. Duty
// matters to the square wave alone.
struct Osc {
    Wave wave = Wave::Sine;
    double ratio = 1.0;  // of the note's frequency
    double detuneCents = 0;
    double gain = 1.0;
    double duty = 0.5;
};

enum class FilterMode { None, Lowpass, Highpass, Bandpass };

struct Instrument {
    std::vector<Osc> oscs;
    // Times are in seconds, sustain is a level from 0 to 1.
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double sweep = 1.0;       // frequency ratio reached at the end of the sweep
    double sweepTime = -1;    // seconds; negative: the note's length
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    FilterMode filter = FilterMode::None;
    double cutoff = 2000, cutoffEnd = -1, resonance = 0.7;  // cutoff sweeps over the note when cutoffEnd > 0
    double gain = 1.0;
    double freq = 440;        // pitch of unpitched hits ("x")
};

// With an "oscillators" list, the wave and duty at the top level are ignored, and an empty list
// makes a silent instrument. Without the list there is one oscillator, a sine unless told
// otherwise.
Instrument ParseInstrument(const json& j) {
    if (!j.is_object()) throw ParamError("an instrument must be an object");
    Instrument in;
    if (j.contains("oscillators")) {
        for (const auto& o : j["oscillators"]) {
            Osc osc;
            osc.wave = ParseWave(o.value("wave", "sine"));
            osc.ratio = Num(o, "ratio", 1.0);
            osc.detuneCents = Num(o, "detune", 0.0);
            osc.gain = Num(o, "gain", 1.0);
            // At 0 or 1 the square wave would sit on one level and lose its tone, so both parts
            // keep at least a twentieth of the cycle.
            osc.duty = std::clamp(Num(o, "duty", 0.5), 0.05, 0.95);
            in.oscs.push_back(osc);
        }
    } else {
        Osc osc;
        osc.wave = ParseWave(j.value("wave", "sine"));
        osc.duty = std::clamp(Num(j, "duty", 0.5), 0.05, 0.95);
        in.oscs.push_back(osc);
    }
    if (j.contains("env")) {
        const json& e = j["env"];
        // Envelope divides by attack, decay and release, so none of them may reach zero.
        in.attack = std::max(0.0005, Num(e, "attack", in.attack));
        in.decay = std::max(0.0005, Num(e, "decay", in.decay));
        in.sustain = std::clamp(Num(e, "sustain", in.sustain), 0.0, 1.0);
        in.release = std::max(0.001, Num(e, "release", in.release));
    }
    in.sweep = Num(j, "sweep", 1.0);
    in.sweepTime = Num(j, "sweepTime", -1.0);
    // Even an empty "vibrato" object turns the effect on, at 5 Hz and 0.2 semitones; without the
    // key the depth stays 0 and RenderNote skips it.
    if (j.contains("vibrato")) {
        in.vibratoRate = Num(j["vibrato"], "rate", 5.0);
        in.vibratoDepth = Num(j["vibrato"], "depth", 0.2);
    }
    if (j.contains("filter")) {
        const json& f = j["filter"];
        const std::string mode = f.value("mode", "lowpass");
        in.filter = mode == "lowpass" ? FilterMode::Lowpass : mode == "highpass" ? FilterMode::Highpass
                  : mode == "bandpass"  ? FilterMode::Bandpass
                                        : throw ParamError("unknown filter mode \"" + mode + "\"");
        in.cutoff = Num(f, "cutoff", 2000);
        in.cutoffEnd = Num(f, "cutoffEnd", -1);
        // The filter divides by this value, so it is kept well above zero.
        in.resonance = std::max(0.5, Num(f, "q", 0.7));
    }
    in.gain = Num(j, "gain", 1.0);
    // Text goes through NoteFrequency, so "A4" and "440" both work; a plain number is taken as Hz.
    in.freq = j.contains("freq") ? (j["freq"].is_string() ? NoteFrequency(j["freq"].get<std::string>()) : Num(j, "freq", 440)) : 440;
    return in;
}

// The length ends where the release begins, so a note sounds for its length plus the instrument's
// release.
struct Note {
    double start = 0;  // seconds
    double length = 0; // until note off
    double freq = 440;
    double velocity = 1;
};

// Smooths the jump of a wave over the sample on either side of phase 0, where t is the phase and
// dt its step per sample. The result rises from 0 to 1 just before the wrap and from -1 to 0 just
// after it. A saw subtracts it, so its fall from 1 to -1 passes through 0, which cuts aliasing. A
// step of 0 returns 0 without dividing.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The level while held rises in a straight line, then falls to sustain along a squared curve:
// halfway through the decay to 0.7 it is 0.7 + 0.3 * 0.25 = 0.775.
double Envelope(const Instrument& in, double t, double noteLength) {
    auto held = [&](double x) {
        if (x < in.attack) return x / in.attack;
        x -= in.attack;
        if (x < in.decay) {
            const double k = 1.0 - x / in.decay;
            return in.sustain + (1.0 - in.sustain) * k * k;
        }
        return in.sustain;
    };
    if (t < noteLength) return held(t);
    const double x = (t - noteLength) / in.release;
    if (x >= 1.0) return 0.0;
    const double k = 1.0 - x;
    // The release starts from the level reached at note off, not from sustain, so a short note
    // does not jump. With an attack of 0.1 s and a length of 0.05 s it falls from 0.5.
    return held(noteLength) * k * k;
}

/// Zavalishin's state-variable filter (trapezoidal), stable under fast cutoff changes.
struct Svf {
    // State carried from one sample to the next, so two notes must not share a filter; RenderNote
    // makes a fresh one per note.
    double ic1 = 0, ic2 = 0;
    double Process(double x, FilterMode mode, double cutoff, double q, double rate) {
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 0.45 of the rate, about 9922 Hz at 22050.
        const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 20.0, rate * 0.45) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states move on only after v1 and v2 are computed from the old ones; swapping the
        // order would change the filter.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (mode) {
            case FilterMode::Lowpass: return v2;
            // The input is the sum of its high, damped band and low parts, so taking away the last
            // two leaves the high one.
            case FilterMode::Highpass: return x - k * v1 - v2;
            case FilterMode::Bandpass: return v1;
            default: return x;
        }
    }
};

// Adds one note to the mix without clearing what other notes have left there. Levels may pass 1
// here, since Render scales the peak at the end.
void RenderNote(const Instrument& in, const Note& n, int rate, Rng& rng, std::vector<float>& out) {
    const double total = n.length + in.release;
    // A negative start is moved to 0, so the note begins late rather than losing its attack.
    const size_t first = static_cast<size_t>(std::max(0.0, n.start) * rate);
    const size_t count = static_cast<size_t>(total * rate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    std::vector<double> phase(in.oscs.size(), 0.0);
    // Random start phases keep stacked oscillators from lining up in the same way on every note. A
    // sine starts at 0, where its value is 0. The draws come from the shared generator, so another
    // oscillator shifts the random numbers of later notes.
    for (size_t i = 0; i < in.oscs.size(); ++i) phase[i] = in.oscs[i].wave == Wave::Sine ? 0.0 : rng.Uniform();
    Svf filter;
    // Used as a divisor, hence the floor of 1 ms for a note of no length. After the sweep the
    // pitch stays at its end value.
    const double sweepTime = in.sweepTime > 0 ? in.sweepTime : std::max(n.length, 1e-3);
    const double dcR = 1.0 - kTau * 20.0 / rate;
    double dcIn = 0, dcOut = 0;
    for (size_t s = 0; s < count; ++s) {
        const double t = static_cast<double>(s) / rate;
        const double env = Envelope(in, t, n.length);
        // The envelope is also 0 on the first sample of the attack and during a hold with sustain
        // 0, so level alone must not end the note.
        if (env <= 0 && t > n.length) break;
        // The sweep is even in pitch, not in Hz: a sweep of 0.5 from 440 passes about 311 halfway
        // and ends at 220.
        double f = n.freq * std::pow(in.sweep, std::min(t / sweepTime, 1.0));
        if (in.vibratoDepth > 0) f *= std::pow(2.0, in.vibratoDepth * std::sin(kTau * in.vibratoRate * t) / 12.0);
        double v = 0;
        for (size_t o = 0; o < in.oscs.size(); ++o) {
            const Osc& osc = in.oscs[o];
            const double of = f * osc.ratio * std::pow(2.0, osc.detuneCents / 1200.0);
            // At most half a cycle per sample, which holds higher pitches at half the sample rate
            // and keeps the two zones of PolyBlep from overlapping.
            const double dt = std::min(of / rate, 0.5);
            double& p = phase[o];
            double w = 0;
            switch (osc.wave) {
                case Wave::Sine: w = std::sin(kTau * p); break;
                case Wave::Saw: w = 2.0 * p - 1.0 - PolyBlep(p, dt); break;
                case Wave::Square: {
                    // Two jumps need smoothing: the rise at phase 0 and the fall at the duty
                    // point. Shifting the phase by 1 - duty makes the fall land on 0, where
                    // PolyBlep expects a jump.
                    w = (p < osc.duty ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(std::fmod(p + 1.0 - osc.duty, 1.0), dt);
                    break;
                }
                case Wave::Triangle: w = 1.0 - 4.0 * std::abs(p - 0.5); break;
                case Wave::Noise: w = rng.Uniform() * 2.0 - 1.0; break;
            }
            v += w * osc.gain;
            p += dt;
            // PolyBlep and the duty test both expect a phase from 0 up to but not including 1.
            p -= std::floor(p);
        }
        if (in.filter != FilterMode::None) {
            double cut = in.cutoff;
            // This sweep runs over the note and its release, while the pitch sweep by default ends
            // at note off. It is even in pitch: from 2000 to 500 it passes 1000 halfway.
            if (in.cutoffEnd > 0) cut = in.cutoff * std::pow(in.cutoffEnd / in.cutoff, std::min(t / std::max(total, 1e-3), 1.0));
            v = filter.Process(v, in.filter, cut, in.resonance, rate);
        }
        // Pulse waves of uneven duty carry an offset: a 20 Hz high-pass takes it out.
        const double blocked = v - dcIn + dcR * dcOut;
        dcIn = v;
        dcOut = blocked;
        // The envelope comes after the filter and the offset removal, so whatever these ring or
        // drift at the start is still faded in and out.
        out[first + s] += static_cast<float>(blocked * env * in.gain * n.velocity);
    }
}

/// "C4+E4+G4/2:0.8": notes joined by '+', then '/' beats and ':' velocity. "r" rests, "x" is the
/// instrument's own pitch. A token without beats keeps the previous token's.
std::vector<Note> ParsePattern(const std::string& text, double startBeat, double secPerBeat, double gate, int transpose,
                               const Instrument& in, double& beatOut) {
    std::vector<Note> notes;
    // A first token without beats lasts one beat. In "C4/2 E4 r/1" from beat 0, E4 starts at 2 and
    // inherits two beats, the rest starts at 4, and the next beat is 5.
    double beat = startBeat, lastBeats = 1.0;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == '|')) ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '|') ++end;
        std::string tok = text.substr(pos, end - pos);
        pos = end;
        double velocity = 1.0;
        // Velocity is cut off first because it stands last in the token; what remains after '/' is
        // then the beats alone. Unlike the beats, it falls back to 1 for the next token.
        if (auto c = tok.find(':'); c != std::string::npos) {
            velocity = std::stod(tok.substr(c + 1));
            tok.resize(c);
        }
        if (auto sl = tok.find('/'); sl != std::string::npos) {
            lastBeats = std::stod(tok.substr(sl + 1));
            tok.resize(sl);
        }
        if (lastBeats <= 0) throw ParamError("a note must last more than 0 beats: " + tok);
        // A "-" is a rest too: time moves on and the note before it is not lengthened.
        if (tok != "r" && tok != "-") {
            size_t p = 0;
            // Running up to and including the end lets "C4+" yield an empty second name, which
            // NoteFrequency rejects.
            while (p <= tok.size()) {
                size_t q = tok.find('+', p);
                if (q == std::string::npos) q = tok.size();
                const std::string name = tok.substr(p, q - p);
                Note n;
                n.start = beat * secPerBeat;
                // The gate shortens the sound, not the step to the next token: one beat at 120 bpm
                // with a gate of 0.9 sounds for 0.45 s of its 0.5 s.
                n.length = lastBeats * secPerBeat * gate;
                n.freq = (name == "x" ? in.freq : NoteFrequency(name)) * std::pow(2.0, transpose / 12.0);
                n.velocity = velocity;
                notes.push_back(n);
                p = q + 1;
            }
        }
        beat += lastBeats;
    }
    beatOut = beat;
    return notes;
}

/// Feedback echo: every repeat `time` later and `feedback` softer.
void Echo(std::vector<float>& x, int rate, double time, double feedback, double mix) {
    // At least one sample of delay, since the loop below reads earlier entries of the buffer it is
    // filling. The buffer does not grow, so repeats past its end are lost.
    const size_t d = std::max<size_t>(1, static_cast<size_t>(time * rate));
    std::vector<float> wet(x.size(), 0.0f);
    for (size_t i = d; i < x.size(); ++i) wet[i] = static_cast<float>((x[i - d] + wet[i - d]) * feedback);
    // Dividing by the feedback makes the first repeat as loud as the mix: with feedback 0.5 and
    // mix 0.4 the repeats are 0.4, 0.2, 0.1. The floor avoids dividing by zero when the feedback
    // is 0.
    for (size_t i = 0; i < x.size(); ++i) x[i] += static_cast<float>(wet[i] * mix / std::max(feedback, 1e-3));
}

/// Schroeder reverb: four damped combs in parallel, then two all-passes.
void Reverb(std::vector<float>& x, int rate, double size, double decay, double damp, double mix) {
    static constexpr double kCombMs[4] = {29.7, 37.1, 41.1, 43.7};
    static constexpr double kApMs[2] = {5.0, 1.7};
    std::vector<double> wet(x.size(), 0.0);
    for (double ms : kCombMs) {
        const size_t d = std::max<size_t>(1, static_cast<size_t>(ms * size * rate / 1000.0));
        // A comb with a longer delay goes round less often, so it loses more per trip and the four
        // fade together. For 29.7 ms and a decay of 1.2 s the factor is about 0.84.
        const double g = std::pow(0.001, (ms * size / 1000.0) / std::max(decay, 0.05));  // -60 dB after `decay` s
        std::vector<double> buf(d, 0.0);
        double lp = 0;
        size_t idx = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double y = buf[idx];
            // A low-pass inside the loop takes a little more treble on each trip, so the tail
            // grows duller as it fades.
            lp = y * (1.0 - damp) + lp * damp;
            buf[idx] = x[i] + lp * g;
            idx = (idx + 1) % d;
            wet[i] += y * 0.25;
        }
    }
    // These run one after the other in place on the combs' sum, and spread the echoes without
    // favouring a pitch. Their delays do not follow the size.
    for (double ms : kApMs) {
        const size_t d = std::max<size_t>(1, static_cast<size_t>(ms * rate / 1000.0));
        std::vector<double> buf(d, 0.0);
        size_t idx = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double b = buf[idx];
            const double y = -0.7 * wet[i] + b;
            buf[idx] = wet[i] + 0.7 * y;
            idx = (idx + 1) % d;
            wet[i] = y;
        }
    }
    // The dry sound gives up half of what the mix adds: a mix of 0.25 leaves 0.875 of it.
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(x[i] * (1.0 - mix * 0.5) + wet[i] * mix);
}

// The echo comes first, so its repeats get reverb as well. The length stays the same, so the
// caller must have added room for the tail.
void ApplyEffects(std::vector<float>& x, int rate, const json& fx) {
    if (fx.contains("echo")) {
        const json& e = fx["echo"];
        const double time = Num(e, "time", 0.25), fb = std::clamp(Num(e, "feedback", 0.35), 0.0, 0.95);
        Echo(x, rate, time, fb, Num(e, "mix", 0.4));
    }
    if (fx.contains("reverb")) {
        const json& r = fx["reverb"];
        const double decay = Num(r, "decay", 1.2);
        Reverb(x, rate, Num(r, "size", 1.0), decay, std::clamp(Num(r, "damp", 0.3), 0.0, 0.95), Num(r, "mix", 0.25));
    }
}

// Repeats the defaults of ApplyEffects, and the two must be changed together. The feedback stays
// between 0.01 and 0.95 here because the logarithm fails at 0 and gives a zero divisor at 1. A
// time of 0.25 s with feedback 0.35 gives about 0.83 s.
double TailOf(const json& fx) {
    double tail = 0;
    if (fx.contains("echo")) {
        const json& e = fx["echo"];
        const double time = Num(e, "time", 0.25), fb = std::clamp(Num(e, "feedback", 0.35), 0.01, 0.95);
        tail = std::max(tail, time * std::log(0.03) / std::log(fb));  // until the repeats are 30 dB down
    }
    // Half the decay time is again 30 dB down. The longer of the two tails is used, not their sum.
    if (fx.contains("reverb")) tail = std::max(tail, 0.5 * Num(fx["reverb"], "decay", 1.2));
    return tail;
}

}  // namespace

// A name that starts with a digit is a frequency in Hz, so "440" and "A4" give the same result.
double NoteFrequency(std::string_view name) {
    if (name.empty()) throw ParamError("empty note name");
    if (std::isdigit(static_cast<unsigned char>(name[0]))) return std::stod(std::string(name));
    // Semitones above C, because octave numbers change at C; that is why A and B hold the largest
    // values.
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw ParamError("bad note name \"" + std::string(name) + "\"");
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    // The first letter has already been read as the note, so "bb3" is B flat 3. Signs add up, as
    // in "C##4".
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) semi += name[i] == '#' ? 1 : -1;
    if (i >= name.size()) throw ParamError("note without octave \"" + std::string(name) + "\"");
    const int octave = std::stoi(std::string(name.substr(i)));
    // A4 gives 12 * 5 + 9 = 69, the reference of 440 Hz; C4 gives 60, about 261.6 Hz.
    const int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Rendered Render(const json& sound, const json& instruments) {
    Rendered r;
    r.sampleRate = static_cast<int>(Num(sound, "sampleRate", 22050));
    if (r.sampleRate < 8000 || r.sampleRate > 48000) throw ParamError("sampleRate must be 8000..48000");
    r.loop = sound.value("loop", false);
    const double bpm = Num(sound, "bpm", 120);
    if (bpm <= 0) throw ParamError("bpm must be positive");
    const double secPerBeat = 60.0 / bpm;
    // A change anywhere in the sound's JSON, even to its peak, gives new noise and scatter. A
    // change to a shared instrument leaves the seed as it was.
    Rng rng(std::hash<std::string>()(sound.dump()));

    std::vector<float> dry;
    double lastEnd = 0;
    if (!sound.contains("tracks") || !sound["tracks"].is_array()) throw ParamError("\"tracks\" must be a list");
    for (const json& tr : sound["tracks"]) {
        const json* instJson = nullptr;
        if (!tr.contains("instrument")) throw ParamError("a track needs an \"instrument\"");
        if (tr["instrument"].is_string()) {
            const std::string n = tr["instrument"].get<std::string>();
            if (!instruments.contains(n)) throw ParamError("unknown instrument \"" + n + "\"");
            instJson = &instruments[n];
        } else {
            instJson = &tr["instrument"];
        }
        // A track may adjust its instrument: pitch, sweep, envelope, filter or vibrato.
        json adjusted = *instJson;
        for (const char* key : {"freq", "sweep", "sweepTime", "env", "filter", "vibrato"}) {
            if (!tr.contains(key)) continue;
            // Objects are merged key by key, so a track that sets just the release in "env" keeps
            // the instrument's attack. Plain values replace the old one.
            if (tr[key].is_object() && adjusted.contains(key) && adjusted[key].is_object()) adjusted[key].update(tr[key]);
            else adjusted[key] = tr[key];
        }
        Instrument in = ParseInstrument(adjusted);
        // Gain multiplies the instrument's own instead of replacing it, which is why it is not
        // among the keys above.
        in.gain *= Num(tr, "gain", 1.0);
        std::vector<Note> notes;
        if (tr.contains("pattern")) {
            std::string pattern;
            if (tr["pattern"].is_array())
                for (const auto& p : tr["pattern"]) pattern += p.get<std::string>() + " ";
            else
                pattern = tr["pattern"].get<std::string>();
            const int repeat = static_cast<int>(Num(tr, "repeat", 1));
            // Counted in beats here, while "at" in events is in seconds.
            double beat = Num(tr, "at", 0);
            for (int k = 0; k < repeat; ++k) {
                // The same variable is start and result, so each repeat begins where the one
                // before it ended.
                auto part = ParsePattern(pattern, beat, secPerBeat, Num(tr, "gate", 0.9), static_cast<int>(Num(tr, "transpose", 0)), in, beat);
                notes.insert(notes.end(), part.begin(), part.end());
            }
        }
        if (tr.contains("events")) {
            for (const json& e : tr["events"]) {
                Note n;
                n.start = Num(e, "at", 0);
                n.length = Num(e, "dur", 0.1);
                n.freq = e.contains("note") ? NoteFrequency(e["note"].get<std::string>()) : Num(e, "freq", in.freq);
                n.velocity = Num(e, "vel", 1);
                notes.push_back(n);
            }
        }
        if (tr.contains("scatter")) {  // coins and sparkles: hits at random times and pitches
            const json& sc = tr["scatter"];
            const int count = static_cast<int>(Num(sc, "count", 8));
            const double from = Num(sc, "from", 0), to = Num(sc, "to", 0.5), dur = Num(sc, "dur", 0.05);
            std::vector<double> pitches;
            for (const auto& p : sc.at("notes")) pitches.push_back(NoteFrequency(p.get<std::string>()));
            if (pitches.empty()) throw ParamError("scatter needs notes");
            for (int k = 0; k < count; ++k) {
                Note n;
                // Start, pitch and velocity are drawn in this order for a hit; changing the order
                // changes the sound.
                n.start = from + (to - from) * rng.Uniform();
                n.length = dur;
                n.freq = pitches[rng.Next() % pitches.size()];
                n.velocity = 0.5 + 0.5 * rng.Uniform();
                notes.push_back(n);
            }
        }
        for (const Note& n : notes) {
            RenderNote(in, n, r.sampleRate, rng, dry);
            lastEnd = std::max(lastEnd, n.start + n.length + in.release);
        }
    }

    const json fx = sound.value("fx", json::object());
    const double tail = TailOf(fx);
    size_t length;
    // An explicit length wins over beats, and both over the end of the last note. A loop gets no
    // room for a tail, because its tail is folded back to the start.
    if (sound.contains("length")) length = static_cast<size_t>(Num(sound, "length", 1) * r.sampleRate);
    else if (sound.contains("beats")) length = static_cast<size_t>(Num(sound, "beats", 4) * secPerBeat * r.sampleRate);
    else length = static_cast<size_t>((lastEnd + (r.loop ? 0 : tail)) * r.sampleRate);
    // This also keeps the folding below from taking a remainder by zero.
    if (length == 0) throw ParamError("the sound is empty");

    if (r.loop) {
        // Whatever rings past the loop's end sounds again at its start; the effects run over two
        // turns and the second is kept, so the seam carries the echo and reverb of the end.
        std::vector<float> cycle(length, 0.0f);
        // With a length of 1000, sample 1200 is added to sample 200; a tail longer than the loop
        // wraps several times.
        for (size_t i = 0; i < dry.size(); ++i) cycle[i % length] += dry[i];
        std::vector<float> two(cycle);
        two.insert(two.end(), cycle.begin(), cycle.end());
        ApplyEffects(two, r.sampleRate, fx);
        r.samples.assign(two.begin() + static_cast<std::ptrdiff_t>(length), two.end());
    } else {
        // Silence is added before the effects so that echo and reverb have somewhere to ring; the
        // cut to length follows after them.
        dry.resize(std::max(dry.size(), length), 0.0f);
        ApplyEffects(dry, r.sampleRate, fx);
        dry.resize(length);
        // Up to 80 ms, but at most a quarter of the sound, so a short hit keeps its body. The last
        // sample becomes 0, which avoids a click at the cut.
        const size_t fade = std::min<size_t>(length / 4, static_cast<size_t>(0.08 * r.sampleRate));
        for (size_t i = 0; i < fade; ++i) dry[length - 1 - i] *= static_cast<float>(i) / fade;
        r.samples = std::move(dry);
    }

    // Scaling comes last, since notes and effects add up freely before it. It raises quiet sounds
    // as well as lowering loud ones, and leaves pure silence alone.
    float peak = 0;
    for (float v : r.samples) peak = std::max(peak, std::abs(v));
    const double target = Num(sound, "peak", 0.8);
    if (peak > 0)
        for (float& v : r.samples) v = static_cast<float>(v * target / peak);
    return r;
}

}  // namespace soundgen
