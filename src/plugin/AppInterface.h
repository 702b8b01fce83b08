// The transport of the standalone app: it plays the built-in drum loop or the live
// input through the pattern at a tempo of its own. The editors show it only when the
// processor runs inside the app; in a plug-in host there is none.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vantrel
{

class AppInterface
{
public:
    /** What the app feeds the processor while it plays. */
    enum class Source
    {
        loop, // the built-in drum loop, locked to the app's tempo
        input // the audio device's live input
    };

    struct State
    {
        bool playing = false;
        Source source = Source::loop;
        double tempo = 120.0;
        bool hasInput = false; // the audio device has input channels to listen to
        juce::String device;   // the audio device's name; empty while the app runs on its own clock
    };

    static constexpr double kMinTempo = 30.0;
    static constexpr double kMaxTempo = 300.0;

    virtual ~AppInterface() = default;

    /** Starts the transport from the top of the bar, or stops it. [message thread] */
    virtual void setPlaying(bool on) = 0;
    /** Picks the source; the live input only when the device has one. Answers whether it took. [message
     * thread] */
    virtual bool setSource(Source source) = 0;
    /** Sets the tempo, clamped to kMinTempo..kMaxTempo and rounded to 0.1 BPM. [message thread] */
    virtual void setTempo(double bpm) = 0;
    /** [message thread] */
    virtual State getState() const = 0;

    /** "loop" or "input". */
    static const char* sourceName(Source source) noexcept
    {
        return source == Source::input ? "input" : "loop";
    }
    /** The source a name stands for; empty for any other text. */
    static std::optional<Source> sourceNamed(const juce::String& name)
    {
        if (name == "loop")
            return Source::loop;
        if (name == "input")
            return Source::input;
        return std::nullopt;
    }
};

} // namespace vantrel
