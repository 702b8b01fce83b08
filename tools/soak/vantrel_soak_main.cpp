// vantrel-soak: hosts the built Vantrel.vst3 through JUCE's VST3 hosting for a set
// number of minutes of audio and throws at it what hours in a session do: random
// block sizes, sample-rate changes, transport moves, automation from another
// thread, MIDI notes and resets, patterns replaced, states saved and restored into
// this and a second instance, bypass, and input from silence to full-scale noise,
// DC, denormals and bursts of NaN and Inf. Every block is checked; any fault is
// printed and the program exits with 1.
//
//   vantrel-soak [--minutes M] [--seed S] [--speed X] [--bundle PATH] [--stacks N]
//                [--deliberate-fault]
//
// The audio runs at most X (20) times as fast as real time, so the other threads'
// changes land between and during many blocks. --stacks prints the N most frequent
// stacks of the allocations and locks JUCE's VST3 layers make on the audio thread.
// --deliberate-fault checks the check: the soak itself allocates and locks inside
// some blocks from a function it counts as the plug-in's, and succeeds only when
// every one of those blocks is failed and attributed.
#include "AudioThreadStacks.h"
#include "SoakTransport.h"
#include "plugin/real_time_hooks.h"
#include "support/allocation_counter.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/RandomPatterns.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

using namespace vantrel;
using vantrel::soak::AudioThreadStacks;
using vantrel::soak::CodeMap;
using vantrel::soak::SoakTransport;

namespace
{

// Input and output peaks: the input never goes past full scale (1.0), apart from the
// non-finite bursts. The time lanes only replay captured input through an
// interpolator, the volume lanes apply gains of at most 1, the filters are divided by
// their resonant peak and the drive by its own gain, and the mix blends two such
// signals. Band-limited interpolation and filter transients on full-scale noise and
// DC steps ring past the input's peak, so the bound allows +12 dB over full scale;
// anything above it is a gain fault, not an overshoot.
constexpr float kPeakBound = 4.0f;
constexpr int kLatency = 32;
constexpr int kMaxBlock = 4096;

struct Options
{
    double minutes = 1.0;
    unsigned seed = 1;
    double speed = 20.0; // seconds of audio per second of wall time, at most
    juce::String bundle = VANTREL_BUNDLE_PATH;
    int stacks = 0;
    bool deliberateFault = false;
};

struct Totals
{
    double audioSeconds = 0.0;
    long blocks = 0;
    long bypassedBlocks = 0;
    long bursts = 0;
    long sessions = 0;
    long stateLoads = 0;
    long secondInstanceLoads = 0;
    long patternReplacements = 0;
    long hostChanges = 0;
    float peak = 0.0f;
    long ownBlocks = 0; // blocks in which the plug-in's own code allocated or locked
    long wrapperAllocations = 0;
    long wrapperLocks = 0;
    long deliberateBlocks = 0;
    long deliberateCaught = 0;
    std::atomic<long> faults{0}; // the audio and the message thread both find faults
};

void fault(Totals& totals, const juce::String& what)
{
    if (++totals.faults <= 20)
        std::fprintf(stderr, "FAULT: %s\n", what.toRawUTF8());
}

} // namespace

namespace vantrel::soak
{
/**
 * The fault --deliberate-fault plants: an allocation and a lock on the audio thread,
 * in a function the attribution is told to count as the plug-in's own.
 */
[[gnu::noinline]] void deliberateFault()
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    auto* block = new float[64];
    asm volatile("" : : "r"(block) : "memory"); // keeps the allocation from being elided
    delete[] block;
}
} // namespace vantrel::soak

namespace
{

/** What the input holds for a while: one of the kinds a track may feed in. */
enum class Input
{
    silence,
    noise,
    dc,
    denormals,
    sine
};

/** The audio thread's side: input, MIDI, transport, the block and its checks. */
class AudioSide
{
public:
    AudioSide(juce::AudioPluginInstance& p, SoakTransport& t, std::atomic<bool>& bypass,
              AudioThreadStacks& audioStacks, bool plantFaults, unsigned seed)
        : plugin(p), transport(t), bypassed(bypass), stacks(audioStacks), deliberate(plantFaults),
          random(seed), buffer(2, kMaxBlock)
    {
        midi.ensureSize(4096);
    }

