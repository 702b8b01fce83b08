// What the standalone app keeps between runs: its patterns and parameters (the same
// state a host saves), its tempo and source, and the audio device it used. One file
// in the per-user folder, written through a temporary file and a rename.
#pragma once

#include "app/AppTransport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantrel::AppSettings
{

/** "app.xml" in the per-user folder. */
juce::File defaultFile();

/** Writes the processor's state, the transport's tempo and source and the device setup. [message thread] */
bool save(const juce::File& file, juce::AudioProcessor& processor, const AppInterface& transport,
          std::unique_ptr<juce::XmlElement> deviceSetup);

/**
 * Restores what `save` wrote: the processor's state, the tempo and the source (the
 * live input only if the device has one, so call after the device opened). False
 * when the file is missing or unreadable; then nothing is restored. [message thread]
 */
bool load(const juce::File& file, juce::AudioProcessor& processor, AppInterface& transport);

/** Only the saved device setup, to open the device with before anything else. */
std::unique_ptr<juce::XmlElement> savedDeviceSetup(const juce::File& file);

} // namespace vantrel::AppSettings
