// Makes the game's sound effects and music loop from a JSON recipe (tools/sounds.json), so the
// WAV files under assets/audio can be regenerated and tweaked instead of being opaque binaries.
//
//   synth tools/sounds.json assets/audio          writes every sound of the recipe
//   synth tools/sounds.json assets/audio coin     writes only "coin"
//
// A sound is a sum of layers. A layer is a waveform (sine, square, triangle, saw, noise) whose
// pitch sweeps from "freq" to "freqEnd" (Hz, exponentially), shaped by an ADSR envelope, starting at
// "start" seconds. A layer with "notes" plays a melody instead: "C4:1 E4:1 G4:2 -:1" (note:beats, "-"
// is a rest) at the sound's "bpm". Output is 16-bit PCM mono at the sound's "rate".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Envelope {
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
    double at(double t, double length) const {
        if (t < 0 || t > length) return 0;
        double level;
        if (t < attack)
            level = t / attack;
        else if (t < attack + decay)
            level = 1 - (1 - sustain) * (t - attack) / decay;
        else
            level = sustain;
        const double untilEnd = length - t;
        if (untilEnd < release) level *= untilEnd / release;
        return level;
    }
};

struct Note {
    double freq;  // 0 = rest
    double beats;
};

// Deterministic noise so regenerating gives identical files.
struct Noise {
    uint32_t state = 0x12345678u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

double noteFrequency(const std::string& name) {
    if (name == "-" || name.empty()) return 0;
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw std::runtime_error("bad note " + name);
    int semi = semis[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#')
        semi++, i++;
    else if (i < name.size() && name[i] == 'b')
        semi--, i++;
    const int octave = i < name.size() ? std::stoi(name.substr(i)) : 4;
    const int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<Note> parseNotes(const std::string& text) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        const auto colon = tok.find(':');
        const std::string name = tok.substr(0, colon);
        const double beats = colon == std::string::npos ? 1.0 : std::stod(tok.substr(colon + 1));
        out.push_back({noteFrequency(name), beats});
    }
    return out;
}

double wave(const std::string& kind, double phase, Noise& noise) {
    const double p = phase - std::floor(phase);
    if (kind == "sine") return std::sin(2 * kPi * p);
    if (kind == "square") return p < 0.5 ? 1.0 : -1.0;
    if (kind == "triangle") return 4 * std::abs(p - 0.5) - 1;
    if (kind == "saw") return 2 * p - 1;
    if (kind == "noise") return noise.next();
    throw std::runtime_error("unknown wave " + kind);
}

Envelope envelopeOf(const nlohmann::json& j) {
    Envelope e;
    if (!j.is_object()) return e;
    e.attack = std::max(1e-4, j.value("attack", e.attack));
    e.decay = std::max(1e-4, j.value("decay", e.decay));
    e.sustain = j.value("sustain", e.sustain);
    e.release = std::max(1e-4, j.value("release", e.release));
    return e;
}

// Adds one tone (a sweep or a single melody note) into the buffer.
void addTone(std::vector<double>& buf, int rate, const std::string& kind, double start, double length,
             double f0, double f1, double gain, const Envelope& env, double vibratoHz, double vibratoDepth,
             Noise& noise) {
    const size_t first = static_cast<size_t>(std::max(0.0, start) * rate);
    const size_t count = static_cast<size_t>(length * rate);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double k = length > 0 ? t / length : 0;
        double f = f0 * std::pow(f1 / f0, k);
        if (vibratoDepth > 0) f *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        phase += f / rate;
        buf[first + i] += gain * env.at(t, length) * wave(kind, phase, noise);
    }
}

void render(const nlohmann::json& sound, std::vector<double>& buf, int rate) {
    Noise noise;
    const double bpm = sound.value("bpm", 120.0);
    for (const auto& layer : sound.at("layers")) {
        const std::string kind = layer.value("wave", "sine");
        const double gain = layer.value("gain", 0.5);
        const Envelope env = envelopeOf(layer.value("envelope", nlohmann::json()));
        const double vibHz = layer.value("vibratoHz", 0.0), vibDepth = layer.value("vibratoDepth", 0.0);
        double start = layer.value("start", 0.0);
        if (layer.contains("notes")) {
            const double beat = 60.0 / bpm;
            const double gate = layer.value("gate", 0.9);  // fraction of a note's length that sounds
            for (const Note& n : parseNotes(layer.at("notes").get<std::string>())) {
                if (n.freq > 0)
                    addTone(buf, rate, kind, start, n.beats * beat * gate, n.freq, n.freq, gain, env, vibHz,
                            vibDepth, noise);
                start += n.beats * beat;
            }
        } else {
            const double f0 = layer.value("freq", 440.0);
            const double f1 = layer.value("freqEnd", f0);
            const double length = layer.value("length", sound.value("length", 0.2) - start);
            addTone(buf, rate, kind, start, length, f0, f1, gain, env, vibHz, vibDepth, noise);
        }
    }
}

void writeWav(const std::filesystem::path& file, const std::vector<double>& buf, int rate, double volume) {
    double peak = 0;
    for (double s : buf) peak = std::max(peak, std::abs(s));
    const double scale = peak > 0 ? volume / peak : 0;  // normalise, then apply the sound's volume
    std::vector<int16_t> pcm(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(buf[i] * scale, -1.0, 1.0) * 32767));
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: synth RECIPE.json OUT_DIR [NAME...]\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const auto recipe = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
        const std::filesystem::path outDir = argv[2];
        std::filesystem::create_directories(outDir);
        std::vector<std::string> only(argv + 3, argv + argc);
        for (auto it = recipe.at("sounds").begin(); it != recipe.at("sounds").end(); ++it) {
            const std::string name = it.key();
            if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
            const auto& sound = it.value();
            const int rate = sound.value("rate", 22050);
            const double length = sound.value("length", 0.2);
            std::vector<double> buf(static_cast<size_t>(length * rate), 0.0);
            render(sound, buf, rate);
            const auto file = outDir / (name + ".wav");
            writeWav(file, buf, rate, sound.value("volume", 0.8));
            std::cout << file.string() << "  " << buf.size() << " samples\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "synth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
