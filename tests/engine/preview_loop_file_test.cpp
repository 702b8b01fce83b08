// The preview drum loop shipped with the editor: two bars at 120 BPM, stereo.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

TEST(PreviewLoopFile, IsTwoBarsOfStereoAt120Bpm)
{
    std::ifstream file(VANTREL_SOURCE_DIR "/web/fonts/groove.flac", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    EXPECT_LT(bytes.size(), 400u * 1024u);
    ASSERT_GT(bytes.size(), 42u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "fLaC");
    ASSERT_EQ(bytes[4] & 0x7f, 0); // the first metadata block is the stream info

    // Stream info from byte 18 on: 20 bits rate, 3 bits channels - 1, 5 bits depth - 1, 36 bits length.
    const unsigned char* info = bytes.data() + 18;
    const std::uint32_t rate = (info[0] << 12) | (info[1] << 4) | (info[2] >> 4);
    const int channels = ((info[2] >> 1) & 0x7) + 1;
    const int depth = (((info[2] & 0x1) << 4) | (info[3] >> 4)) + 1;
    const std::uint64_t samples = (static_cast<std::uint64_t>(info[3] & 0xf) << 32) |
                                  (static_cast<std::uint64_t>(info[4]) << 24) | (info[5] << 16) |
                                  (info[6] << 8) | info[7];
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(depth, 16);
    ASSERT_GT(rate, 0u);
    // Eight beats at 120 BPM: four seconds.
    EXPECT_EQ(samples, static_cast<std::uint64_t>(rate) * 4);
}

} // namespace
