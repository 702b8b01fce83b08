/*
 * Runs the built LV2 plug-in without a hosting library. A URID map gives the plug-in numbers for
 * URIs, atom sequences hold the events a test writes for each block, and the port list comes from
 * pattern-matching the text of the bundle's dsp.ttl. RawLv2Plugin loads the module with dlopen,
 * instantiates its first descriptor with urid:map, options and bounded-block-length features, and
 * owns the audio and control buffers its ports point at. The order of calls is: construct, check
 * loaded, optionally restoreOwnState, activate, then run once per block. Each run copies the audio
 * in, reconnects every port so the atom inputs point at that block's sequences, runs the plug-in
 * and copies the outputs back.
 */
#include "lv2_raw_host.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>

#include <dlfcn.h>

#include <cstring>
#include <regex>

namespace vantrel::test
{

UridMap::UridMap()
{
    // The feature's handle is this object. The captureless lambda converts to the plain function
    // pointer LV2 expects and forwards to map.
    mapFeature.handle = this;
    mapFeature.map = [](LV2_URID_Map_Handle self, const char* uri)
    { return static_cast<UridMap*>(self)->map(uri); };
}

LV2_URID UridMap::map(const std::string& uri)
{
    // Locked because a plug-in may map URIs from any of its threads.
    const std::scoped_lock hold(lock);
    const auto found = ids.find(uri);
    if (found != ids.end())
        return found->second;
    // IDs count up from 1 in the order URIs are first asked for, which leaves 0 unused as LV2
    // reserves it: the first URI gets 1, the second gets 2.
    const auto id = static_cast<LV2_URID>(ids.size() + 1);
    ids.emplace(uri, id);
    return id;
}

// The storage is 64-bit words so the sequence starts 8-byte aligned, as atoms require. The default
// 65536 bytes give 8192 words.
AtomSequence::AtomSequence(UridMap& map, std::size_t capacity) : uris(map), words(capacity / 8)
{
    clear();
}

void AtomSequence::clear()
{
    auto* s = sequence();
    s->atom.type = uris.map(LV2_ATOM__Sequence);
    // A sequence's size counts from its body, so a size covering only the unit and pad header
    // means it holds no events.
    s->atom.size = sizeof(LV2_Atom_Sequence_Body);
    s->body.unit = 0;
    s->body.pad = 0;
}

void AtomSequence::add(std::int64_t frame, LV2_URID type, const void* body, std::uint32_t size)
{
    auto* s = sequence();
    // An event is its 16-byte time and atom header plus its body, padded to 8 bytes: a 3-byte MIDI
    // message takes 16 + 3 = 19 bytes, padded to 24.
    const auto bytes = atomPadSize(static_cast<std::uint32_t>(sizeof(LV2_Atom_Event)) + size);
    // An event that would overrun the buffer is dropped silently, and the sequence stays as it
    // was.
    if (sizeof(LV2_Atom) + s->atom.size + bytes > words.size() * 8)
        return;
    // The new event goes right after the last one, at the start of the body plus the current size.
    auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<std::uint8_t*>(&s->body) + s->atom.size);
    event->time.frames = frame;
    event->body.type = type;
    event->body.size = size;
    std::memcpy(event + 1, body, size);
    s->atom.size += bytes;
}

void AtomSequence::addMidi(std::int64_t frame, const juce::MidiMessage& message)
{
    add(frame, uris.map(LV2_MIDI__MidiEvent), message.getRawData(),
        static_cast<std::uint32_t>(message.getRawDataSize()));
}

void AtomSequence::prepareForOutput()
{
    auto* s = sequence();
    s->atom.type = uris.map(LV2_ATOM__Chunk);
    // LV2 output sequences are handed over as a Chunk whose size is the space the plug-in may
    // fill: here the whole buffer minus the atom header.
    s->atom.size = static_cast<std::uint32_t>(words.size() * 8 - sizeof(LV2_Atom));
}

