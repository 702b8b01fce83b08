// Synthesises the preview drum loop: two bars of a swung groove at 120 BPM (kick,
// snare, hats), written as a 16-bit stereo WAV file. The output is the same on every
// run: the noise comes from a fixed-seed generator of our own.
//
// Usage: make-groove OUT.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace
{

constexpr int kRate = 44100;
constexpr double kTempo = 120.0;
constexpr int kSteps = 32;                                               // 16ths in two bars
constexpr double kStepSeconds = 60.0 / kTempo / 4.0;                     // one 16th
constexpr int kLength = static_cast<int>(kRate * kSteps * kStepSeconds); // 4 s
constexpr double kSwing = 0.58; // where the off-16th falls within its 8th

/** xorshift32: a small, fixed noise source so that every build makes the same file. */
class Noise
{
public:
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x5eed1234u;
};

struct Loop
{
    std::vector<float> left = std::vector<float>(kLength, 0.0f);
    std::vector<float> right = std::vector<float>(kLength, 0.0f);

    /** Adds a sample at time index i; tails past the end wrap to the start, so the loop is seamless. */
    void add(int i, float l, float r)
    {
        const int at = ((i % kLength) + kLength) % kLength;
        left[static_cast<std::size_t>(at)] += l;
        right[static_cast<std::size_t>(at)] += r;
    }
};

/** 1, falling to 0 over the last 5 ms of a sound, so that cutting its tail never clicks. */
double tailFade(int i, int length)
{
    const int fade = kRate / 200;
    return std::min(1.0, static_cast<double>(length - i) / fade);
}

int stepStart(int step)
{
    double t = (step / 2) * 2 * kStepSeconds;
    if (step % 2 == 1)
        t += kSwing * 2 * kStepSeconds; // swung off-16th
    return static_cast<int>(std::lround(t * kRate));
}

void kick(Loop& loop, int start, float velocity)
{
    double phase = 0.0;
    const int length = static_cast<int>(0.45 * kRate);
    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double pitch = 48.0 + 110.0 * std::exp(-t / 0.035);
        phase += 2.0 * std::numbers::pi * pitch / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.16);
        const double click = i < 40 ? (1.0 - i / 40.0) * 0.4 : 0.0;
        const auto s = static_cast<float>((body + click) * velocity * tailFade(i, length));
        loop.add(start + i, s, s);
    }
}

void snare(Loop& loop, Noise& noise, int start, float velocity)
{
    const int length = static_cast<int>(0.25 * kRate);
    float previous = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const float white = noise.next();
        const float bright = white - 0.6f * previous; // tilt the noise up
        previous = white;
        const double tone = std::sin(2.0 * std::numbers::pi * 185.0 * t) * std::exp(-t / 0.045);
        const double rattle = bright * std::exp(-t / 0.07);
        const auto s = static_cast<float>((0.55 * tone + 0.5 * rattle) * velocity * tailFade(i, length));
        loop.add(start + i, s * 0.95f, s);
    }
}

void hat(Loop& loop, Noise& noise, int start, float velocity, double decay)
{
    const int length = static_cast<int>(decay * 6.0 * kRate);
    float a = 0.0f;
    float b = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const float white = noise.next();
        // A second difference keeps only the top of the noise: a metallic hiss.
        const float high = white - 2.0f * a + b;
        b = a;
        a = white;
        const auto s =
            static_cast<float>(0.12 * high * std::exp(-t / decay) * velocity * tailFade(i, length));
        loop.add(start + i, s * 0.9f, s); // a little to the right
    }
}

void writeWav(const char* path, const Loop& loop)
{
    std::vector<std::int16_t> pcm;
    float peak = 0.0f;
    for (int i = 0; i < kLength; ++i)
        peak = std::max({peak, std::abs(loop.left[i]), std::abs(loop.right[i])});
    const float gain = peak > 0.0f ? 0.89f / peak : 1.0f; // about -1 dBFS
    for (int i = 0; i < kLength; ++i)
        for (const float v : {loop.left[i], loop.right[i]})
            pcm.push_back(
                static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f)));

    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        std::perror(path);
        std::exit(1);
    }
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    auto u32 = [&](std::uint32_t v)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [&](std::uint16_t v)
    {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1); // PCM
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (const auto s : pcm)
        u16(static_cast<std::uint16_t>(s));
    if (std::fclose(file) != 0)
    {
        std::perror(path);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-groove OUT.wav\n");
        return 2;
    }
    Loop loop;
    Noise noise;
    // One character a 16th over two bars: K kick, k soft kick, S snare, g ghost snare.
    const char* drums = "K...S.k.K.k.S...K...S.K.K..kS.g.";
    const char* hats = "xoxoxoxOxoxoxoxoxoxoxoxOxoxoxoOo"; // x accent, o soft, O open
    for (int step = 0; step < kSteps; ++step)
    {
        const int at = stepStart(step);
        if (drums[step] == 'K')
            kick(loop, at, 1.0f);
        else if (drums[step] == 'k')
            kick(loop, at, 0.6f);
        else if (drums[step] == 'S')
            snare(loop, noise, at, 0.9f);
        else if (drums[step] == 'g')
            snare(loop, noise, at, 0.25f);
        const char h = hats[step];
        hat(loop, noise, at, h == 'x' ? 1.0f : 0.55f, h == 'O' ? 0.09 : 0.018);
    }
    writeWav(argv[1], loop);
    return 0;
}
