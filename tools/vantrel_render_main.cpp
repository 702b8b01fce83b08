// vantrel-render: renders a WAV file through the real processor with a simulated
// host transport that plays from song position 0. Timed events (--at) change a
// parameter through the host's automation path, stop or start the transport or
// move the song position; --midi sends raw MIDI bytes.
//
// The output holds exactly the samples the processor produced, block after block,
// as many as the input has (no latency compensation, no tail), so renders can be
// compared sample for sample. With --seconds the input repeats (or is cut) to that
// length.
#include "plugin/LoopDecoder.h"
#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"
#include "ui/model/PatternText.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// Everything the command line sets; each field keeps its default when its option is absent, and an
// empty File means that no file was named.
struct Options
{
    juce::File input;
    juce::File output{juce::File::getCurrentWorkingDirectory().getChildFile("vantrel-render.wav")};
    std::optional<std::string> pattern;
    double bpm = 120.0;
    int block = 512;
    double rate = 0.0; // 0: the input's own rate
    bool bypass = false;
    std::vector<std::pair<juce::String, float>> params; // id, value as the host shows it
    // A note placed at a beat of the render: a velocity of 0 becomes a note-off when the MIDI
    // buffer is built, and a --note without a velocity gets 100.
    struct Note
    {
        double beat;
        int note;
        int velocity;
    };
    std::vector<Note> notes;
    // A raw MIDI message placed at a beat; midiEvent has already checked that it is one complete
    // message.
    struct Midi
    {
        double beat;
        juce::MidiMessage message;
    };
    std::vector<Midi> midi;
    // A host action at a time of the render: a parameter change, the transport
    // stopping or starting, or the song position jumping to a beat.
    struct At
    {
        enum class Kind
        {
            param,
            stop,
            play,
            jump
        };
        // Time from the start of the output, converted with the render rate, so a stop or jump
        // earlier in the render does not move when later events fall.
        double seconds;
        Kind kind;
        juce::String id;
        float value = 0.0f; // param: as the host shows it
        double beat = 0.0;  // jump: the new song position
    };
    std::vector<At> at;
    std::optional<juce::String> chain;
    std::vector<std::pair<int, std::string>> slots; // slot index 0..11, text
    juce::File saveState;
    juce::File loadState;
    double seconds = 0.0; // 0: the input's length
    // The time signature goes to the play head and also sets the bar length that --report counts
    // in.
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    // --report prints what is heard once per bar; --report-changes prints a line only when it
    // changes; both write to standard error.
    bool report = false;
    bool reportChanges = false;
};

// Each bad argument and each failed step ends here with status 2; it never returns, so callers
// need no error path after it.
[[noreturn]] void fail(const juce::String& message)
{
    std::cerr << "vantrel-render: " << message << std::endl;
    std::exit(2);
}

// Help goes to standard output, because --help is a normal exit with status 0.
void usage()
{
    std::cout << "usage: vantrel-render [--in FILE.wav] [--out FILE.wav] [--pattern TEXT] [--bpm N]\n"
                 "                      [--block N] [--rate N] [--bypass] [--param ID=VALUE]...\n"
                 "                      [--note BEAT:NOTE[:VELOCITY]]... [--chain TEXT] [--slot N TEXT]...\n"
                 "                      [--save-state FILE] [--load-state FILE] [--seconds S]\n"
                 "                      [--timesig N/D] [--report] [--report-changes]\n"
                 "                      [--at SECONDS:param:ID=VALUE | SECONDS:stop | SECONDS:play |\n"
                 "                       SECONDS:jump:BEATS]... [--midi BEAT:HEXBYTES]...\n";
}

// Reads a decimal in [low, high]; the character check rejects words such as "nan" or "inf" before
// parsing, and isfinite rejects any other result that is not finite.
double number(const juce::String& option, const juce::String& text, double low, double high)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789.-+eE"))
        fail("bad value for " + option + ": \"" + text + "\"");
    const double v = trimmed.getDoubleValue();
    if (!std::isfinite(v) || v < low || v > high)
        fail("value for " + option + " out of range: " + text);
    return v;
}

