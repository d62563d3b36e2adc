// Makes the game's sound effects and music from a JSON recipe (tools/sounds.json), so the files
// under assets/audio can be regenerated and tweaked instead of being opaque binaries.
//
//   synth tools/sounds.json assets/audio          writes every sound of the recipe
//   synth tools/sounds.json assets/audio coin     writes only "coin"
//
// An effect is a sum of layers. A layer is a waveform (sine, square, triangle, saw, noise) whose
// pitch sweeps from "freq" to "freqEnd" (Hz, exponentially), shaped by an ADSR envelope, starting at
// "start" seconds. A layer with "notes" plays a melody instead: "C4:1 E4:1 G4:2 -:1" (note:beats, "-"
// is a rest, "C4+E4+G4:2" a chord) at the sound's "bpm". Effects are 16-bit PCM WAV, mono, at the
// sound's "rate".
//
// A song ("song": true) is music: named "tracks" (an instrument each: a waveform or a drum, gain,
// stereo pan, an echo), "patterns" of notes, or for drums of steps ("x..o" in sixteenths: x a hit,
// o a soft one), and "sections" of some bars that say which pattern each track plays (a pattern
// repeats to fill its section; "name+2" plays it two semitones up). The "form" lists the sections
// in order. A looping song wraps its tails and echoes round to its start, so the end meets the
// start. Songs are written as Ogg Vorbis, stereo, at 44.1 kHz; the same recipe gives the same bytes.
#include <vorbis/vorbisenc.h>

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
    std::vector<double> freqs;  // empty: a rest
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
        const std::string names = tok.substr(0, colon);
        const double beats = colon == std::string::npos ? 1.0 : std::stod(tok.substr(colon + 1));
        if (!(beats > 0)) throw std::runtime_error("note without length: " + tok);
        Note note{{}, beats};
        std::istringstream chord(names);
        for (std::string name; std::getline(chord, name, '+');)
            if (const double f = noteFrequency(name); f > 0) note.freqs.push_back(f);
        out.push_back(std::move(note));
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
                for (double f : n.freqs)
                    addTone(buf, rate, kind, start, n.beats * beat * gate, f, f, gain, env, vibHz, vibDepth,
                            noise);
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

// ---------------------------------------------------------------- songs

// A stereo buffer that may wrap: a looping song's tails land at its start.
struct Stereo {
    std::vector<float> left, right;
    bool wrap = false;
    explicit Stereo(size_t frames, bool loop) : left(frames, 0.0f), right(frames, 0.0f), wrap(loop) {}
    size_t frames() const { return left.size(); }
    // Adds a mono sample at `at` (frames from the start), panned by `l`/`r` gains.
    void add(size_t at, double v, double l, double r) {
        if (at >= frames()) {
            if (!wrap) return;
            at %= frames();
        }
        left[at] += static_cast<float>(v * l);
        right[at] += static_cast<float>(v * r);
    }
};

// One drum hit: kick (a falling sine thump), snare (noise over a short tone), hat (bright noise),
// open hat (a longer one). `v` is the velocity.
void addDrum(std::vector<double>& out, int rate, const std::string& kind, double v, Noise& noise) {
    double length = 0.1;
    if (kind == "kick") length = 0.32;
    if (kind == "snare") length = 0.2;
    if (kind == "openhat") length = 0.3;
    if (kind == "hat") length = 0.05;
    out.assign(static_cast<size_t>(length * rate), 0.0);
    double phase = 0, previous = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double s = 0;
        if (kind == "kick") {
            const double f = 45 + 110 * std::exp(-t * 30);
            phase += f / rate;
            s = std::sin(2 * kPi * phase) * std::exp(-t * 9) + (t < 0.004 ? noise.next() * 0.3 : 0);
        } else if (kind == "snare") {
            phase += 185.0 / rate;
            s = 0.55 * noise.next() * std::exp(-t * 18) + 0.5 * std::sin(2 * kPi * phase) * std::exp(-t * 30);
        } else if (kind == "hat" || kind == "openhat") {
            const double n = noise.next();
            s = (n - previous) * 0.5 *
                std::exp(-t * (kind == "hat" ? 70 : 12));  // a difference: only the highs
            previous = n;
        } else {
            throw std::runtime_error("unknown drum " + kind);
        }
        out[i] = v * s;
    }
}

