// Loads the built LV2 bundle through JUCE's LV2 hosting (lilv underneath), the way an
// LV2 host does, and reaches the plug-in's own state inside an LV2 host's state.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantrel::test
{

/** The LV2 bundle under test: $VANTREL_LV2_BUNDLE when set, else the one this build made. */
juce::File lv2Bundle();

/** A new instance of the LV2 plug-in, or nullptr (with a test failure). Only the folder
    holding the bundle under test is searched, never ~/.lv2, so an installed copy cannot
    stand in for the built one. */
std::unique_ptr<juce::AudioPluginInstance> instantiateLv2(double sampleRate = 48000.0, int blockSize = 512);

/** The plug-in's own state inside an LV2 host's saved state (a lilv state), or an empty block. */
juce::MemoryBlock ownStateOfLv2(const juce::MemoryBlock& hostState);

/** An LV2 host's saved state carrying `own` as the plug-in's state. */
juce::MemoryBlock lv2StateWith(const juce::MemoryBlock& hostState, const juce::MemoryBlock& own);

/** The own state of a fresh plug-in with two different patterns in alternate slots, so
    that a note switching the slot changes the sound (made through the VST3). */
juce::MemoryBlock patternedOwnState();

/** The first sample at or after `from` where two renders differ, or -1. */
int firstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0);

} // namespace vantrel::test