/** "ID=VALUE" with the value as the host shows it. */
std::pair<juce::String, float> parameterAssignment(const juce::String& option, const juce::String& text)
{
    // The id is the text before the first '=', so "gain=-3" gives id "gain" and value -3; the
    // containsChar test is needed because upToFirstOccurrenceOf returns the whole text when there
    // is no '='.
    const auto id = text.upToFirstOccurrenceOf("=", false, false);
    if (!text.containsChar('=') || id.isEmpty())
        fail(option + " needs ID=VALUE, got \"" + text + "\"");
    // The wide range is because the value is in the host's display units; it is converted to 0..1
    // only when applied.
    return {id,
            static_cast<float>(number(option, text.fromFirstOccurrenceOf("=", false, false), -1.0e6, 1.0e6))};
}

Options::At timedEvent(const juce::String& option, const juce::String& text)
{
    using Kind = Options::At::Kind;
    // The event starts as a param event timed by the text before the first colon: "2.5:jump:8"
    // gives 2.5 seconds and the action "jump:8".
    Options::At event{
        number(option, text.upToFirstOccurrenceOf(":", false, false), 0.0, 3600.0), Kind::param, {}};
    const auto action = text.fromFirstOccurrenceOf(":", false, false);
    if (!text.containsChar(':'))
        fail(option + " needs SECONDS:ACTION, got \"" + text + "\"");
    if (action == "stop")
        event.kind = Kind::stop;
    else if (action == "play")
        event.kind = Kind::play;
    else if (action.startsWith("jump:"))
    {
        event.kind = Kind::jump;
        // The beat follows "jump:", so "jump:8" moves the song position to beat 8.
        event.beat = number(option, action.fromFirstOccurrenceOf(":", false, false), 0.0, 1.0e6);
    }
    else if (action.startsWith("param:"))
        std::tie(event.id, event.value) =
            parameterAssignment(option, action.fromFirstOccurrenceOf(":", false, false));
    else
        fail(option + ": unknown action \"" + action + "\" (param:ID=VALUE, stop, play or jump:BEATS)");
    return event;
}

/** "BEAT:HEXBYTES": one complete MIDI message written as hexadecimal digits. */
Options::Midi midiEvent(const juce::String& option, const juce::String& text)
{
    // The hex digits follow the first colon: "0:90403c" gives "90403c", three bytes; an even digit
    // count is required because each byte takes two digits.
    const auto hex = text.fromFirstOccurrenceOf(":", false, false);
    if (!text.containsChar(':') || hex.isEmpty() || hex.length() % 2 != 0 ||
        !hex.containsOnly("0123456789abcdefABCDEF"))
        fail(option + " needs BEAT:HEXBYTES, got \"" + text + "\"");
    juce::MemoryBlock bytes;
    bytes.loadFromHexString(hex);
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    const int size = static_cast<int>(bytes.getSize());
    // A status byte first, then exactly the data bytes it takes (system exclusive
    // runs to its end byte).
    const bool complete =
        (data[0] & 0x80) != 0 &&
        (data[0] == 0xf0 ? size >= 2 && data[size - 1] == 0xf7
                         : juce::MidiMessage::getMessageLengthFromFirstByte(data[0]) == size);
    // For "90403c" the status 0x90 takes three bytes and three were given, so it passes; "9040" is
    // rejected. A system exclusive message needs f0 first and f7 last.
    if (!complete)
        fail(option + ": not one complete MIDI message: " + hex);
    // The beat is read only after the message has been checked, so a bad message is reported
    // before a bad beat.
    return {number(option, text.upToFirstOccurrenceOf(":", false, false), 0.0, 1.0e6),
            juce::MidiMessage(data, size)};
}

