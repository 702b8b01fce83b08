// The slot switcher's decisions without a host: which slot each segment of a block
// plays, where the block is split, and from which pattern position.
#include "engine/SlotSwitcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel
{
namespace
{

constexpr double kRate = 48000.0; // 120 BPM: a beat is 24 000 samples
constexpr int kBeat = 24000;

struct Segment
{
    int start, end, slot;
    double restartOffset;
    bool operator==(const Segment&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << "[" << s.start << ", " << s.end << ") slot " << s.slot << " offset " << s.restartOffset;
}

struct Recorder final : SlotSwitcher::Renderer
{
    std::vector<Segment> segments;
    void render(int start, int end, int slot, double restartOffset) noexcept override
    {
        segments.push_back({start, end, slot, restartOffset});
    }
};

// Plays the host's song from sample 0 in blocks; each block can be adjusted first.
struct Song
{
    SlotSwitcher switcher;
    HostTransport transport;
    std::int64_t sample = 0;

    Song() { switcher.prepare(); }

    SwitchBlock next(int n, bool playing = true)
    {
        HostPosition host;
        host.hasPlayHead = host.hasTempo = host.hasBeats = true;
        host.playing = playing;
        host.tempo = 120.0;
        host.beats = static_cast<double>(sample) / kBeat;
        SwitchBlock block;
        block.n = n;
        block.transport = transport.advance(host, n, kRate, false, false, PreviewLoop{});
        block.midiSelect = true;
        return block;
    }

    /** Runs a block with optional note-ons (note, sample); answers its segments. */
    std::vector<Segment> play(SwitchBlock block, std::vector<std::pair<int, int>> notes = {})
    {
        Recorder recorder;
        switcher.beginBlock(block, recorder);
        if (switcher.takesNotes())
            for (const auto& [note, at] : notes)
            {
                const std::uint8_t data[3] = {0x90, static_cast<std::uint8_t>(note), 100};
                switcher.midiEvent(data, 3, at);
            }
        switcher.endBlock();
        sample += block.n;
        return recorder.segments;
    }
};

TEST(SlotSwitcher, TriggerSyncSwitchesOnTheGridLineWhereTheOutputPlaysIt)
{
    struct Case
    {
        int noteAt;   // block sample of the note; the block starts 1000 samples before beat 1
        int switchAt; // block sample where the new slot starts, -1 when still pending
        const char* why;
    };
    const Case cases[] = {
        {1001, 1008, "one sample after the beat lands on it, 8 samples on where the output plays it"},
        {1002, 1008, "two samples after still does"},
        {1003, -1, "three samples after waits for the next beat"},
        {500, 1008, "before the beat waits for it"},
    };
    for (const auto& c : cases)
    {
        Song song;
        song.play(song.next(kBeat - 1000));
        auto block = song.next(4096);
        block.syncBeats = 1.0;
        const auto segments = song.play(block, {{61, c.noteAt}});
        if (c.switchAt < 0)
            EXPECT_EQ(segments, (std::vector<Segment>{{0, 4096, 0, 0.0}})) << c.why;
        else
            EXPECT_EQ(segments, (std::vector<Segment>{{0, c.switchAt, 0, 0.0}, {c.switchAt, 4096, 1, 0.0}}))
                << c.why;
    }
}

TEST(SlotSwitcher, APickedSlotPlaysAtOnceWhateverTheParameterStillSays)
{
    Song song;
    auto first = song.next(512);
    first.syncBeats = 4.0;
    song.play(first);
    // The block read the parameter before the pick: it still says slot 0.
    auto picked = song.next(512);
    picked.syncBeats = 4.0;
    picked.requestedSlot = 6;
    EXPECT_EQ(song.play(picked), (std::vector<Segment>{{0, 512, 6, 0.0}}));
    // The parameter catching up is no automated change waiting for the next bar.
    auto after = song.next(512);
    after.syncBeats = 4.0;
    after.parameterSlot = 6;
    EXPECT_EQ(song.play(after), (std::vector<Segment>{{0, 512, 6, 0.0}}));
    // A real automated change does wait for it.
    auto automated = song.next(512);
    automated.syncBeats = 4.0;
    automated.parameterSlot = 2;
    EXPECT_EQ(song.play(automated), (std::vector<Segment>{{0, 512, 6, 0.0}}));
}

TEST(SlotSwitcher, RetriggeringNotesAndHitsRestartThePatternAtTheirSample)
{
    Song song;
    song.play(song.next(1000));
    auto block = song.next(1000);
    block.retrigger = true;
    const auto segments = song.play(block, {{65, 300}});
    // Layer 0 plays pattern position 0 at output sample 300: 8 samples of its latency back.
    const double offset = (1000.0 + 300.0 - 8.0) / kBeat;
    EXPECT_EQ(segments, (std::vector<Segment>{{0, 300, 0, 0.0}, {300, 1000, 5, offset}}));

    Song hits;
    hits.play(hits.next(1000));
    auto hitBlock = hits.next(1000);
    hitBlock.midiSelect = false;
    hitBlock.hitsOn = true;
    const int found[] = {120, 700};
    hitBlock.hits = found;
    hitBlock.hitCount = 2;
    EXPECT_EQ(hits.play(hitBlock), (std::vector<Segment>{{0, 120, 0, 0.0},
                                                         {120, 700, 0, (1000.0 + 120.0 - 8.0) / kBeat},
                                                         {700, 1000, 0, (1000.0 + 700.0 - 8.0) / kBeat}}));
}

TEST(SlotSwitcher, TheChainChangesStepAtTheBarLineHeardAtTheOutputAndIgnoresNotes)
{
    const auto chain = parseChain("1x1,0x1,3x1").steps;
    Song song;
    song.play(song.next(4 * kBeat - 100));
    auto block = song.next(1000);
    block.chainOn = true;
    block.chain = &chain;
    block.hostHasBarStart = true;
    block.hostBarStart = 0.0;
    // Bar 2 (a Dry step) begins where the output plays beat 4: 100 + 8 samples on.
    EXPECT_EQ(song.play(block, {{64, 10}}), (std::vector<Segment>{{0, 108, 0, 0.0}, {108, 1000, -1, 0.0}}));
    EXPECT_EQ(song.switcher.chainStepShown(), 1);
}

} // namespace
} // namespace vantrel