namespace
{
// The ports of a description as JUCE writes it: each port's block of the lv2:port list.
std::map<std::string, RawPort> describedPorts(const juce::String& ttl)
{
    std::map<std::string, RawPort> result;
    const auto text = ttl.toStdString();
    const auto start = text.find("lv2:port [");
    if (start == std::string::npos)
        return result;
    // Compiled once. The last pattern picks each prefixed name out of an atom:supports list.
    static const std::regex index(R"re(lv2:index (\d+) ;)re"), symbol(R"re(lv2:symbol "(\w+)")re"),
        supports(R"re(atom:supports\s+([^;]*);)re"), name(R"re([\w-]+:\w+)re");
    std::size_t from = start;
    while (from < text.size())
    {
        // Port blocks are separated by "] , [", and the last block ends with "] ;".
        auto to = text.find("] , [", from);
        const auto last = to == std::string::npos;
        if (last)
            to = text.find("] ;", from);
        const auto block = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
        std::smatch i, s, a;
        // A block that lacks either an index or a symbol is skipped.
        if (std::regex_search(block, i, index) && std::regex_search(block, s, symbol))
        {
            RawPort port;
            port.index = std::stoi(i[1]);
            // Relies on the exact order of classes that JUCE writes for an atom input port.
            port.atomInput = block.find("lv2:InputPort , atom:AtomPort") != std::string::npos;
            if (std::regex_search(block, a, supports))
            {
                const auto list = a[1].str();
                for (std::sregex_iterator n(list.begin(), list.end(), name), end; n != end; ++n)
                    port.supports.push_back(n->str());
            }
            result[s[1]] = port;
        }
        if (last || to == std::string::npos)
            break;
        // Skips the five characters of the separator to reach the next block.
        from = to + 5;
    }
    return result;
}

const LV2_Descriptor* descriptorIn(void* library)
{
    using Entry = const LV2_Descriptor* (*)(uint32_t);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"));
    // Only the first plug-in the library describes is used. A library without the entry point
    // gives nullptr.
    return entry != nullptr ? entry(0) : nullptr;
}
} // namespace

// map is declared before eventsOut, so it already exists when eventsOut is built with it.
RawLv2Plugin::RawLv2Plugin(const juce::File& bundle, double sampleRate, int maxBlockIn)
    : eventsOut(map), maxBlock(maxBlockIn)
{
    described = describedPorts(bundle.getChildFile("dsp.ttl").loadFileAsString());
    library = dlopen(bundle.getChildFile("Vantrel.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    descriptor = descriptorIn(library);
    if (descriptor == nullptr)
        return;

    // Static so that the address held by the options outlives the constructor. Each new instance
    // writes its own value into it.
    static std::int32_t blockLength;
    blockLength = maxBlock;
    const auto intType = map.map(LV2_ATOM__Int);
    // The minimum and maximum block lengths are both maxBlock, and the last entry ends the list.
    LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__maxBlockLength),
                                     sizeof(std::int32_t), intType, &blockLength},
                                    {LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__minBlockLength),
                                     sizeof(std::int32_t), intType, &blockLength},
                                    {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, const_cast<LV2_URID_Map*>(map.feature())};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    const LV2_Feature bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &bounded, nullptr};
    // LV2 bundle paths end with a slash.
    const auto path = bundle.getFullPathName() + "/";
    handle = descriptor->instantiate(descriptor, sampleRate, path.toRawUTF8(), features);
    // Sized to maxBlock, because run copies at most that many samples into these buffers.
    for (auto& channel : inputs)
        channel.resize(static_cast<std::size_t>(maxBlock));
    for (auto& channel : outputs)
        channel.resize(static_cast<std::size_t>(maxBlock));
}

RawLv2Plugin::~RawLv2Plugin()
{
    if (handle != nullptr)
    {
        // Deactivates only after activate has run, then always cleans up the instance.
        if (active && descriptor->deactivate != nullptr)
            descriptor->deactivate(handle);
        descriptor->cleanup(handle);
    }
    // The module stays loaded: JUCE's LV2 hosting in the same process may hold it too.
}

