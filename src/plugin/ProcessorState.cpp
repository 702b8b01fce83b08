// What the processor writes into the host's project, and how it restores itself.
#include "plugin/ZavidezEdereveva.h"

#include "ui/model/PatternText.h"

#include <cmath>
#include <vector>

namespace vantrel
{

namespace
{
constexpr juce::uint32 kMagic = 0x21324356; // "VC2!" little-endian
const juce::Identifier kPatterns{"Patterns"};
const juce::Identifier kSlot{"Slot"};
const juce::Identifier kText{"text"};
const juce::Identifier kChain{"chain"};
const juce::Identifier kPluginVersion{"pluginVersion"};
const juce::Identifier kParamId{"id"};
const juce::Identifier kParamValue{"value"};

// A number written out in full: an optional sign, digits with at most one decimal
// point, an optional exponent. Checked by hand because the C library's parsers
// follow the host's locale and accept "nan" and "inf".
bool isNumberText(const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    bool point = false;
    for (; !p.isEmpty(); ++p)
    {
        if (juce::CharacterFunctions::isDigit(*p))
            ++digits;
        else if (*p == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!juce::CharacterFunctions::isDigit(*p))
            return false;
        while (juce::CharacterFunctions::isDigit(*p))
            ++p;
    }
    return p.isEmpty();
}

bool isFiniteNumber(const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return true;
    if (value.isDouble())
        return std::isfinite(static_cast<double>(value));
    return value.isString() && isNumberText(value.toString()) &&
           std::isfinite(value.toString().getDoubleValue());
}

// Parameter values a state may not hand to the parameters as they stand: a value
// that is not a finite number reads as the parameter's default (the parameters
// would take "nan" as NaN and "abc" as 0), and of several children with one
// parameter's id only the last stays, the one the parameters read.
void cleanParameterValues(juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    std::vector<juce::ValueTree> superseded;
    for (int i = 0; i < state.getNumChildren(); ++i)
    {
        auto child = state.getChild(i);
        auto* parameter = parameters.getParameter(child[kParamId].toString());
        if (parameter == nullptr)
            continue;
        for (int later = i + 1; later < state.getNumChildren(); ++later)
            if (state.getChild(later)[kParamId] == child[kParamId])
            {
                superseded.push_back(child);
                break;
            }
        if (child.hasProperty(kParamValue) && !isFiniteNumber(child[kParamValue]))
            child.setProperty(kParamValue, parameter->convertFrom0to1(parameter->getDefaultValue()), nullptr);
    }
    for (const auto& child : superseded)
        state.removeChild(child, nullptr);
}
} // namespace

void ZavidezEdereveva::getStateInformation(juce::MemoryBlock& destination)
{
    juce::ValueTree state = parameters.copyState();

    {
        const juce::ScopedLock lock(slotsLock);
        state.removeChild(state.getChildWithName(kPatterns), nullptr);
        juce::ValueTree patterns(kPatterns);
        for (const auto& slot : slots)
        {
            juce::ValueTree child(kSlot);
            child.setProperty(kText, juce::String(serialisePattern(slot)), nullptr);
            patterns.appendChild(child, nullptr);
        }
        state.appendChild(patterns, nullptr);
        state.setProperty(kChain, chainText, nullptr);
    }
    state.setProperty(kPluginVersion, kVersionText, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, destination);
}

void ZavidezEdereveva::setStateInformation(const void* data, int size)
{
    // Malformed data is ignored entirely: slots, parameters and undo history stay.
    if (data == nullptr || size <= 8)
        return;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kMagic)
        return;
    const auto declared = juce::ByteOrder::littleEndianInt(bytes + 4);
    if (declared == 0 || declared > 0x7fffffffu)
        return;
    const size_t available = static_cast<size_t>(size) - 8;
    const size_t length = std::min<size_t>(declared, available);
    const auto text =
        juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), static_cast<int>(length));
    auto xml = juce::parseXML(text);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(kStateType))
        return;

    const juce::ValueTree fromXml = juce::ValueTree::fromXml(*xml);
    if (!fromXml.isValid())
        return;
    // The root tag is matched ignoring case but written in its own case.
    juce::ValueTree state(kStateType);
    state.copyPropertiesAndChildrenFrom(fromXml, nullptr);
    cleanParameterValues(state, parameters);

    const juce::ScopedLock lock(slotsLock);
    const auto patterns = state.getChildWithName(kPatterns);
    if (patterns.isValid())
    {
        for (int i = 0; i < kSlots; ++i)
        {
            Pattern loaded;
            const auto child = patterns.getChild(i);
            if (child.isValid() && child.hasProperty(kText))
                if (auto parsed = parsePattern(child[kText].toString().toStdString()))
                    loaded = std::move(*parsed);
            slots[static_cast<size_t>(i)] = std::move(loaded);
        }
        state.removeChild(patterns, nullptr);
    }
    if (!state.hasProperty(kChain))
        state.setProperty(kChain, juce::String(std::string(kDefaultChain)), nullptr);
    const juce::String chain = state[kChain].toString();
    parameters.replaceState(state);
    storeChain(chain);

    auditionSlot = -1;
    publishPatterns();
    undoManager.clearUndoHistory();
    sendChangeMessage();
}

// Undo and redo run the actions under the slots lock, the lock a state load holds
// while it clears the history (the lock is re-entrant, so storeSlot takes it again).

bool ZavidezEdereveva::undo()
{
    const juce::ScopedLock lock(slotsLock);
    return undoManager.undo();
}

bool ZavidezEdereveva::redo()
{
    const juce::ScopedLock lock(slotsLock);
    return undoManager.redo();
}

bool ZavidezEdereveva::canUndo() const
{
    const juce::ScopedLock lock(slotsLock);
    return undoManager.canUndo();
}

bool ZavidezEdereveva::canRedo() const
{
    const juce::ScopedLock lock(slotsLock);
    return undoManager.canRedo();
}

} // namespace vantrel
