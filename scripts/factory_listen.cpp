// Ear-proxy for the factory library: plays a drum loop through the layer chain the
// processor uses (four engines in series, layer k's position 8 x k samples earlier)
// and prints, per step of the pattern, how loud the result is against the dry loop and
// how far behind the loop it plays.
//
// Usage: factory-listen LOOP.wav [PATTERN_TEXT...]
//   Without pattern texts every factory row is rendered.
//
// Per row, one block of lines per pass shown (passes 1 to 3; pass 0 starts from an
// empty capture buffer):
//   level  one character a step: '#' louder than the loop by more than 3 dB, '+' within
//          3 dB, '-' 3 to 12 dB quieter, '_' 12 to 40 dB quieter, '.' silent (-40 dB or
//          less, or under -60 dBFS)
//   lag    how far behind the loop the step plays, in 16th notes ('0'..'9', then 'a'..
//          for 10.., up to 4 beats), found as the best-matching delayed copy of the
//          loop; '~' when no delayed copy matches (slowed, sped up, reversed, filtered)
//          and ' ' when the step is silent
// The loop is read as 16-bit PCM WAV and repeated for as long as the render needs.
#include "engine/LayerChain.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kRate = 44100.0;
constexpr double kTempo = 120.0;
constexpr int kBlock = 512;
constexpr int kPassesShown = 3;

struct Loop
{
    std::vector<float> left, right;
};

std::uint32_t readLe(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool readWav(const char* path, Loop& loop)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 44 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0;
    int bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= data.size())
    {
        const std::uint32_t size = readLe(&data[pos + 4], 4);
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && pos + 24 <= data.size())
        {
            channels = static_cast<int>(readLe(&data[pos + 10], 2));
            bits = static_cast<int>(readLe(&data[pos + 22], 2));
        }
        else if (std::memcmp(&data[pos], "data", 4) == 0 && bits == 16 && channels > 0)
        {
            const std::size_t frames = std::min<std::size_t>(size, data.size() - pos - 8) / (2u * channels);
            for (std::size_t f = 0; f < frames; ++f)
            {
                const unsigned char* s = &data[pos + 8 + f * 2u * channels];
                const auto l = static_cast<std::int16_t>(readLe(s, 2));
                const auto r = static_cast<std::int16_t>(readLe(s + 2 * (channels - 1), 2));
                loop.left.push_back(l / 32768.0f);
                loop.right.push_back(r / 32768.0f);
            }
            return !loop.left.empty();
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

/** Mono input at a song sample (the loop repeated; silence before 0). */
float dryAt(const Loop& loop, std::int64_t i)
{
    if (i < 0)
        return 0.0f;
    const auto n = static_cast<std::int64_t>(loop.left.size());
    return 0.5f * (loop.left[static_cast<std::size_t>(i % n)] + loop.right[static_cast<std::size_t>(i % n)]);
}

/** Renders the pattern; returns the mono output aligned to song samples. */
std::vector<float> render(const vantrel::Pattern& pattern, const Loop& loop, std::int64_t length)
{
    const double samplesPerBeat = kRate * 60.0 / kTempo;
    auto chain = std::make_unique<vantrel::LayerChain>();
    chain->prepare(kRate, kBlock, 2);
    chain->apply({}); // Mix 100 %, the parameters' defaults
    const std::int64_t latency = vantrel::LayerChain::kLatency;
    std::vector<float> out(static_cast<std::size_t>(length));
    std::vector<float> left(kBlock), right(kBlock);
    for (std::int64_t start = 0; start < length + latency; start += kBlock)
    {
        const int n = kBlock;
        for (int i = 0; i < n; ++i)
        {
            const auto song =
                static_cast<std::size_t>((start + i) % static_cast<std::int64_t>(loop.left.size()));
            left[static_cast<std::size_t>(i)] = loop.left[song];
            right[static_cast<std::size_t>(i)] = loop.right[song];
        }
        float* channels[2] = {left.data(), right.data()};
        chain->process(channels, 2, n, pattern, 0,
                       {true, static_cast<double>(start) / samplesPerBeat, kTempo});
        for (int i = 0; i < n; ++i)
        {
            const std::int64_t song = start + i - latency;
            if (song >= 0 && song < length)
                out[static_cast<std::size_t>(song)] =
                    0.5f * (left[static_cast<std::size_t>(i)] + right[static_cast<std::size_t>(i)]);
        }
    }
    return out;
}

double rms(const float* x, std::int64_t n)
{
    double sum = 0.0;
    for (std::int64_t i = 0; i < n; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::int64_t>(1, n)));
}

