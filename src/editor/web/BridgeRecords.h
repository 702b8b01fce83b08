// The records the web bridge sends the page: the processor's state, the play
// position and the input peaks, built from what the processor and its parts hold.
#pragma once

#include "plugin/ZavidezEdereveva.h"
#include "storage/UpdateChecker.h"

#include <juce_core/juce_core.h>

namespace vantrel::BridgeRecords
{

/**
 * The state record: slot texts, shown slot, parameters, chain, preview, undo, the
 * update result under "update", the notices (with the current news "item") and
 * `seq`. [message thread]
 */
juce::var state(ZavidezEdereveva& processor, const UpdateCheck::Checker& checker, double seq,
                juce::int64 nowMs);

/**
 * The host parameters as the page reads them, in host order, each read off the processor's
 * parameter tree: {"id", "page" (the page's name for it, "" when the page never sets it),
 * "name", "type" ("integer", "real", "toggle" or "choice"), "min", "max", "interval",
 * "skew", "default", "label", "choices"}. [message thread]
 */
juce::var params(ZavidezEdereveva& processor);

/** What one play record carries; read from the engines once per timer tick. */
struct PlayReport
{
    std::uint32_t updates = 0;
    bool playing = false;
    int slot = 0;
    double tempo = 120.0;
    std::array<double, ZavidezEdereveva::kLayers> positions{};
    std::array<double, ZavidezEdereveva::kLayers> passes{};
};

/** Reads the values the engines publish. [message thread] */
PlayReport readPlay(const ZavidezEdereveva& processor);

/** {"running", "pos", "layers", "cycles", "bpm"}. */
juce::var play(const PlayReport& report, bool running);

/** The peaks of one engine as the page draws them: 192 integers 0..99. [message thread] */
std::array<int, kTicks> peaks(const ZavidezEdereveva& processor, int layer);

/** Peaks as decimal numbers each followed by a comma, the text the pushes compare. */
juce::String peaksText(const std::array<int, kTicks>& values);

/** The same peaks as a JSON array. */
juce::var peaksArray(const std::array<int, kTicks>& values);

/**
 * The standalone app's state, as "app" events and hello's "appState" carry it:
 * {"playing": bool, "source": "loop" or "input", "tempo": BPM, "input": bool (the
 * audio device has a live input to pick), "device": the audio device's name, "" while
 * the app runs on its own clock with no device}.
 */
juce::var appState(const AppInterface::State& state);

/** The one sentence crediting the typefaces, with the leading space the page expects. */
juce::String aboutText();

/** The operating system name the page is told ("windows", "mac" or "linux"). */
juce::String platformName();

} // namespace vantrel::BridgeRecords
