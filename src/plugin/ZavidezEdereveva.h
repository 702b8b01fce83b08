// The plug-in's audio processor. It owns the twelve slot patterns, the host
// parameters, the undo history and four layer engines that render a slot's layers
// in series, and hands patterns to the audio thread as immutable snapshots.
#pragma once

#include "engine/Chain.h"
#include "engine/HostTransport.h"
#include "engine/LayerChain.h"
#include "engine/SlotSwitcher.h"
#include "engine/SnapshotExchange.h"
#include "plugin/AppInterface.h"
#include "plugin/BypassRing.h"
#include "plugin/HitDetector.h"
#include "plugin/PatternSnapshot.h"
#include "plugin/PlayHeadReader.h"
#include "plugin/ZovuvozParams.h"
#include "storage/UpdateChecker.h"
#include "ui/model/FactoryPatterns.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace vantrel
{

class ZavidezEdereveva : public juce::AudioProcessor, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int kLayers = LayerChain::kLayers;
    static constexpr int kLatencySamples = LayerChain::kLatency;
    static constexpr const char* kStateType = "Vantrel";
    // The project version from the build (CMakeLists.txt), as hosts, the saved state,
    // the update check and the packages all show it.
    static constexpr const char* kVersionText = JucePlugin_VersionString;

    class SetPatternAction;

    /** Makes an editor of the processor; the caller (the host) owns it. [message thread] */
    using EditorMaker = juce::AudioProcessorEditor* (*)(ZavidezEdereveva&);

    /** A processor without an editor, for the tests and tools that only process. */
    ZavidezEdereveva();
    /**
     * A processor whose editors `makeEditor` makes. The processor knows no editor: the
     * plug-in's entry point and the app give it the editor choice (src/entry).
     */
    explicit ZavidezEdereveva(EditorMaker makeEditor);
    ~ZavidezEdereveva() override;

    // Host calls -------------------------------------------------------------
    const juce::String getName() const override { return "Vantrel"; }
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    bool hasEditor() const override { return editorMaker != nullptr; }
    juce::AudioProcessorEditor* createEditor() override;

    /**
     * Sizes (allocates and maps) every buffer of the audio path. JUCE's VST3 wrapper
     * calls it from the host's setup calls, not from the audio callback.
     * [message thread, while the host does not process]
     */
    void prepareToPlay(double sampleRate, int maximumBlock) override;
    void releaseResources() override {}
    /** Takes the callback lock and holds it only for cheap clears. [any thread] */
    void reset() override;
    /**
     * Before prepareToPlay the input comes back delayed by the latency. A block longer
     * than the prepared size plays as the same audio in blocks of that size would.
     * [audio thread]
     */
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** The input delayed by the latency, the engines rendering on behind it. [audio thread] */
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    /** [any thread] */
    void getStateInformation(juce::MemoryBlock& destination) override;
    /** [any thread] */
    void setStateInformation(const void* data, int size) override;

    // Operations for the editors ---------------------------------------------
    /** Stores a pattern in a slot as one undoable step. [message thread] */
    void setSlotPattern(int slot, const Pattern& pattern);
    /** The slot's current pattern (a copy). [message thread] */
    Pattern slotPattern(int slot) const;
    /** Switches the playing slot at once, as a complete host gesture. [message thread] */
    void selectSlot(int slot);
    /** Plays a pattern in place of one slot's own while a drag lasts. [message thread] */
    void auditionPattern(int slot, const Pattern& pattern);
    /** [message thread] */
    void endAudition();
    /**
     * Plays the built-in drum loop through the pattern while the host is stopped,
     * decoding it on first use. Answers false when the loop cannot be decoded.
     * [message thread]
     */
    bool setPreview(bool on);
    /** [any thread] */
    bool isPreviewOn() const noexcept { return previewOn.load(); }
    /** The chain text. [message thread] */
    juce::String getChain() const;
    /** Reads, normalises and publishes a chain text; stored in the saved state. [message thread] */
    void setChain(const juce::String& text);

    /**
     * Undoes or redoes the last pattern change; false when there was none. Serialised
     * with host state loads, which clear the history from whatever thread the host
     * uses, so an action is never deleted while it runs. [message thread]
     */
    bool undo();
    /** [message thread] */
    bool redo();
    /** [message thread] */
    bool canUndo() const;
    /** [message thread] */
    bool canRedo() const;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    /** The update check whose result the editors show; its changes are this processor's. [message thread] */
    UpdateCheck::Checker& getUpdateChecker() noexcept { return updateChecker; }

    /** The standalone app's transport, which its editors show; null in a plug-in host. [message thread] */
    void setAppInterface(AppInterface* app) noexcept { appInterface = app; }
    /** [message thread] */
    AppInterface* getAppInterface() const noexcept { return appInterface; }

    // Read-outs for the editors ----------------------------------------------
    /** Values one engine publishes. [any thread] */
    const EnginePublished& enginePublished(int layer) const noexcept;
    /** The slot the editors show as playing. [any thread] */
    int getShownSlot() const noexcept { return shownSlot.load(std::memory_order_relaxed); }
    /** The chain step shown, -1 when the chain is off. [any thread] */
    int getChainStepShown() const noexcept { return chainStepShown.load(std::memory_order_relaxed); }

    /** Snapshots still owned by the processor, published or waiting to be freed. [message thread] */
    size_t ownedSnapshots() const;

private:
    void timerCallback() override;
    /** Puts out the input delayed by the latency, keeping the newest input. [audio thread] */
    void passDelayed(juce::AudioBuffer<float>& buffer) noexcept;

    /** Copies the slots (and the audition) into a new snapshot and hands it over. [message thread, or a host
     * state call] */
    void publishPatterns();
    /** Stores a pattern in a slot and publishes; used by the undoable action. [message thread] */
    bool storeSlot(int slot, const Pattern& pattern);
    void endAuditionLocked();
    void loadPreviewLoop();
    /** Hands the block's Smooth, Mix, band, resample and refresh settings to every engine. [audio thread] */
    void applyEngineSettings(const ZovuvozParams::BlockValues& values) noexcept;

    /**
     * Renders `piece`, at most the prepared size, as the part of a host block of
     * `hostSamples` that starts `offset` samples into it: the transport has run on by
     * `offset` samples from `host`, and the block's MIDI events that lie in the piece
     * are its own. Reads the hits, lets the switcher split the piece and renders it.
     * [audio thread]
     */
    void renderBlock(juce::AudioBuffer<float>& piece, const juce::MidiBuffer& midi, int offset,
                     int hostSamples, const HostReading& host) noexcept;
    /** Stores a normalised chain and publishes its steps. [message thread, or a host state call; slotsLock
     * held] */
    void storeChain(const juce::String& text);

    juce::AudioProcessorValueTreeState parameters;
    ZovuvozParams::Reader params;
    const EditorMaker editorMaker;

    // Message-thread master copies; writes are serialised with host state calls.
    // The undo history lives under the same lock: a state load clears it.
    juce::CriticalSection slotsLock;
    juce::UndoManager undoManager;
    std::array<Pattern, kSlots> slots;
    int auditionSlot = -1;
    Pattern auditionPatternValue;
    juce::String chainText{std::string(kDefaultChain)};

    SnapshotExchange<PatternSnapshot> snapshots;
    Pattern dryPattern; // an empty layer: played by absent layers and Dry chain steps

    LayerChain layers;
    double sampleRate = 44100.0;

    SnapshotExchange<ChainSteps> chainSteps;

    // Transport, hits and slot switching: audio thread only.
    PlayHeadReader playHeadReader;
    HostTransport transport;
    HitDetector hitDetector;
    SlotSwitcher switcher;

    // The slot selectSlot asked for, -1 when none: one word, so that the audio thread
    // takes the request and its slot together whatever it read of the parameter.
    std::atomic<int> slotRequest{-1};
    std::atomic<int> shownSlot{0};
    std::atomic<int> chainStepShown{-1};

    // The preview loop plays in place of the input while the host is stopped.
    std::atomic<bool> previewOn{false};
    bool previewShown = false; // what the editors were last told [message thread]
    juce::AudioBuffer<float> previewAudio;
    PreviewLoop previewLoop;

    AppInterface* appInterface = nullptr; // set by the standalone app only

    bool prepared = false; // set by prepareToPlay; processing before it only delays
    int preparedBlock = 1; // the most samples the engines and the scratch take in one call
    BypassRing bypassRing;
    juce::AudioBuffer<float> bypassScratch;

    // Last, so that a check in progress stops before anything it reports to goes.
    UpdateCheck::Checker updateChecker{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZavidezEdereveva)
};

} // namespace vantrel
