// vantrel-bridge: the web editor's bridge without a window. One processor with a
// simulated host, driven by one JSON object per line on standard input:
//
//   {"call": NAME, "args": [..]}  calls a native function as the page would
//   {"tick": K}                   runs the editor's timer K times
//   {"play": N, "bpm": B}         renders N blocks of the drum loop, transport playing
//   {"stop": N}                   renders N blocks with the transport stopped
//   {"run": N}                    with --app: renders N blocks through the app's own audio
//
// With --app the processor runs as in the standalone app: its transport is the app's
// (the bridge's "app" calls drive it) and its audio device the app's own clock, which
// has no input; --app-input gives that device a (silent) stereo input. The variable
// VANTREL_BRIDGE_MODE set to --app or --app-input does the same.
//
// Each line is answered on standard output by the events it caused, one
// {"event": NAME, "value": V} per line, then {"result": V}; a malformed line gets
// {"error": "..."} and the tool goes on. End of input ends it.
#include "app/AppAudio.h"
#include "app/OwnClockDevice.h"
#include "editor/web/BridgeJson.h"
#include "editor/web/WebBridge.h"
#include "plugin/LoopDecoder.h"
#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace
{

using vantrel::BridgeJson::write;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

juce::var object(const char* key, const juce::var& value)
{
    auto* o = new juce::DynamicObject();
    o->setProperty(key, value);
    return juce::var(o);
}

void printLine(const juce::var& value)
{
    std::cout << write(value, false).toStdString() << '\n' << std::flush;
}

// Events go straight to standard output; there is no clipboard or browser to reach,
// so the clipboard lives in the process and links are only mentioned on the error
// stream.
class LineServices : public vantrel::BridgeServices
{
public:
    void emitEvent(const juce::String& name, const juce::String& packedValue) override
    {
        auto* o = new juce::DynamicObject();
        o->setProperty("event", name);
        o->setProperty("value", vantrel::BridgeJson::unpack(packedValue));
        printLine(juce::var(o));
    }
    juce::String getClipboardText() override { return clipboard; }
    void setClipboardText(const juce::String& text) override { clipboard = text; }
    void openInBrowser(const juce::String& address) override
    {
        std::cerr << "vantrel-bridge: would open " << address.toStdString() << '\n';
    }
    void scaleChanged(float) override {}

private:
    juce::String clipboard;
};

// The host around the processor: the drum loop as input and a transport that goes
// on from where the last play ended.
class SimulatedHost
{
public:
    explicit SimulatedHost(vantrel::ZavidezEdereveva& p) : processor(p), head(120.0, kRate)
    {
        const auto data = vantrel::embeddedGroove();
        if (auto loop = vantrel::decodeLoop(data.getData(), data.getSize()))
            input = toRate(loop->audio, loop->sampleRate);
        if (input.getNumSamples() == 0)
            input.setSize(2, kBlock, false, true);
        processor.setPlayHead(&head);
        processor.prepareToPlay(kRate, kBlock);
    }

    ~SimulatedHost() { processor.setPlayHead(nullptr); }

    void render(int blocks, bool playing, double bpm)
    {
        head.setPlaying(playing);
        if (playing)
            head.setBpm(bpm);
        juce::AudioBuffer<float> block(2, kBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < kBlock; ++i, inputPosition = (inputPosition + 1) % input.getNumSamples())
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample(ch, i,
                                    input.getSample(std::min(ch, input.getNumChannels() - 1), inputPosition));
            head.setSample(songPosition);
            processor.processBlock(block, midi);
            midi.clear();
            if (playing)
                songPosition += kBlock;
        }
    }

private:
    static juce::AudioBuffer<float> toRate(const juce::AudioBuffer<float>& in, double rate)
    {
        if (rate == kRate)
            return in;
        const double ratio = rate / kRate;
        const int length = static_cast<int>(in.getNumSamples() / ratio);
        juce::AudioBuffer<float> out(in.getNumChannels(), length);
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
        {
            juce::LagrangeInterpolator interpolator;
            interpolator.process(ratio, in.getReadPointer(ch), out.getWritePointer(ch), length);
        }
        return out;
    }

    vantrel::ZavidezEdereveva& processor;
    vantrel::SimulatedPlayHead head;
    juce::AudioBuffer<float> input;
    int inputPosition = 0;
    juce::int64 songPosition = 0;
};

// The standalone app's audio, rendered on demand: its transport, its audio callback
// and a device of its own clock type, opened but driven block by block from here.
class AppHost
{
public:
    AppHost(vantrel::ZavidezEdereveva& processor, bool withInput) : audio(processor, transport)
    {
        processor.setAppInterface(&transport);
        vantrel::OwnClockDeviceType type(vantrel::AppDeviceManager::kClockType,
                                         vantrel::AppDeviceManager::kClockDevice);
        device.reset(type.createDevice({}, {}));
        device->open({}, 3, kRate, kBlock);
        transport.setDevice({}, withInput);
        audio.audioDeviceAboutToStart(device.get());
        if (withInput)
            deviceInput.setSize(2, kBlock, false, true);
    }

