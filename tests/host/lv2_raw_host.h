// A bare LV2 host for the built bundle: loads Vantrel.so with dlopen, instantiates it with
// the features a lilv-based host gives, connects every port of the description, and runs
// blocks with exactly the atom events a test writes into each atom input. Unlike JUCE's
// LV2 hosting, which writes its own transport and MIDI into every atom input, it lets a
// test speak to the plug-in the way one particular host does.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel::test
{

/** An atom's size rounded up to the 8 bytes atoms are aligned to (LV2's own helper in
    lv2/atom/util.h does not compile cleanly with this project's warnings). */
inline std::uint32_t atomPadSize(std::uint32_t size)
{
    return (size + 7u) & ~7u;
}

/** Maps URIs to numbers for the plug-in, as a host's urid:map does. [any thread] */
class UridMap
{
public:
    UridMap();
    LV2_URID map(const std::string& uri);
    const LV2_URID_Map* feature() const { return &mapFeature; }

private:
    std::mutex lock;
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map mapFeature{};
};

/** An atom sequence a test fills for one block. */
class AtomSequence
{
public:
    explicit AtomSequence(UridMap& map, std::size_t capacity = 1 << 16);
    void clear();
    /** One event: an atom of `type` with `size` bytes of body at `frame`. */
    void add(std::int64_t frame, LV2_URID type, const void* body, std::uint32_t size);
    /** A MIDI message at `frame`. */
    void addMidi(std::int64_t frame, const juce::MidiMessage& message);
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words.data()); }
    /** Readies the buffer as an output: empty, with its capacity in atom.size. */
    void prepareForOutput();

private:
    UridMap& uris;
    std::vector<std::uint64_t> words;
};

/** One port of the description. */
struct RawPort
{
    int index = -1;
    bool atomInput = false;
    std::vector<std::string> supports; // atom:supports, as prefixed names ("midi:MidiEvent")
};

/** The plug-in under a bare host. [the test's thread] */
class RawLv2Plugin
{
public:
    /** Loads `bundle` (a folder holding dsp.ttl and Vantrel.so); check `loaded()`. */
    RawLv2Plugin(const juce::File& bundle, double sampleRate, int maxBlock);
    ~RawLv2Plugin();

    bool loaded() const { return handle != nullptr; }
    UridMap& uris() { return map; }

    /** The ports of the description, by symbol. */
    const std::map<std::string, RawPort>& ports() const { return described; }

    /** Restores the plug-in's own state (what getStateInformation gave) through the
        LV2 state interface, as a host restores a saved session. */
    bool restoreOwnState(const juce::MemoryBlock& own);

    void activate();

    /** Connects every port: the atom inputs to what the test filled (by port symbol), or
        to empty sequences. */
    void connect(const std::map<std::string, AtomSequence*>& atomInputs);

    /** Runs one block: `audio` in place (2 channels), the atom inputs as the test filled
        them (by port symbol). */
    void run(juce::AudioBuffer<float>& audio, const std::map<std::string, AtomSequence*>& atomInputs);

    float latency() const { return latencyValue; }

private:
    UridMap map;
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    std::map<std::string, RawPort> described;
    std::vector<float> inputs[2], outputs[2];
    AtomSequence eventsOut;
    std::deque<AtomSequence> emptyInputs;
    float latencyValue = -1.0f, freeWheeling = 0.0f, enabled = 1.0f;
    bool active = false;
    int maxBlock;
};

} // namespace vantrel::test
