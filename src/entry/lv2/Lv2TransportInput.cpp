// The LV2 module's entry point: JUCE's LV2 wrapper (built with its `lv2_descriptor`
// renamed `juce_lv2_descriptor`) with one port more, "transport", an atom input that
// takes the host's time:Position and nothing else.
//
// JUCE's wrapper reads the transport from its one atom input, "in", which also takes
// MIDI. Ardour writes the transport into an atom input that takes MIDI only when a MIDI
// stream is connected to it, which on an audio track it never is: there the plug-in got
// no transport at all and played its input through as if stopped. An input that takes
// time:Position alone gets the position from Ardour on every track. Each block, the
// positions found on "transport" join the host's events of "in" (in time order) in a
// sequence of the instance's own that JUCE's wrapper reads in their place; everything
// else on "transport" is dropped (JUCE's own LV2 host, for one, writes MIDI into every
// atom input).
//
// The port's index and symbol are written into dsp.ttl by scripts/lv2-description.py,
// which checks that JUCE's ports end where kTransportPort says.
//
// It also writes the plug-in's fixed latency into the latency port as soon as the host
// connects it: JUCE's wrapper writes it only after each run, so a host that reads the
// port before the first block read 0.
#include "Lv2MessageThreadLock.h"
#include "engine/LayerChain.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

extern "C" const LV2_Descriptor* juce_lv2_descriptor(uint32_t index);
extern "C" const LV2UI_Descriptor* juce_lv2ui_descriptor(uint32_t index);

namespace
{

// JUCE's ports for two audio inputs and two outputs: audio 0-3, then "in" (4), "out",
// "latency", "freeWheeling" and "enabled" (8).
constexpr uint32_t kJuceEventInput = 4;
constexpr uint32_t kLatencyOutput = 6;
constexpr uint32_t kTransportPort = 9;

// Room for the merged sequence: far more than a block's positions and MIDI need. A host
// sequence that would not fit with the positions goes to JUCE as it came.
constexpr uint32_t kMergedCapacity = 1u << 16;

struct Instance
{
    const LV2_Descriptor* juce = nullptr;
    LV2_Handle juceHandle = nullptr;
    const LV2_Atom_Sequence* hostEvents = nullptr;
    const LV2_Atom_Sequence* transport = nullptr;
    LV2_URID atomObject = 0;
    LV2_URID atomBlank = 0;
    LV2_URID atomSequence = 0;
    LV2_URID timePosition = 0;
    // 8-byte words, so that every event in it is aligned as the atom format requires.
    std::unique_ptr<std::uint64_t[]> merged;
};

const LV2_URID_Map* findMap(const LV2_Feature* const* features)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*>((*f)->data);
    return nullptr;
}

bool isPosition(const Instance& self, const LV2_Atom_Event& event)
{
    if (event.body.type != self.atomObject && event.body.type != self.atomBlank)
        return false;
    if (event.body.size < sizeof(LV2_Atom_Object_Body))
        return false;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event.body);
    return object->body.otype == self.timePosition;
}

std::uint32_t eventBytes(const LV2_Atom_Event& event)
{
    return lv2_atom_pad_size(static_cast<std::uint32_t>(sizeof(LV2_Atom_Event)) + event.body.size);
}

bool hasPosition(const Instance& self, const LV2_Atom_Sequence* sequence)
{
    if (sequence == nullptr)
        return false;
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event)
    {
        if (isPosition(self, *event))
            return true;
    }
    return false;
}

