#include "QvEmulatedFtdi.h"
#include "QvFtdiLink.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(UsbChip, Probe) {
    TQvEmulatedFtdi chip;
    const int c = chip.AddChip();
    chip.WithInstrument(c, [](TQvVirtualInstrument& I) { (void)I; });
    TQvFtdiLink link;
    ASSERT_EQ(link.Open(), FT_OK) << link.LastErrorText();
    const std::uint8_t f0[6] = {0xF0, 0, 0, 0, 0, 0};
    std::uint32_t w = 0;
    EXPECT_EQ(link.Write(f0, 6, w), FT_OK) << link.LastErrorText();
    const std::uint8_t q = 0xFD;
    EXPECT_EQ(link.Write(&q, 1, w), FT_OK);
    std::uint8_t a[4];
    std::uint32_t r = 0;
    EXPECT_EQ(link.Read(a, 4, r), FT_OK) << link.LastErrorText();
    for (auto& s : chip.Requests(c)) std::printf("%s\n", s.c_str());
    std::printf("received %zu\n", chip.Received(c).size());
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const std::string why = TQvEmulatedFtdi::Unavailable(); !why.empty()) {
        std::printf("skipped: %s\n", why.c_str());
        return 77;
    }
    return RUN_ALL_TESTS();
}