bool RawLv2Plugin::restoreOwnState(const juce::MemoryBlock& own)
{
    const auto* state =
        static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    if (state == nullptr)
        return false;
    struct Saved
    {
        UridMap& uris;
        std::string text;
    } saved{map, own.toBase64Encoding().toStdString()};
    const auto retrieve = [](LV2_State_Handle from, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void*
    {
        auto& s = *static_cast<Saved*>(from);
        // Answers only the key made from VANTREL_LV2_URI plus ":StateString"; any other key gets
        // nullptr.
        if (key != s.uris.map(std::string(VANTREL_LV2_URI ":StateString")))
            return nullptr;
        *size = s.text.size() + 1;
        *type = s.uris.map(LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // The size includes the terminating null. The text stays valid only while restore runs,
        // because saved lives in this stack frame.
        return s.text.c_str();
    };
    // Restore is called with no flags and no features, and it counts as success only on
    // LV2_STATE_SUCCESS.
    return state->restore(handle, retrieve, &saved, 0, nullptr) == LV2_STATE_SUCCESS;
}

void RawLv2Plugin::activate()
{
    if (descriptor->activate != nullptr)
        descriptor->activate(handle);
    // Recorded so the destructor knows to deactivate.
    active = true;
}

void RawLv2Plugin::connect(const std::map<std::string, AtomSequence*>& atomInputs)
{
    // The fallback sequences are rebuilt on every connect. A deque keeps earlier elements in place
    // as new ones are added, so the pointers handed to the plug-in stay valid.
    emptyInputs.clear();
    for (const auto& [symbol, port] : described)
    {
        const auto at = static_cast<uint32_t>(port.index);
        void* data = nullptr;
        // The last character picks the buffer: audio_in_2 gives '2' - '1' = 1.
        if (symbol == "audio_in_1" || symbol == "audio_in_2")
            data = inputs[symbol.back() - '1'].data();
        else if (symbol == "audio_out_1" || symbol == "audio_out_2")
            data = outputs[symbol.back() - '1'].data();
        else if (symbol == "latency")
            data = &latencyValue;
        else if (symbol == "freeWheeling")
            data = &freeWheeling;
        else if (symbol == "enabled")
            data = &enabled;
        else if (symbol == "out")
        {
            // Reset on every connect, so the plug-in sees the full capacity again rather than what
            // it wrote in the last block.
            eventsOut.prepareForOutput();
            data = eventsOut.sequence();
        }
        else if (port.atomInput)
        {
            // An input the test did not fill, or filled with nullptr, gets a new empty 256-byte
            // sequence.
            const auto given = atomInputs.find(symbol);
            if (given != atomInputs.end() && given->second != nullptr)
                data = given->second->sequence();
            else
                data = emptyInputs.emplace_back(map, 256).sequence();
        }
        // A port that matches none of the cases is connected to nullptr.
        descriptor->connect_port(handle, at, data);
    }
}

void RawLv2Plugin::run(juce::AudioBuffer<float>& audio,
                       const std::map<std::string, AtomSequence*>& atomInputs)
{
    const int n = audio.getNumSamples();
    // The check runs only in debug builds; the buffers hold maxBlock samples.
    jassert(n <= maxBlock);
    // Exactly two channels are copied, so `audio` must have at least two.
    for (int ch = 0; ch < 2; ++ch)
        std::copy_n(audio.getReadPointer(ch), n, inputs[ch].data());
    // Reconnecting before every run points the atom inputs at this block's sequences.
    connect(atomInputs);
    descriptor->run(handle, static_cast<uint32_t>(n));
    for (int ch = 0; ch < 2; ++ch)
        audio.copyFrom(ch, 0, outputs[ch].data(), n);
}

} // namespace vantrel::test