// A pattern name with an optional transposition: "lead+2", "bass-5".
std::pair<std::string, int> patternRef(const std::string& ref) {
    const auto sign = ref.find_last_of("+-");
    if (sign == std::string::npos || sign == 0) return {ref, 0};
    return {ref.substr(0, sign), std::stoi(ref.substr(sign))};
}

// Renders one track over the whole form into `out` (mono, before panning and echo).
void renderTrack(const nlohmann::json& song, const std::string& trackName, const nlohmann::json& track,
                 Stereo& out, int rate) {
    const double beat = 60.0 / song.at("bpm").get<double>();
    const int beatsPerBar = song.value("beatsPerBar", 4);
    const double gain = track.value("gain", 0.5);
    const double pan = std::clamp(track.value("pan", 0.0), -1.0, 1.0);
    const double panL = std::cos((pan + 1) * kPi / 4), panR = std::sin((pan + 1) * kPi / 4);
    const std::string drum = track.value("drum", "");
    const std::string kind = track.value("wave", "sine");
    const Envelope env = envelopeOf(track.value("envelope", nlohmann::json()));
    const double gate = track.value("gate", 0.9);
    const double vibHz = track.value("vibratoHz", 0.0), vibDepth = track.value("vibratoDepth", 0.0);
    const double detune = track.value("detune", 0.0);  // a second voice this many cents up, for width
    Noise noise;
    for (char c : trackName)
        noise.state = (noise.state ^ static_cast<uint8_t>(c)) * 16777619u;  // FNV-1a: its own noise
    std::vector<double> tone;
    double sectionStart = 0;
    for (const auto& sectionName : song.at("form")) {
        const auto& section = song.at("sections").at(sectionName.get<std::string>());
        const double sectionBeats = section.at("bars").get<double>() * beatsPerBar;
        const auto& play = section.value("play", nlohmann::json::object());
        if (play.contains(trackName)) {
            const auto [patternName, transpose] = patternRef(play.at(trackName).get<std::string>());
            const std::string text = song.at("patterns").at(patternName).get<std::string>();
            auto place = [&](double atBeats, const std::vector<double>& samples) {
                const size_t first = static_cast<size_t>(std::lround((sectionStart + atBeats) * beat * rate));
                for (size_t i = 0; i < samples.size(); ++i) out.add(first + i, gain * samples[i], panL, panR);
            };
            if (!drum.empty()) {
                const std::string steps = [&] {
                    std::string st;
                    for (char c : text)
                        if (c != ' ') st += c;
                    return st;
                }();
                if (steps.empty()) throw std::runtime_error("empty drum pattern " + patternName);
                for (double at = 0; at < sectionBeats - 1e-9;) {
                    for (char c : steps) {
                        if (at >= sectionBeats - 1e-9) break;
                        if (c == 'x' || c == 'o') {
                            addDrum(tone, rate, drum, c == 'x' ? 1.0 : 0.45, noise);
                            place(at, tone);
                        } else if (c != '.') {
                            throw std::runtime_error(std::string("bad drum step '") + c + "' in " +
                                                     patternName);
                        }
                        at += 0.25;
                    }
                }
            } else {
                const std::vector<Note> notes = parseNotes(text);
                const double shift = std::pow(2.0, transpose / 12.0);
                for (double at = 0; at < sectionBeats - 1e-9;) {
                    for (const Note& n : notes) {
                        if (at >= sectionBeats - 1e-9) break;
                        const double length = std::min(n.beats, sectionBeats - at) * beat * gate;
                        for (double f : n.freqs) {
                            for (int voice = 0; voice < (detune > 0 ? 2 : 1); ++voice) {
                                tone.assign(static_cast<size_t>(length * rate), 0.0);
                                const double fv = f * shift * (voice ? std::pow(2.0, detune / 1200.0) : 1.0);
                                addTone(tone, rate, kind, 0, length, fv, fv, detune > 0 ? 0.6 : 1.0, env,
                                        vibHz, vibDepth, noise);
                                place(at, tone);
                            }
                        }
                        at += n.beats;
                    }
                }
            }
        }
        sectionStart += sectionBeats;
    }
}