    ~AppHost() { audio.audioDeviceStopped(); }

    void run(int blocks)
    {
        juce::AudioBuffer<float> output(2, kBlock);
        for (int b = 0; b < blocks; ++b)
            audio.audioDeviceIOCallbackWithContext(deviceInput.getArrayOfReadPointers(),
                                                   deviceInput.getNumChannels(),
                                                   output.getArrayOfWritePointers(), 2, kBlock, {});
    }

private:
    vantrel::AppTransport transport;
    vantrel::AppAudio audio;
    std::unique_ptr<juce::AudioIODevice> device;
    juce::AudioBuffer<float> deviceInput;
};

// Change messages and posted results arrive through the message queue.
void deliverMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

int count(const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble() ? std::max(0, static_cast<int>(v)) : -1;
}

juce::String handle(const juce::var& line, vantrel::WebBridge& bridge, SimulatedHost* host, AppHost* app)
{
    auto* o = line.getDynamicObject();
    if (o == nullptr)
        return "a line must be a JSON object";
    if (o->hasProperty("call"))
    {
        const auto name = o->getProperty("call");
        const auto args = o->getProperty("args");
        if (!name.isString())
            return "\"call\" must be a function name";
        if (!args.isVoid() && !args.isArray())
            return "\"args\" must be an array";
        if (!std::any_of(vantrel::WebBridge::kNativeFunctions.begin(),
                         vantrel::WebBridge::kNativeFunctions.end(),
                         [&](const char* f) { return name.toString() == f; }))
            return "unknown native function " + name.toString();
        // Exactly as the page passes them: one "json:" string holding the array.
        const juce::var list = args.isArray() ? args : juce::var(juce::Array<juce::var>());
        const auto answer = bridge.call(name.toString(), {vantrel::BridgeJson::pack(list)});
        deliverMessages();
        printLine(object("result", vantrel::BridgeJson::unpack(answer)));
        return {};
    }
    if (o->hasProperty("tick"))
    {
        const int k = count(o->getProperty("tick"));
        if (k < 0)
            return "\"tick\" must be a number";
        for (int i = 0; i < k; ++i)
        {
            deliverMessages();
            bridge.tick();
        }
    }
    else if (o->hasProperty("run"))
    {
        const int blocks = count(o->getProperty("run"));
        if (app == nullptr)
            return "\"run\" needs --app";
        if (blocks < 0)
            return "the block count must be a number";
        app->run(blocks);
        deliverMessages();
    }
    else if (o->hasProperty("play") || o->hasProperty("stop"))
    {
        if (host == nullptr)
            return "with --app the app's transport plays: use \"run\"";
        const bool playing = o->hasProperty("play");
        const int blocks = count(o->getProperty(playing ? "play" : "stop"));
        const auto bpm = o->getProperty("bpm");
        if (blocks < 0)
            return "the block count must be a number";
        if (playing && !bpm.isVoid() && !(count(bpm) > 0))
            return "\"bpm\" must be a positive number";
        host->render(blocks, playing, bpm.isVoid() ? 120.0 : static_cast<double>(bpm));
        deliverMessages();
    }
    else
        return "expected \"call\", \"tick\", \"play\", \"stop\" or \"run\"";
    printLine(object("result", true));
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // The mode also comes from VANTREL_BRIDGE_MODE, for scripts that cannot pass arguments.
    const char* fromEnvironment = std::getenv("VANTREL_BRIDGE_MODE");
    const std::string mode = argc > 1 ? argv[1] : (fromEnvironment != nullptr ? fromEnvironment : "");
    if (argc > 2 || (!mode.empty() && mode != "--app" && mode != "--app-input"))
    {
        std::cerr << "usage: vantrel-bridge [--app | --app-input]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    {
        vantrel::ZavidezEdereveva processor;
        std::optional<SimulatedHost> host;
        std::optional<AppHost> app;
        if (mode.empty())
            host.emplace(processor);
        else
            app.emplace(processor, mode == "--app-input");
        LineServices services;
        vantrel::WebBridge bridge(processor, services);

        std::string text;
        while (std::getline(std::cin, text))
        {
            // A line that is not well-formed UTF-8 is malformed, like one that is not JSON.
            if (!vantrel::BridgeJson::isUtf8(text))
            {
                printLine(object("error", "not a JSON line"));
                continue;
            }
            if (juce::String(text).trim().isEmpty())
                continue;
            juce::String error;
            if (auto line = vantrel::BridgeJson::parse(
                    juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))))
                error = handle(*line, bridge, host ? &*host : nullptr, app ? &*app : nullptr);
            else
                error = "not a JSON line";
            if (error.isNotEmpty())
                printLine(object("error", error));
        }
    }
    return 0;
}
