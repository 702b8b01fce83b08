#include "engine/CaptureBuffer.h"

#include <gtest/gtest.h>

namespace vantrel
{
namespace
{

// Everything a voice can ask of the ring, at positions around the newest sample and
// far behind it, in every read mode.
std::vector<float> everyRead(const CaptureBuffer& ring)
{
    std::vector<float> values;
    const std::int64_t now = ring.now();
    for (std::int64_t back = -4; back < ring.capacity() + 40; back += back < 64 ? 1 : 4099)
        for (int ch = 0; ch < 2; ++ch)
        {
            values.push_back(ring.stored(ch, now - back));
            values.push_back(ring.mono(now - back));
        }
    for (double x = -20.0; x < static_cast<double>(now) + 2.0; x += 0.37)
        for (auto mode : {Resample::clean, Resample::vintage, Resample::warm})
        {
            float out[2];
            ring.read(x, mode, out);
            values.insert(values.end(), {out[0], out[1]});
        }
    float eight[8];
    for (int ch = 0; ch < 2; ++ch)
    {
        ring.newestEight(ch, eight);
        values.insert(values.end(), eight, eight + 8);
    }
    return values;
}

TEST(CaptureBuffer, AClearedRingReadsExactlyLikeAFreshOne)
{
    // Clearing only forgets how much was written, so that a reset costs nothing under
    // the host's lock; every read must still treat the old audio as never written.
    CaptureBuffer fresh;
    fresh.prepare(8000.0, 64);
    CaptureBuffer reused;
    reused.prepare(8000.0, 64);
    for (std::int64_t i = 0; i < 3 * reused.capacity() + 11; ++i)
        reused.write(0.75f, -0.5f);
    reused.clear();
    EXPECT_EQ(reused.written(), 0);

    for (int written : {0, 3, 9, 40})
    {
        while (fresh.written() < written)
        {
            const auto v = 0.01f * static_cast<float>(fresh.written());
            fresh.write(v, -v);
            reused.write(v, -v);
        }
        EXPECT_EQ(everyRead(reused), everyRead(fresh)) << written << " samples written since";
    }
}

} // namespace
} // namespace vantrel