// Options are read left to right: a repeated single-value option keeps its last value, and list
// options (--param, --at, --midi, --note, --slot) collect every occurrence in order.
Options parseOptions(const juce::StringArray& args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Advancing i here keeps the consumed value from being read as the next option.
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                fail("missing value after " + a);
            return args[++i];
        };
        // Relative paths are taken from the working directory.
        if (a == "--in")
            o.input = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (a == "--out")
            o.output = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (a == "--pattern")
            o.pattern = value().toStdString();
        else if (a == "--bpm")
            o.bpm = number(a, value(), 1.0, 999.0);
        else if (a == "--block")
            o.block = static_cast<int>(number(a, value(), 1.0, 65536.0));
        else if (a == "--rate")
            o.rate = number(a, value(), 8000.0, 384000.0);
        else if (a == "--bypass")
            o.bypass = true;
        else if (a == "--param")
            o.params.push_back(parameterAssignment(a, value()));
        else if (a == "--at")
            o.at.push_back(timedEvent(a, value()));
        else if (a == "--midi")
            o.midi.push_back(midiEvent(a, value()));
        else if (a == "--note")
        {
            // "1.5:60" gives velocity 100; "1.5:60:0" gives velocity 0, which becomes a note-off.
            const auto parts = juce::StringArray::fromTokens(value(), ":", "");
            if (parts.size() < 2 || parts.size() > 3)
                fail("--note needs BEAT:NOTE[:VELOCITY]");
            o.notes.push_back({number(a, parts[0], 0.0, 1.0e6), static_cast<int>(number(a, parts[1], 0, 127)),
                               parts.size() == 3 ? static_cast<int>(number(a, parts[2], 0, 127)) : 100});
        }
        else if (a == "--chain")
            o.chain = value();
        else if (a == "--slot")
        {
            // --slot takes two values, a 1-based slot number and then the pattern text: "--slot 3
            // TEXT" stores index 2.
            const int slot = static_cast<int>(number(a, value(), 1, 12));
            o.slots.emplace_back(slot - 1, value().toStdString());
        }
        else if (a == "--save-state")
            o.saveState = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (a == "--load-state")
            o.loadState = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (a == "--seconds")
            o.seconds = number(a, value(), 0.001, 3600.0);
        else if (a == "--timesig")
        {
            const auto text = value();
            if (!text.containsChar('/'))
                fail("--timesig needs N/D, got \"" + text + "\"");
            // "7/8" gives numerator 7 and denominator 8, each limited to 1..64.
            o.timeSigNumerator =
                static_cast<int>(number(a, text.upToFirstOccurrenceOf("/", false, false), 1, 64));
            o.timeSigDenominator =
                static_cast<int>(number(a, text.fromFirstOccurrenceOf("/", false, false), 1, 64));
        }
        else if (a == "--report")
            o.report = true;
        else if (a == "--report-changes")
            o.reportChanges = true;
        else if (a == "--help" || a == "-h")
        {
            // Help exits at once, so any option after it is never checked.
            usage();
            std::exit(0);
        }
        else
            fail("unknown option " + a);
    }
    return o;
}

/** The built-in two-bar drum loop, the default input. */
juce::AudioBuffer<float> builtInGroove(double& rate)
{
    // The rate is returned through the reference so the caller knows whether to resample.
    const auto data = vantrel::embeddedGroove();
    auto loop = vantrel::decodeLoop(data.getData(), data.getSize());
    if (!loop)
        fail("cannot decode the built-in drum loop");
    rate = loop->sampleRate;
    return std::move(loop->audio);
}