    /** A few blocks of silence, so that changes made before the soak reach the plug-in. [audio thread] */
    void settle()
    {
        view.setDataToReferTo(buffer.getArrayOfWritePointers(), 2, 0, 256);
        for (int i = 0; i < 4; ++i)
        {
            view.clear();
            midi.clear();
            plugin.processBlock(view, midi);
        }
    }

    /** Runs `samples` of audio at `rate`, at most `speed` times real time. [audio thread] */
    void run(double rate, juce::int64 samples, double speed, Totals& totals)
    {
        const auto started = std::chrono::steady_clock::now();
        transport.reset(rate);
        juce::int64 done = 0;
        juce::int64 nextMove = 0;
        juce::int64 nextInput = 0;
        // Sample indices (from the start of the run) whose input was not finite.
        burstStart = burstEnd = -1;
        while (done < samples)
        {
            if (done >= nextMove)
            {
                transport.randomMove(random);
                nextMove = done + static_cast<juce::int64>(rate * (0.1 + uniform(0.0, 1.0)));
            }
            if (done >= nextInput)
            {
                input = static_cast<Input>(random() % 5);
                level = input == Input::noise || input == Input::dc ? 1.0f
                                                                    : static_cast<float>(uniform(0.05, 1.0));
                nextInput = done + static_cast<juce::int64>(rate * uniform(0.2, 3.0));
            }
            const int n = blockSize();
            fill(done, n, totals);
            addMidi(n);

            const bool bypass = bypassed.load(std::memory_order_relaxed);
            const bool plant = deliberate && random() % 64 == 0;
            stacks.beginBlock(totals.blocks);
            test::armAllocationCounter();
            test::armRealTimeHooks();
            if (plant)
                soak::deliberateFault();
            if (bypass)
                plugin.processBlockBypassed(view, midi);
            else
                plugin.processBlock(view, midi);
            const auto locksAndFiles = test::disarmRealTimeHooks();
            test::disarmAllocationCounter();
            const auto use = stacks.endBlock();
            if (locksAndFiles.files != 0)
                fault(totals, juce::String::formatted("block %ld: %ld file opens on the audio thread",
                                                      totals.blocks, locksAndFiles.files));
            // The plug-in's own code may neither allocate nor lock; JUCE's VST3 layers
            // around it do in every block, which is counted and printed with --stacks.
            if (use.ownAllocations != 0 || use.ownLocks != 0)
            {
                ++totals.ownBlocks;
                fault(totals, juce::String::formatted(
                                  "block %ld (%d samples%s): the plug-in's code made %ld allocations and %ld "
                                  "locks on the audio thread (plug-in stack #%d below)",
                                  totals.blocks, n, bypass ? ", bypassed" : "", use.ownAllocations,
                                  use.ownLocks, use.ownStack));
            }
            totals.wrapperAllocations += use.otherAllocations;
            totals.wrapperLocks += use.otherLocks;
            totals.deliberateBlocks += plant ? 1 : 0;
            totals.deliberateCaught += plant && use.ownAllocations != 0 && use.ownLocks != 0 ? 1 : 0;
            check(done, n, totals);

            transport.advance(n);
            done += n;
            ++totals.blocks;
            totals.bypassedBlocks += bypass ? 1 : 0;
            totals.audioSeconds += n / rate;
            const auto due =
                started + std::chrono::duration<double>(static_cast<double>(done) / rate / speed);
            if (std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_until(due);
        }
    }

private:
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }

    // Mostly the sizes hosts use, often tiny ones, now and then the largest.
    int blockSize()
    {
        switch (random() % 4)
        {
        case 0:
            return 1 + static_cast<int>(random() % 64);
        case 1:
            return 1 << (5 + random() % 8); // 32..4096
        case 2:
            return 1 + static_cast<int>(random() % kMaxBlock);
        default:
            return 1 + static_cast<int>(random() % 1024);
        }
    }

