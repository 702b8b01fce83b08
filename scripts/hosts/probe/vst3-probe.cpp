// A pass-through VST3 plug-in that writes down what its host hands it: for every process
// call the block's length, the ProcessContext (state flags, project time in samples and in
// quarter notes, continuous time, bar position, tempo, time signature) and where in the
// block the input first sounds; and each latency query. It reports the latency
// $VANTREL_PROBE_LATENCY (default 32) and writes its log to $VANTREL_PROBE_LOG when the host
// deactivates it, so the audio thread only fills a table. A diagnostic of the host matrix:
// it shows what a host does with any plug-in of that latency.
#define INIT_CLASS_IID
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#undef INIT_CLASS_IID

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Steinberg;

namespace
{
// Class ID that getClassInfo reports and the only one createInstance accepts.
const TUID kProbeId = INLINE_UID(0x5650524F, 0x42455631, 0x7A7A7A7A, 0x00000001);

// One process() call as recorded: sample count, process mode, whether a ProcessContext came with
// it, a copy of that context, and where input channel 0 first sounds.
struct Call
{
    int32 samples = 0;
    int32 mode = 0;
    bool hasContext = false;
    Vst::ProcessContext context{};
    int32 firstSound = -1; // the first sample of channel 0 above -60 dBFS, or -1
    float firstValue = 0.0f;
};

// Widens an ASCII string into a String128, keeping at most 127 characters so the terminator fits.
// "In" fills indices 0-1 and puts 0 at index 2.
void copyName(Vst::String128 out, const char* text)
{
    int i = 0;
    for (; text[i] != 0 && i < 127; ++i)
        out[i] = static_cast<Vst::TChar>(text[i]);
    out[i] = 0;
}

// Read on every call, so each latency query sees the current environment. Unset gives 32;
// non-numeric text gives 0.
int32 latencyOf()
{
    const char* text = std::getenv("VANTREL_PROBE_LATENCY");
    return text != nullptr ? std::atoi(text) : 32;
}

// One object serves as component, processor and controller. queryInterface hands out the matching
// base pointer, and all three roles share one reference count and one call table.
class Probe : public Vst::IComponent, public Vst::IAudioProcessor, public Vst::IEditController
{
public:
    // Reserving 65536 entries fixes the table's capacity. process() appends only while size is
    // below capacity, so the vector never reallocates on the audio thread, and clear() keeps the
    // capacity.
    Probe() { calls.reserve(1 << 16); }