// A ping-pong echo: each repeat crosses to the other side. A looping song's buffer wraps, so the
// echo runs twice round the buffer to let the repeats of the end settle onto the start.
void addEcho(Stereo& track, const nlohmann::json& echo, double beatSeconds, int rate) {
    const size_t delay = static_cast<size_t>(std::lround(echo.value("beats", 0.75) * beatSeconds * rate));
    const float feedback = echo.value("feedback", 0.35f), mix = echo.value("mix", 0.3f);
    const size_t n = track.frames();
    if (delay == 0 || delay >= n) return;
    std::vector<float> l(n, 0.0f), r(n, 0.0f);  // the echo signal alone
    const int rounds = track.wrap ? 2 : 1;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < n; ++i) {
            const size_t from = i >= delay ? i - delay : (track.wrap ? i + n - delay : n);
            if (from >= n) continue;
            // Left repeats the right's input and echo, and the other way round.
            l[i] = (track.right[from] * mix + r[from] * feedback);
            r[i] = (track.left[from] * mix + l[from] * feedback);
        }
    for (size_t i = 0; i < n; ++i) {
        track.left[i] += l[i];
        track.right[i] += r[i];
    }
}

Stereo renderSong(const nlohmann::json& song, int rate) {
    const double beat = 60.0 / song.at("bpm").get<double>();
    const int beatsPerBar = song.value("beatsPerBar", 4);
    double beats = 0;
    for (const auto& name : song.at("form"))
        beats += song.at("sections").at(name.get<std::string>()).at("bars").get<double>() * beatsPerBar;
    const size_t frames = static_cast<size_t>(std::lround(beats * beat * rate));
    const bool loop = song.value("loop", true);
    Stereo mix(frames, loop);
    for (auto it = song.at("tracks").begin(); it != song.at("tracks").end(); ++it) {
        Stereo track(frames, loop);
        renderTrack(song, it.key(), it.value(), track, rate);
        if (it.value().contains("echo")) addEcho(track, it.value().at("echo"), beat, rate);
        for (size_t i = 0; i < frames; ++i) {
            mix.left[i] += track.left[i];
            mix.right[i] += track.right[i];
        }
    }
    return mix;
}

// Ogg Vorbis at the given quality (-0.1 .. 1). The stream's serial number is fixed and the encoder
// is deterministic, so the same samples give the same file.
void writeOgg(const std::filesystem::path& file, Stereo& buf, int rate, double volume, float quality) {
    float peak = 0;
    for (size_t i = 0; i < buf.frames(); ++i)
        peak = std::max({peak, std::abs(buf.left[i]), std::abs(buf.right[i])});
    const float scale = peak > 0 ? static_cast<float>(volume) / peak : 0;
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) throw std::runtime_error("vorbis: bad settings");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "synth");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5eed);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&os, &page) != 0) writePage();

    bool done = false;
    size_t at = 0;
    while (!done) {
        const size_t count = std::min<size_t>(1024, buf.frames() - at);
        if (count == 0) {
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
        } else {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                in[0][i] = std::clamp(buf.left[at + i] * scale, -1.0f, 1.0f);
                in[1][i] = std::clamp(buf.right[at + i] * scale, -1.0f, 1.0f);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            at += count;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!done && ogg_stream_pageout(&os, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!out) throw std::runtime_error("cannot write " + file.string());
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
            if (sound.value("song", false)) {
                constexpr int kSongRate = 44100;
                Stereo buf = renderSong(sound, kSongRate);
                const auto file = outDir / (name + ".ogg");
                writeOgg(file, buf, kSongRate, sound.value("volume", 0.5), sound.value("quality", 0.0f));
                std::cout << file.string() << "  " << static_cast<double>(buf.frames()) / kSongRate << " s\n";
                continue;
            }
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