    void fill(juce::int64 start, int n, Totals& totals)
    {
        view.setDataToReferTo(buffer.getArrayOfWritePointers(), 2, 0, n);
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = view.getWritePointer(ch);
            for (int i = 0; i < n; ++i)
            {
                switch (input)
                {
                case Input::silence:
                    x[i] = 0.0f;
                    break;
                case Input::noise:
                    x[i] = level * static_cast<float>(uniform(-1.0, 1.0));
                    break;
                case Input::dc:
                    x[i] = ch == 0 ? level : -level;
                    break;
                case Input::denormals:
                    x[i] = (i & 1) != 0 ? 1.0e-41f : -3.0e-39f;
                    break;
                case Input::sine:
                    x[i] = level * static_cast<float>(std::sin(0.031 * static_cast<double>(start + i)));
                    break;
                }
            }
        }
        // Now and then a short burst of NaN and Inf, in both channels.
        if (burstEnd < start && random() % 400 == 0)
        {
            burstStart = start + static_cast<juce::int64>(random() % static_cast<unsigned>(n));
            burstEnd = burstStart + 1 + static_cast<juce::int64>(random() % 200);
            ++totals.bursts;
        }
        for (juce::int64 t = std::max(start, burstStart); t < std::min(start + n, burstEnd); ++t)
            for (int ch = 0; ch < 2; ++ch)
                view.setSample(ch, static_cast<int>(t - start),
                               (t & 1) != 0 ? std::numeric_limits<float>::quiet_NaN()
                                            : std::numeric_limits<float>::infinity());
    }

    void addMidi(int n)
    {
        midi.clear();
        if (random() % 8 == 0)
        {
            const int at = static_cast<int>(random() % static_cast<unsigned>(n));
            const int note = 36 + static_cast<int>(random() % 48);
            if (random() % 2 == 0)
                midi.addEvent(
                    juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(1 + random() % 127)), at);
            else
                midi.addEvent(juce::MidiMessage::noteOff(1, note), at);
        }
        if (random() % 200 == 0)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, random() % 2 == 0 ? 120 : 123, 0), 0);
    }

    // The output may be non-finite only where the input was, one latency earlier.
    void check(juce::int64 start, int n, Totals& totals)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* y = view.getReadPointer(ch);
            for (int i = 0; i < n; ++i)
            {
                const auto t = start + i;
                if (!std::isfinite(y[i]))
                {
                    const auto from = t - kLatency;
                    if (from < burstStart || from >= burstEnd)
                        fault(totals, juce::String::formatted("block %ld: non-finite output at sample %lld, "
                                                              "%lld after the last burst began",
                                                              totals.blocks, static_cast<long long>(t),
                                                              static_cast<long long>(t - burstStart)));
                    continue;
                }
                const float a = std::abs(y[i]);
                totals.peak = std::max(totals.peak, a);
                if (a > kPeakBound)
                    fault(totals, juce::String::formatted("block %ld: peak %g over the bound", totals.blocks,
                                                          static_cast<double>(a)));
            }
        }
    }

    juce::AudioPluginInstance& plugin;
    SoakTransport& transport;
    std::atomic<bool>& bypassed;
    AudioThreadStacks& stacks;
    const bool deliberate;
    std::mt19937 random;
    juce::AudioBuffer<float> buffer;
    juce::AudioBuffer<float> view;
    juce::MidiBuffer midi;
    Input input = Input::noise;
    float level = 1.0f;
    juce::int64 burstStart = -1, burstEnd = -1;
};

juce::MemoryBlock stateOf(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    return state;
}