juce::AudioBuffer<float> readInput(const juce::File& file, double& fileRate)
{
    if (!file.existsAsFile())
        fail("cannot read input file " + file.getFullPathName());
    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        fail("cannot read input file " + file.getFullPathName());
    // The reader is given ownership of the released stream, so the stream is deleted with the
    // reader.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
    if (reader == nullptr)
        fail("not a WAV file: " + file.getFullPathName());
    // AudioBuffer sizes are int, so a longer file cannot be held in one buffer.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() || reader->numChannels < 1)
        fail("unsupported WAV file: " + file.getFullPathName());
    // A file reporting rate 0 is treated as 44100 Hz.
    fileRate = reader->sampleRate > 0 ? reader->sampleRate : 44100.0;
    // At most two channels are kept; the right channel is read only when the buffer has two.
    juce::AudioBuffer<float> buffer(static_cast<int>(std::min(2u, reader->numChannels)),
                                    static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, buffer.getNumChannels() > 1);
    return buffer;
}

/** Band-limited sample-rate conversion of a whole buffer. */
juce::AudioBuffer<float> resample(const juce::AudioBuffer<float>& in, double fromRate, double toRate)
{
    // ratio is input samples per output sample: 88200 samples at 44100 Hz to 48000 Hz gives ratio
    // 0.91875 and 96000 output samples.
    const double ratio = fromRate / toRate;
    const int outLength = static_cast<int>(std::llround(in.getNumSamples() / ratio));
    // The source reads the caller's buffer in place without copying, which is why it needs the
    // non-const reference; in must outlive the resampler, which holds within this function.
    juce::MemoryAudioSource source(const_cast<juce::AudioBuffer<float>&>(in), false, false);
    juce::ResamplingAudioSource resampler(&source, false, in.getNumChannels());
    resampler.setResamplingRatio(ratio);
    // The whole output is produced by one getNextAudioBlock call of outLength samples.
    resampler.prepareToPlay(4096, toRate);
    juce::AudioBuffer<float> out(in.getNumChannels(), outLength);
    juce::AudioSourceChannelInfo info(&out, 0, outLength);
    resampler.getNextAudioBlock(info);
    return out;
}

} // namespace