// Writes the host's events and the transport's positions, in time order (the host's
// first at equal times), into the instance's own sequence. Returns it, or the host's
// sequence when the two do not fit. [audio thread]
const LV2_Atom_Sequence* merge(Instance& self)
{
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(self.merged.get());
    const LV2_Atom_Sequence* host = self.hostEvents;
    out->atom.type = host != nullptr ? host->atom.type : self.atomSequence;
    out->body.unit = host != nullptr ? host->body.unit : 0;
    out->body.pad = host != nullptr ? host->body.pad : 0;
    std::uint32_t used = sizeof(LV2_Atom_Sequence_Body);

    const auto append = [&](const LV2_Atom_Event& event)
    {
        const auto bytes = eventBytes(event);
        if (sizeof(LV2_Atom) + used + bytes > kMergedCapacity)
            return false;
        auto* at = reinterpret_cast<std::uint8_t*>(&out->body) + used;
        std::memcpy(at, &event, sizeof(LV2_Atom_Event) + event.body.size);
        used += bytes;
        return true;
    };

    const LV2_Atom_Event* next = nullptr;
    const LV2_Atom_Event* end = nullptr;
    if (host != nullptr)
    {
        next = lv2_atom_sequence_begin(&host->body);
        end = lv2_atom_sequence_end(&host->body, host->atom.size);
    }
    LV2_ATOM_SEQUENCE_FOREACH(self.transport, position)
    {
        if (!isPosition(self, *position))
            continue;
        for (; next != nullptr && next < end && next->time.frames <= position->time.frames;
             next = lv2_atom_sequence_next(next))
            if (!append(*next))
                return host;
        if (!append(*position))
            return host;
    }
    for (; next != nullptr && next < end; next = lv2_atom_sequence_next(next))
        if (!append(*next))
            return host;
    out->atom.size = used;
    return out;
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char* bundle,
                       const LV2_Feature* const* features)
{
    const auto* juce = juce_lv2_descriptor(0);
    const auto* map = findMap(features);
    if (juce == nullptr || map == nullptr)
        return nullptr;
    auto self = std::unique_ptr<Instance>(new (std::nothrow) Instance);
    if (self == nullptr)
        return nullptr;
    self->merged.reset(new (std::nothrow) std::uint64_t[kMergedCapacity / sizeof(std::uint64_t)]);
    if (self->merged == nullptr)
        return nullptr;
    self->juce = juce;
    self->atomObject = map->map(map->handle, LV2_ATOM__Object);
    self->atomBlank = map->map(map->handle, LV2_ATOM__Blank);
    self->atomSequence = map->map(map->handle, LV2_ATOM__Sequence);
    self->timePosition = map->map(map->handle, LV2_TIME__Position);
    self->juceHandle = juce->instantiate(juce, rate, bundle, features);
    if (self->juceHandle == nullptr)
        return nullptr;
    return self.release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    auto& self = *static_cast<Instance*>(handle);
    if (port == kTransportPort)
    {
        self.transport = static_cast<const LV2_Atom_Sequence*>(data);
        return;
    }
    if (port == kJuceEventInput)
        self.hostEvents = static_cast<const LV2_Atom_Sequence*>(data);
    if (port == kLatencyOutput && data != nullptr)
        *static_cast<float*>(data) = static_cast<float>(vantrel::LayerChain::kLatency);
    self.juce->connect_port(self.juceHandle, port, data);
}

void activate(LV2_Handle handle)
{
    auto& self = *static_cast<Instance*>(handle);
    if (self.juce->activate != nullptr)
        self.juce->activate(self.juceHandle);
}

void run(LV2_Handle handle, uint32_t samples)
{
    auto& self = *static_cast<Instance*>(handle);
    const LV2_Atom_Sequence* events = self.hostEvents;
    if (hasPosition(self, self.transport))
        events = merge(self);
    self.juce->connect_port(self.juceHandle, kJuceEventInput, const_cast<LV2_Atom_Sequence*>(events));
    self.juce->run(self.juceHandle, samples);
}

void deactivate(LV2_Handle handle)
{
    auto& self = *static_cast<Instance*>(handle);
    if (self.juce->deactivate != nullptr)
        self.juce->deactivate(self.juceHandle);
}

void cleanup(LV2_Handle handle)
{
    auto* self = static_cast<Instance*>(handle);
    vantrel::lv2::destroyWithMessageThreadHeld(
        [](void* juceHandle) { juce_lv2_descriptor(0)->cleanup(juceHandle); }, self->juceHandle);
    delete self;
}

const LV2_State_Interface* juceState()
{
    return static_cast<const LV2_State_Interface*>(
        juce_lv2_descriptor(0)->extension_data(LV2_STATE__interface));
}

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                           uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->save(static_cast<Instance*>(handle)->juceHandle, store, state, flags, features);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->restore(static_cast<Instance*>(handle)->juceHandle, retrieve, state, flags, features);
}

const void* extensionData(const char* uri)
{
    // The state interface acts on JUCE's instance inside ours; whatever else JUCE offers
    // (its call for writing the descriptions) needs no instance.
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
    {
        static const LV2_State_Interface state{saveState, restoreState};
        return juceState() != nullptr ? &state : nullptr;
    }
    return juce_lv2_descriptor(0)->extension_data(uri);
}

// JUCE's editor reaches its processor through the host's instance-access feature, whose
// data is the handle the host got from us: it gets JUCE's handle in its place.
LV2UI_Handle instantiateUi(const LV2UI_Descriptor*, const char* pluginUri, const char* bundle,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features)
{
    const auto* juce = juce_lv2ui_descriptor(0);
    std::vector<LV2_Feature> copies;
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        copies.push_back(**f);
    for (auto& f : copies)
        if (std::strcmp(f.URI, LV2_INSTANCE_ACCESS_URI) == 0 && f.data != nullptr)
            f.data = static_cast<Instance*>(f.data)->juceHandle;
    std::vector<const LV2_Feature*> list;
    for (auto& f : copies)
        list.push_back(&f);
    list.push_back(nullptr);
    return juce->instantiate(juce, pluginUri, bundle, write, controller, widget, list.data());
}

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    const auto* juce = juce_lv2_descriptor(index);
    if (juce == nullptr)
        return nullptr;
    static const LV2_Descriptor descriptor{juce->URI, instantiate, connectPort, activate,
                                           run,       deactivate,  cleanup,     extensionData};
    return &descriptor;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    const auto* juce = juce_lv2ui_descriptor(index);
    if (juce == nullptr)
        return nullptr;
    static const LV2UI_Descriptor descriptor{juce->URI, instantiateUi, juce->cleanup, juce->port_event,
                                             juce->extension_data};
    return &descriptor;
}