/** `state` with its slot patterns replaced by factory rows, dice and vary results. */
juce::MemoryBlock withNewPatterns(const juce::MemoryBlock& state, std::mt19937& random)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (xml == nullptr)
        return state;
    auto* patterns = xml->getChildByName("Patterns");
    if (patterns == nullptr)
        return state;
    const auto rows = factoryRows();
    for (auto* slot : patterns->getChildIterator())
    {
        const auto& row = rows[random() % rows.size()];
        std::string text(row.text);
        switch (random() % 3)
        {
        case 0:
            break;
        case 1:
            text = dice(text, row.category, static_cast<std::uint32_t>(random()));
            break;
        default:
            text = vary(text, row.category, static_cast<std::uint32_t>(random()));
            break;
        }
        slot->setAttribute("text", juce::String(text));
    }
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(*xml, out);
    return out;
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String flag(argv[i]);
        const bool hasValue = i + 1 < argc;
        const juce::String value = hasValue ? juce::String(argv[i + 1]) : juce::String();
        if (flag == "--deliberate-fault")
            options.deliberateFault = true;
        else if (flag == "--minutes" && hasValue)
            options.minutes = value.getDoubleValue();
        else if (flag == "--seed" && hasValue)
            options.seed = static_cast<unsigned>(value.getLargeIntValue());
        else if (flag == "--speed" && hasValue)
            options.speed = std::max(0.1, value.getDoubleValue());
        else if (flag == "--bundle" && hasValue)
            options.bundle = value;
        else if (flag == "--stacks" && hasValue)
            options.stacks = value.getIntValue();
        else
        {
            std::fprintf(stderr, "usage: vantrel-soak [--minutes M] [--seed S] [--speed X] [--bundle PATH] "
                                 "[--stacks N] [--deliberate-fault]\n");
            std::exit(2);
        }
        i += flag == "--deliberate-fault" ? 0 : 1;
    }
    return options;
}