char levelChar(double outRms, double dryRms)
{
    const double outDb = 20.0 * std::log10(outRms + 1e-12);
    if (outDb < -60.0)
        return '.';
    const double rel = outDb - 20.0 * std::log10(dryRms + 1e-12);
    if (rel > 3.0)
        return '#';
    if (rel >= -3.0)
        return '+';
    if (rel >= -12.0)
        return '-';
    if (rel > -40.0)
        return '_';
    return '.';
}

/** The delay (in 64ths of a beat, up to 4 beats) whose copy of the loop best matches. */
char lagChar(const std::vector<float>& out, const Loop& loop, std::int64_t at, std::int64_t n,
             double samplesPerBeat)
{
    const float* y = out.data() + at;
    const double yy = rms(y, n);
    if (20.0 * std::log10(yy + 1e-12) < -60.0)
        return ' ';
    // The loop repeats its beats, so several delays can match about as well: the
    // shortest one within a small margin of the best is reported.
    double scores[65];
    double best = 0.0;
    for (int lag = 0; lag <= 64; ++lag)
    {
        const auto shift = static_cast<std::int64_t>(std::llround(lag * samplesPerBeat / 16.0));
        double xy = 0.0;
        double xx = 0.0;
        for (std::int64_t i = 0; i < n; i += 2)
        {
            const double x = dryAt(loop, at + i - shift);
            xy += x * y[i];
            xx += x * x;
        }
        scores[lag] = xy / std::sqrt(xx * yy * yy * static_cast<double>(n / 2) + 1e-18);
        best = std::max(best, scores[lag]);
    }
    if (best < 0.8)
        return '~';
    int bestLag = 0;
    while (scores[bestLag] < best - 0.002)
        ++bestLag;
    const int sixteenths = (bestLag + 2) / 4;
    return static_cast<char>(sixteenths < 10 ? '0' + sixteenths : 'a' + (sixteenths - 10));
}

void report(const std::string& title, const std::string& text, const Loop& loop)
{
    const auto pattern = vantrel::parsePattern(text);
    std::printf("%s\n  %s\n", title.c_str(), text.c_str());
    if (!pattern)
    {
        std::printf("  (does not parse)\n");
        return;
    }
    const double samplesPerBeat = kRate * 60.0 / kTempo;
    const double passSamples = pattern->beats() * samplesPerBeat;
    const auto length = static_cast<std::int64_t>(std::ceil(passSamples * (kPassesShown + 1)));
    const auto out = render(*pattern, loop, length);
    std::vector<float> dry(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i)
        dry[static_cast<std::size_t>(i)] = dryAt(loop, i);

    double peak = 0.0;
    for (float v : out)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    for (int pass = 1; pass <= kPassesShown; ++pass)
    {
        std::string levels;
        std::string lags;
        for (int step = 0; step < vantrel::kSteps; ++step)
        {
            const auto a = static_cast<std::int64_t>(std::llround(passSamples * (pass + step / 16.0)));
            const auto b = static_cast<std::int64_t>(std::llround(passSamples * (pass + (step + 1) / 16.0)));
            const std::int64_t n = std::min(b, length) - a;
            levels += levelChar(rms(out.data() + a, n), rms(dry.data() + a, n));
            lags += lagChar(out, loop, a, n, samplesPerBeat);
            if (step % 4 == 3 && step != 15)
            {
                levels += ' ';
                lags += ' ';
            }
        }
        std::printf("  pass %d  level %s   lag %s\n", pass, levels.c_str(), lags.c_str());
    }
    std::printf("  peak %.2f\n", peak);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: factory-listen LOOP.wav [PATTERN_TEXT...]\n");
        return 2;
    }
    Loop loop;
    if (!readWav(argv[1], loop))
    {
        std::fprintf(stderr, "factory-listen: %s is no 16-bit PCM WAV file\n", argv[1]);
        return 2;
    }
    if (argc > 2)
    {
        for (int i = 2; i < argc; ++i)
            report("pattern", argv[i], loop);
        return 0;
    }
    int row = 0;
    for (const auto& r : vantrel::factoryRows())
    {
        ++row;
        report(std::to_string(row) + " " + std::string(r.name) + " [" + std::string(r.category) + "]",
               std::string(r.text), loop);
    }
    return 0;
}