    // FUnknown, IPluginBase and IComponent all resolve to the IComponent base. Each successful
    // query adds a reference the caller must release; an unknown IID nulls *obj and adds none.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
            FUnknownPrivate::iidEqual(iid, IPluginBase::iid) ||
            FUnknownPrivate::iidEqual(iid, Vst::IComponent::iid))
            *obj = static_cast<Vst::IComponent*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Vst::IAudioProcessor::iid))
            *obj = static_cast<Vst::IAudioProcessor*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Vst::IEditController::iid))
            *obj = static_cast<Vst::IEditController*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        // The reference is added only on a match, so the caller owns exactly one more reference
        // per kResultOk.
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    // Deletes the object when the count reaches zero. The value returned is the count after the
    // decrement.
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    // IPluginBase (one for the component and the controller alike)
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    // Writes out blocks still held, so a terminate without setActive(false) loses nothing.
    tresult PLUGIN_API terminate() override
    {
        flush();
        return kResultOk;
    }

    // IComponent
    tresult PLUGIN_API getControllerClassId(TUID) override { return kResultFalse; }
    tresult PLUGIN_API setIoMode(Vst::IoMode) override { return kResultOk; }
    // One audio bus in each direction and no event buses. getBusInfo describes it as a stereo main
    // bus, active by default and named In or Out by direction.
    int32 PLUGIN_API getBusCount(Vst::MediaType type, Vst::BusDirection) override
    {
        return type == Vst::kAudio ? 1 : 0;
    }
    tresult PLUGIN_API getBusInfo(Vst::MediaType type, Vst::BusDirection dir, int32 index,
                                  Vst::BusInfo& bus) override
    {
        if (type != Vst::kAudio || index != 0)
            return kInvalidArgument;
        bus.mediaType = type;
        bus.direction = dir;
        bus.channelCount = 2;
        copyName(bus.name, dir == Vst::kInput ? "In" : "Out");
        bus.busType = Vst::kMain;
        bus.flags = Vst::BusInfo::kDefaultActive;
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) override { return kResultFalse; }
    tresult PLUGIN_API activateBus(Vst::MediaType, Vst::BusDirection, int32, TBool) override
    {
        return kResultOk;
    }
    // Logs the change; note has already written out the blocks recorded before it.
    tresult PLUGIN_API setActive(TBool state) override
    {
        note(state ? "setActive 1" : "setActive 0");
        if (!state)
            flush();
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState(IBStream*) override { return kResultOk; }

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(Vst::SpeakerArrangement* in, int32 nIn,
                                          Vst::SpeakerArrangement* out, int32 nOut) override
    {
        // Accepts only one stereo input bus with one stereo output bus; any other arrangement is
        // refused with kResultFalse.
        const bool stereo =
            nIn == 1 && nOut == 1 && in[0] == Vst::SpeakerArr::kStereo && out[0] == Vst::SpeakerArr::kStereo;
        return stereo ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API getBusArrangement(Vst::BusDirection, int32 index,
                                         Vst::SpeakerArrangement& arr) override
    {
        if (index != 0)
            return kInvalidArgument;
        arr = Vst::SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        return size == Vst::kSample32 ? kResultTrue : kResultFalse;
    }
    // Each latency query is logged as it arrives, showing when and how often the host asks
    // relative to the blocks around it.
    uint32 PLUGIN_API getLatencySamples() override
    {
        note("getLatencySamples");
        return static_cast<uint32>(latencyOf());
    }
    tresult PLUGIN_API setupProcessing(Vst::ProcessSetup& setup) override
    {
        char line[160];
        // Records the process mode, sample rate and maximum block size the host sets up.
        std::snprintf(line, sizeof line, "setupProcessing mode %d rate %.0f maxBlock %d", setup.processMode,
                      setup.sampleRate, setup.maxSamplesPerBlock);
        note(line);
        return kResultOk;
    }
    tresult PLUGIN_API setProcessing(TBool state) override
    {
        note(state ? "setProcessing 1" : "setProcessing 0");
        return kResultOk;
    }
    // Runs on the audio thread. It builds one Call, copies the whole ProcessContext by value and
    // appends it without any file I/O; the log is written only from note or flush.
    tresult PLUGIN_API process(Vst::ProcessData& data) override
    {
        // Calls of zero or negative length return before anything is recorded or copied.
        if (data.numSamples <= 0)
            return kResultOk;
        Call call;
        call.samples = data.numSamples;
        call.mode = data.processMode;
        if (data.processContext != nullptr)
        {
            call.hasContext = true;
            call.context = *data.processContext;
        }
        // Sound detection and copying run only with an input bus that has channels and at least
        // one output bus.
        if (data.numInputs > 0 && data.numOutputs > 0 && data.inputs[0].numChannels > 0)
        {
            const float* in = data.inputs[0].channelBuffers32[0];
            for (int32 i = 0; i < data.numSamples; ++i)
                if (std::fabs(in[i]) > 0.001f)
                {
                    call.firstSound = i;
                    call.firstValue = in[i];
                    break;
                }
            for (int32 ch = 0; ch < data.outputs[0].numChannels; ++ch)
            {
                // Each output channel takes the input channel of the same index, or input 0 when
                // the input has fewer channels; a mono input therefore feeds both outputs of a
                // stereo bus.
                const float* src = data.inputs[0].channelBuffers32[ch < data.inputs[0].numChannels ? ch : 0];
                float* dst = data.outputs[0].channelBuffers32[ch];
                // In-place buffers are already correct and are not copied.
                if (src != dst)
                    std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(data.numSamples));
            }
        }
        // Blocks past the reserved capacity are dropped, because push_back beyond it would
        // reallocate.
        if (calls.size() < calls.capacity())
            calls.push_back(call);
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return 0; }

    // IEditController: no parameters
    tresult PLUGIN_API setComponentState(IBStream*) override { return kResultOk; }
    int32 PLUGIN_API getParameterCount() override { return 0; }
    tresult PLUGIN_API getParameterInfo(int32, Vst::ParameterInfo&) override { return kResultFalse; }
    tresult PLUGIN_API getParamStringByValue(Vst::ParamID, Vst::ParamValue, Vst::String128) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API getParamValueByString(Vst::ParamID, Vst::TChar*, Vst::ParamValue&) override
    {
        return kResultFalse;
    }
    // With no parameters, plain and normalized values pass through unchanged.
    Vst::ParamValue PLUGIN_API normalizedParamToPlain(Vst::ParamID, Vst::ParamValue v) override { return v; }
    Vst::ParamValue PLUGIN_API plainParamToNormalized(Vst::ParamID, Vst::ParamValue v) override { return v; }
    Vst::ParamValue PLUGIN_API getParamNormalized(Vst::ParamID) override { return 0.0; }
    tresult PLUGIN_API setParamNormalized(Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API setComponentHandler(Vst::IComponentHandler*) override { return kResultOk; }
    IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }

private:
    // Events outside process(): written at once, in order with the flushed blocks.
    void note(const char* what)
    {
        flush();
        if (FILE* f = open())
        {
            std::fprintf(f, "# %s\n", what);
            std::fclose(f);
        }
    }

    // Opens the log for appending on each use, so every write lands at the end of the file.
    // Returns null when the variable is unset or the file won't open.
    static FILE* open()
    {
        const char* path = std::getenv("VANTREL_PROBE_LOG");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }

    // Writes one line per recorded block and clears the table; if the log can't be opened, the
    // blocks are dropped as well. A block without a context prints its fields as zeros because
    // `context` is value-initialized. "playing" is the kPlaying bit of state.
    void flush()
    {
        if (calls.empty())
            return;
        if (FILE* f = open())
        {
            for (const auto& c : calls)
            {
                const auto& x = c.context;
                std::fprintf(
                    f,
                    "block %d mode %d ctx %d state 0x%x playing %d projectTimeSamples %lld "
                    "continuousTimeSamples %lld projectTimeMusic %.9f barPositionMusic %.9f tempo %.6f "
                    "sig %d/%d sound %d %.6f\n",
                    c.samples, c.mode, c.hasContext ? 1 : 0, x.state,
                    (x.state & Vst::ProcessContext::kPlaying) ? 1 : 0,
                    static_cast<long long>(x.projectTimeSamples),
                    static_cast<long long>(x.continousTimeSamples), x.projectTimeMusic, x.barPositionMusic,
                    x.tempo, x.timeSigNumerator, x.timeSigDenominator, c.firstSound, c.firstValue);
            }
            std::fclose(f);
        }
        calls.clear();
    }

    // Starts at 1 so the object owns one reference from the moment createInstance makes it.
    std::atomic<uint32> refs{1};
    std::vector<Call> calls;
};