std::unique_ptr<juce::AudioPluginInstance> load(const juce::String& bundle, double rate)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*found[0], rate, kMaxBlock, error);
    if (plugin != nullptr)
    {
        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add(juce::AudioChannelSet::stereo());
        stereo.outputBuses.add(juce::AudioChannelSet::stereo());
        plugin->setBusesLayout(stereo);
    }
    return plugin;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = parse(argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce; // this thread is the host's message thread
    auto plugin = load(options.bundle, 48000.0);
    auto second = load(options.bundle, 48000.0);
    if (plugin == nullptr || second == nullptr)
    {
        std::fprintf(stderr, "cannot load %s\n", options.bundle.toRawUTF8());
        return 2;
    }
    second->prepareToPlay(48000.0, kMaxBlock);

    // Attribution of the audio thread's allocations and locks: the bundle's own
    // functions, and with --deliberate-fault the one function of the soak that plants it.
    CodeMap code;
    auto problem = code.addModule("/Vantrel.so", "vantrel::");
    if (const auto* process = code.named(
            "vantrel::ZavidezEdereveva::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)");
        problem.empty() && (process == nullptr || !process->own))
        problem = "the bundle's symbols do not name the processor's processBlock as its own";
    if (problem.empty())
        problem = code.addModule("", options.deliberateFault ? "vantrel::soak::deliberateFault" : "");
    if (!problem.empty())
    {
        std::fprintf(stderr, "cannot attribute the audio thread's calls: %s\n", problem.c_str());
        return 2;
    }
    AudioThreadStacks stacks;

    SoakTransport transport;
    plugin->setPlayHead(&transport);
    std::atomic<bool> bypassed{false};
    std::mt19937 random(options.seed);
    const auto parameters = plugin->getParameters();
    std::atomic<long> hostChanges{0};
    AudioSide audio(*plugin, transport, bypassed, stacks, options.deliberateFault, options.seed + 1);
    Totals totals;
    plugin->prepareToPlay(48000.0, kMaxBlock);
    for (auto* p : parameters)
        if (p->getName(100) == "Pattern")
            p->setValueNotifyingHost(1.0f); // slot 12, the default bank's empty pattern
    audio.settle();                         // delivers the change
    stacks.install(code);
    const int own = std::min(14, parameters.size());
    const double target = options.minutes * 60.0;
    constexpr double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 22050.0, 192000.0};

    while (totals.audioSeconds < target)
    {
        // A new session: the host changes the rate and prepares again.
        const double rate = rates[random() % 6];
        plugin->releaseResources();
        plugin->prepareToPlay(rate, kMaxBlock);
        const auto samples = static_cast<juce::int64>(
            rate * std::min(target - totals.audioSeconds + 0.01, 5.0 + static_cast<double>(random() % 20)));
        ++totals.sessions;

        std::atomic<bool> running{true};
        std::thread automation(
            [&, seed = random()]
            {
                std::mt19937 moves(seed);
                while (running.load())
                {
                    auto* p = parameters[static_cast<int>(moves() % static_cast<unsigned>(own))];
                    p->beginChangeGesture();
                    p->setValueNotifyingHost(std::uniform_real_distribution<float>(0.0f, 1.0f)(moves));
                    p->endChangeGesture();
                    ++hostChanges;
                    std::this_thread::sleep_for(std::chrono::microseconds(200 + moves() % 2000));
                }
            });
        std::thread audioThread(
            [&]
            {
                audio.run(rate, samples, options.speed, totals);
                running.store(false);
            });

        // The message thread: states saved and restored, patterns replaced, bypass.
        while (running.load())
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1 + static_cast<int>(random() % 20));
            ++hostChanges; // states and bypass reach the audio thread as parameter changes too
            switch (random() % 5)
            {
            case 0:
            {
                const auto state = stateOf(*plugin);
                plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                ++totals.stateLoads;
                break;
            }
            case 1:
            {
                const auto state = withNewPatterns(stateOf(*plugin), random);
                plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                ++totals.patternReplacements;
                break;
            }
            case 2:
            {
                const auto state = stateOf(*plugin);
                second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                juce::AudioBuffer<float> block(2, 512);
                block.clear();
                juce::MidiBuffer none;
                second->processBlock(block, none);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        if (!std::isfinite(block.getSample(ch, i)))
                            fault(totals, "the second instance gave a non-finite sample");
                ++totals.secondInstanceLoads;
                break;
            }
            case 3:
                bypassed.store(!bypassed.load());
                break;
            default:
                break;
            }
        }
        audioThread.join();
        automation.join();
    }
    stacks.uninstall();
    plugin->releaseResources();
    second->releaseResources();
    totals.hostChanges = hostChanges.load();

    std::printf(
        "soak: %.2f minutes of audio in %ld blocks (%ld bypassed), %ld sessions, %ld NaN/Inf bursts, "
        "%ld parameter and state changes, %ld state loads, %ld pattern replacements, "
        "%ld second-instance loads, peak %.3f (bound %.1f), JUCE's VST3 layers %ld allocations and %ld locks "
        "(%.2f and %.2f a block), %ld blocks in which the plug-in allocated or locked, %ld faults\n",
        totals.audioSeconds / 60.0, totals.blocks, totals.bypassedBlocks, totals.sessions, totals.bursts,
        totals.hostChanges, totals.stateLoads, totals.patternReplacements, totals.secondInstanceLoads,
        static_cast<double>(totals.peak), static_cast<double>(kPeakBound), totals.wrapperAllocations,
        totals.wrapperLocks, static_cast<double>(totals.wrapperAllocations) / std::max(1L, totals.blocks),
        static_cast<double>(totals.wrapperLocks) / std::max(1L, totals.blocks), totals.ownBlocks,
        totals.faults.load());
    if (totals.ownBlocks != 0)
        stacks.print(stdout, true, 10);
    if (options.stacks > 0)
        stacks.print(stdout, false, options.stacks);
    if (stacks.overflow() != 0)
        std::printf("%ld stacks beyond the table's room were counted but not kept\n", stacks.overflow());
    if (options.deliberateFault)
    {
        // Checking the check: every planted block failed and was the plug-in's.
        std::printf("deliberate faults: %ld planted, %ld caught and attributed to the plug-in\n",
                    totals.deliberateBlocks, totals.deliberateCaught);
        return totals.deliberateBlocks > 0 && totals.deliberateCaught == totals.deliberateBlocks &&
                       totals.ownBlocks == totals.deliberateBlocks
                   ? 0
                   : 1;
    }
    return totals.faults == 0 ? 0 : 1;
}