// Setup runs in a fixed order: input, bus layout, saved state, slots, pattern, chain, parameters,
// then prepareToPlay, the block loop, the WAV write and the state save.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    const Options options = parseOptions(args);

    double fileRate = 44100.0;
    // An empty File means --in was not given, so the built-in loop is used.
    juce::AudioBuffer<float> input =
        options.input == juce::File() ? builtInGroove(fileRate) : readInput(options.input, fileRate);
    const double rate = options.rate > 0 ? options.rate : fileRate;
    if (std::abs(rate - fileRate) > 1e-9)
        input = resample(input, fileRate, rate);

    vantrel::ZavidezEdereveva processor;
    const int channels = input.getNumChannels();
    // Input and output buses match the input's channel count, which readInput limits to one or
    // two.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    if (!processor.setBusesLayout(layout))
        fail("the processor refused the channel layout");

    // The saved state is restored first, so --slot, --pattern, --chain and --param given on the
    // same command line override it.
    if (options.loadState != juce::File())
    {
        juce::MemoryBlock state;
        if (!options.loadState.loadFileAsData(state))
            fail("cannot read state file " + options.loadState.getFullPathName());
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    for (const auto& [slot, text] : options.slots)
    {
        auto parsed = vantrel::parsePattern(text);
        if (!parsed)
            fail("not a valid pattern text: " + juce::String(text));
        processor.setSlotPattern(slot, *parsed);
    }
    if (options.pattern)
    {
        auto parsed = vantrel::parsePattern(*options.pattern);
        if (!parsed)
            fail("not a valid pattern text: " + juce::String(*options.pattern));
        // --pattern is applied after every --slot, so it wins over "--slot 1", and it selects slot
        // 0.
        processor.setSlotPattern(0, *parsed);
        processor.selectSlot(0);
    }
    if (options.chain)
        processor.setChain(*options.chain);
    // Looks up a parameter by id and ends the run on an unknown one.
    auto parameter = [&](const juce::String& id)
    {
        auto* param = processor.getParameterState().getParameter(id);
        if (param == nullptr)
            fail("unknown parameter " + id);
        return param;
    };
    for (const auto& [id, value] : options.params)
    {
        auto* param = parameter(id);
        // Values are given as the host shows them and converted to the parameter's 0..1 range.
        param->setValueNotifyingHost(param->convertTo0to1(value));
    }
    // Ids of timed parameter events are checked before rendering, so a bad id fails before any
    // audio is processed.
    for (const auto& event : options.at)
        if (event.kind == Options::At::Kind::param)
            parameter(event.id);

    vantrel::SimulatedPlayHead head(options.bpm, rate);
    head.setTimeSignature(options.timeSigNumerator, options.timeSigDenominator);
    processor.setPlayHead(&head);
    // The rate and block size are set before prepareToPlay, matching what a host does.
    processor.setRateAndBufferSizeDetails(rate, options.block);
    processor.prepareToPlay(rate, options.block);

    // At 48000 Hz and 120 bpm a beat is 24000 samples; note and MIDI beats are placed by output
    // sample, so a stop or jump does not move them.
    const double samplesPerBeat = rate * 60.0 / options.bpm;
    juce::MidiBuffer notes;
    for (const auto& n : options.notes)
    {
        const auto at = static_cast<int>(std::llround(n.beat * samplesPerBeat));
        notes.addEvent(n.velocity > 0
                           ? juce::MidiMessage::noteOn(1, n.note, static_cast<juce::uint8>(n.velocity))
                           : juce::MidiMessage::noteOff(1, n.note),
                       at);
    }
    for (const auto& m : options.midi)
        notes.addEvent(m.message, static_cast<int>(std::llround(m.beat * samplesPerBeat)));

    // Timed events in time order; a block ends where the next one falls, as a host
    // applies automation and transport changes at block boundaries.
    auto timed = options.at;
    // A stable sort keeps events with equal times in command-line order.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& x, const auto& y) { return x.seconds < y.seconds; });
    auto sampleOf = [&](const Options::At& event)
    { return static_cast<juce::int64>(std::llround(event.seconds * rate)); };
    size_t nextEvent = 0;
    juce::int64 songSample = 0; // the song position moves only while the transport plays
    // The transport starts playing at song position 0.
    bool playing = true;
    auto apply = [&](const Options::At& event)
    {
        using Kind = Options::At::Kind;
        switch (event.kind)
        {
        case Kind::param:
        {
            auto* param = parameter(event.id);
            param->setValueNotifyingHost(param->convertTo0to1(event.value));
            break;
        }
        case Kind::stop:
            playing = false;
            break;
        case Kind::play:
            playing = true;
            break;
        case Kind::jump:
            // A jump sets the song position in samples: beat 8 at 24000 samples a beat gives
            // 192000.
            songSample = static_cast<juce::int64>(std::llround(event.beat * samplesPerBeat));
            break;
        }
    };

    // A bar is numerator beats of 4/denominator quarter notes: 4/4 gives 4 beats (96000 samples at
    // 24000 a beat), 6/8 gives 3.
    const double barSamples = samplesPerBeat * options.timeSigNumerator * 4.0 / options.timeSigDenominator;
    // Starting at -1 makes the first bar, bar 0, get reported.
    juce::int64 reportedBar = -1;
    juce::String reportedHeard;
    // What the processor shows as heard: "pattern N" or "dry" (a Dry chain step).
    auto heard = [&]
    {
        // A chain step that maps to no slot is reported as dry; otherwise the shown slot is
        // printed 1-based.
        const int step = processor.getChainStepShown();
        const auto chain = vantrel::parseChain(processor.getChain().toStdString()).steps;
        const bool dry = step >= 0 && step < chain.count &&
                         vantrel::ChainSteps::slotOf(chain.steps[static_cast<size_t>(step)]) < 0;
        return dry ? juce::String("dry") : "pattern " + juce::String(processor.getShownSlot() + 1);
    };

    // With --seconds, 2.5 s at 48000 Hz gives 120000 samples, repeating or cutting the input.
    const int length = options.seconds > 0.0 ? static_cast<int>(std::llround(options.seconds * rate))
                                             : input.getNumSamples();
    juce::AudioBuffer<float> output(channels, length);
    juce::AudioBuffer<float> block(channels, options.block);
    juce::MidiBuffer midi;
    for (int start = 0; start < length;)
    {
        // Every event due at or before this block's start is applied first, in sorted order.
        while (nextEvent < timed.size() && sampleOf(timed[nextEvent]) <= start)
            apply(timed[nextEvent++]);
        // A pending event cuts the block short: with block 512 and an event at sample 1000, the
        // block starting at 512 is 488 samples, so the next block starts exactly at the event.
        int count = std::min(options.block, length - start);
        if (nextEvent < timed.size())
            count = static_cast<int>(std::min<juce::int64>(count, sampleOf(timed[nextEvent]) - start));
        // Resizing reuses the buffer's memory, so short blocks do not reallocate.
        block.setSize(channels, count, false, false, true);
        // The input repeats when the render is longer than it.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < count; ++i)
                block.setSample(ch, i, input.getSample(ch, (start + i) % input.getNumSamples()));
        // The play head is updated for each block, after events have changed the position or
        // playing state.
        head.setSample(songSample);
        head.setPlaying(playing);
        midi.clear();
        // The -start offset turns absolute sample times into positions within this block.
        midi.addEvents(notes, start, count, -start);
        if (options.bypass)
            processor.processBlockBypassed(block, midi);
        else
            processor.processBlock(block, midi);
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom(ch, start, block, ch, 0, count);
        // The song position advances only while playing, so after a stop the next play resumes
        // where it stopped.
        if (playing)
            songSample += count;

        // The bar is that of the block's last sample; it is printed 1-based.
        const auto bar = static_cast<juce::int64>(std::floor((start + count - 1) / barSamples));
        if (options.report && bar > reportedBar)
        {
            reportedBar = bar;
            std::cerr << "bar " << bar + 1 << ": " << heard() << std::endl;
        }
        if (options.reportChanges && heard() != reportedHeard)
        {
            reportedHeard = heard();
            // The time of a change is the block start in seconds, to three decimals.
            std::cerr << juce::String(start / rate, 3) << " s: " << reportedHeard << std::endl;
        }
        start += count;
    }
    processor.releaseResources();

    // Write through a temporary file so that a failed write leaves nothing behind.
    juce::TemporaryFile temp(options.output);
    {
        // The WAV is written to the temporary file first; the target changes only once the whole
        // write succeeds.
        auto stream = temp.getFile().createOutputStream();
        if (stream == nullptr)
            fail("cannot write " + options.output.getFullPathName());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels), 32, {}, 0));
        if (writer == nullptr)
            fail("cannot write a 32-bit float WAV file");
        stream.release(); // the writer owns the stream now
        if (!writer->writeFromAudioSampleBuffer(output, 0, output.getNumSamples()))
            fail("cannot write " + options.output.getFullPathName());
    }
    // Only now does the finished file replace the target.
    if (!temp.overwriteTargetFileWithTemporary())
        fail("cannot write " + options.output.getFullPathName());

    // State is saved after the render, so it includes parameter changes made by timed events.
    if (options.saveState != juce::File())
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        // The state file is written through a temporary file too, so a failed write leaves the old
        // file as it was.
        juce::TemporaryFile stateTemp(options.saveState);
        if (!stateTemp.getFile().replaceWithData(state.getData(), state.getSize()) ||
            !stateTemp.overwriteTargetFileWithTemporary())
            fail("cannot write " + options.saveState.getFullPathName());
    }
    return 0;
}