// A single static factory. addRef and release always return 1 and never delete it.
class Factory : public IPluginFactory
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
            FUnknownPrivate::iidEqual(iid, IPluginFactory::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->vendor, "Vantrel tests");
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        std::memset(info, 0, sizeof(*info));
        std::memcpy(info->cid, kProbeId, sizeof(TUID));
        info->cardinality = PClassInfo::kManyInstances;
        std::strcpy(info->category, kVstAudioEffectClass);
        std::strcpy(info->name, "Vantrel Probe");
        return kResultOk;
    }
    // Creates the probe with its initial reference, queries the requested interface (which adds
    // one), then drops the initial one. On success the caller holds the only reference; an
    // unsupported IID deletes the object at once.
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        if (!FUnknownPrivate::iidEqual(cid, kProbeId))
            return kInvalidArgument;
        auto* probe = new Probe;
        const tresult r = probe->queryInterface(iid, obj);
        probe->release();
        return r;
    }
};
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) IPluginFactory* GetPluginFactory()
    {
        // Every call returns the same static factory.
        static Factory factory;
        return &factory;
    }
    // Module entry and exit have nothing to set up or tear down and always report success.
    __attribute__((visibility("default"))) bool ModuleEntry(void*)
    {
        return true;
    }
    __attribute__((visibility("default"))) bool ModuleExit()
    {
        return true;
    }
}
