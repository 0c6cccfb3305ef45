// make-sounds: writes the program's four sound cues as short 16-bit PCM mono wave
// files into a folder: read.wav (two quick high beeps), write.wav (a rising chirp),
// erase.wav (a falling chirp) and error.wav (a low buzz, twice). Built and run at
// build time, so the sounds are our own and need no binary files in the sources.
//
//   make-sounds <folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Level = 0.5;         // of full scale, leaving headroom
constexpr double EdgeSeconds = 0.005; // fade in and out, so no click

// A tone segment: frequency (Hz) moving linearly from start to end, the waveform
// built from odd harmonics (1 gives a sine, more give a buzz).
struct Segment
{
    double seconds;
    double startHz;
    double endHz;
    int harmonics = 1;
    bool silent = false;
};

std::vector<int16_t> Render(const std::vector<Segment>& segments)
{
    std::vector<int16_t> samples;
    for (const Segment& s : segments) {
        const int count = int(s.seconds * SampleRate);
        const int edge = int(EdgeSeconds * SampleRate);
        double phase = 0;
        for (int i = 0; i < count; ++i) {
            double value = 0;
            if (!s.silent) {
                const double hz = s.startHz + (s.endHz - s.startHz) * i / count;
                phase += 2 * std::numbers::pi * hz / SampleRate;
                double norm = 0;
                for (int h = 1; h <= 2 * s.harmonics - 1; h += 2) {
                    value += std::sin(phase * h) / h;
                    norm += 1.0 / h;
                }
                value /= norm;
                const double fade = std::min({1.0, double(i) / edge, double(count - 1 - i) / edge});
                value *= fade * Level;
            }
            samples.push_back(int16_t(std::lround(value * 32767)));
        }
    }
    return samples;
}

void PutLE(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}

bool WriteWave(const std::filesystem::path& path, const std::vector<int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4); // format chunk size
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, SampleRate, 4);
    PutLE(out, SampleRate * 2, 4); // bytes per second
    PutLE(out, 2, 2);              // bytes per frame
    PutLE(out, 16, 2);             // bits per sample
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (int16_t sample : samples)
        PutLE(out, uint16_t(sample), 2);
    return bool(out.flush());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const struct
    {
        const char* name;
        std::vector<Segment> segments;
    } sounds[] = {
        {"read.wav", {{0.07, 1320, 1320}, {0.04, 0, 0, 1, true}, {0.07, 1760, 1760}}},
        {"write.wav", {{0.25, 700, 1800}, {0.06, 1800, 1800}}},
        {"erase.wav", {{0.28, 1600, 500}}},
        {"error.wav", {{0.15, 220, 220, 3}, {0.06, 0, 0, 1, true}, {0.15, 220, 220, 3}}},
    };
    for (const auto& sound : sounds) {
        if (!WriteWave(folder / sound.name, Render(sound.segments))) {
            std::fprintf(stderr, "make-sounds: cannot write %s\n", (folder / sound.name).c_str());
            return 1;
        }
    }
    return 0;
}
