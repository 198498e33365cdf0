// The byte stream as the instrument reads it: the same session however the writes split it, and
// bad bytes that are refused without touching the state.
#include "InstrumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

TBytes Zeros(std::size_t N, std::uint8_t Fill = 0) {
    return TBytes(N, Fill);
}

// A session touching every kind of item: frames of both outputs, the one-byte query, tables for
// the microcontroller memory of both outputs and a block for the synthesizer memory.
std::vector<TBytes> Session() {
    return {
        Frame(0xF0),
        Frame(0xE5, 20),
        Frame(0xF1),
        Frame32(0x04, 0x00A3D709),
        Frame16(0x02, 16383),
        Frame16(0x05, 4096),
        Frame(0x20, 0x00, 0x08),
        {0x00, 0xA3, 0xD7, 0x09, 0x00, 0xA4, 0x00, 0x00},
        Frame(0x87, 0xFD, 0xFD, 0x08, 0x03),
        Frame(0xF9),
        Frame(0x21, 0x10, 0x00, 0x10, 0x04),
        {0x12, 0x34, 0x23, 0x45},
        Frame(0x89, 0xFE, 0x00, 0x08, 0x01),
        Frame(0x2A, 0x11, 0x22, 0x33, 0x44),
        Frame(0xE1, 10),
        {0xFD},
        Frame(0x10, 0x86, 0x80, 0x02, 0x42),
        Frame(0x17, 50, 0, 1, 0, 0),
        Frame(0x50, 0, 0),
        Frame(0x31, 0, 8),
        {0x40, 0, 0, 0, 0x40, 0, 0, 0},
        Frame(0x80),
    };
}

std::string FedWhole(std::size_t Chunk) {
    TQvVirtualInstrument I;
    TBytes all;
    for (const auto& part : Session()) {
        all.insert(all.end(), part.begin(), part.end());
    }
    Feed(I, all, Chunk);
    EXPECT_EQ(I.ProtocolErrorCount(), 0u) << "chunk " << Chunk;
    return I.SnapshotJson();
}

// The state part of the snapshot (the stream counters and errors differ on purpose).
std::string Outputs(const TQvVirtualInstrument& I) {
    const std::string j = I.SnapshotJson();
    return j.substr(j.find("\"sweep_timing\""));
}

} // namespace

TEST(Parser, SameStateHoweverTheWritesSplitTheSession) {
    TQvVirtualInstrument byFrame;
    for (const auto& part : Session()) {
        Feed(byFrame, part);
    }
    const std::string reference = byFrame.SnapshotJson();
    EXPECT_EQ(byFrame.FrameCount(), 19u);
    EXPECT_EQ(byFrame.BlockCount(), 3u);
    EXPECT_EQ(byFrame.ProtocolErrorCount(), 0u);
    for (const std::size_t chunk : {0u, 1u, 2u, 5u, 7u, 13u}) {
        EXPECT_EQ(FedWhole(chunk), reference) << "chunk " << chunk;
    }
    // The session did what its frames say.
    const auto& a = byFrame.Output(QGCN_A);
    const auto& b = byFrame.Output(QGCN_B);
    EXPECT_EQ(byFrame.State().Multiplier, 20);
    EXPECT_EQ(a.FreqWord, 0x00A3D709u);
    EXPECT_EQ(a.IntMod.TableBytes, 8);
    EXPECT_TRUE(a.IntMod.Running);
    EXPECT_EQ(b.IntMod.TableStart, 4096);
    EXPECT_EQ(b.IntMod.Parameter, QGAFPms_ampl);
    EXPECT_EQ(b.Memory.Word(0), 0x40000000u);
    EXPECT_EQ(b.Memory.Profiles[0].StepTime, 50);
}

TEST(Parser, BadBytesAreRefusedWithoutTouchingTheStateAndTheNextFrameIsTaken) {
    struct TCase {
        const char* Name;
        TBytes Bad;
        const char* Reason;
    };
    const TCase cases[] = {
        {"unknown code", Frame(0x33, 1, 2, 3, 4, 5), "неизвестный код 0x33"},
        {"A table beyond memory", Join({Frame(0x20, 0x20, 0x01), Zeros(8193, 0x55)}),
         "не помещается в ОЗУ МК"},
        {"B table ends beyond memory", Join({Frame(0x21, 0x1F, 0x40, 0x20, 0x08), Zeros(200)}),
         "не помещается в ОЗУ МК"},
        {"B table ends before it starts", Frame(0x21, 0x00, 0x10, 0x00, 0x05),
         "конец блока раньше начала"},
        {"memory block beyond memory", Join({Frame(0x30, 0x10, 0x04), Zeros(4100, 0x77)}),
         "не помещается в ОЗУ ЦВС"},
        {"unknown modulated parameter", Frame(0x87, 0xFD, 0xFD, 0x08, 0x07),
         "неизвестный параметр"},
        {"segment number beyond 3", Frame(0x40, 2, 0), "номер сегмента"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TQvVirtualInstrument I;
        for (const auto& part : Session()) {
            Feed(I, part);
        }
        const std::string before = Outputs(I);
        const auto mcu = I.State().McuMemory;
        Feed(I, c.Bad);
        EXPECT_EQ(Outputs(I), before);
        EXPECT_EQ(I.State().McuMemory, mcu);
        ASSERT_EQ(I.ProtocolErrorCount(), 1u);
        EXPECT_THAT(I.ProtocolErrors().back().Reason, HasSubstr(c.Reason));
        EXPECT_EQ(I.ProtocolErrors().back().Size, c.Bad.size());
        EXPECT_TRUE(I.Monitor().back().Error);

        Feed(I, Frame32(0x14, 0x01020304));
        EXPECT_EQ(I.Output(QGCN_B).FreqWord, 0x01020304u);
        EXPECT_EQ(I.ProtocolErrorCount(), 1u);
    }
}

TEST(Parser, ANewSessionStartsOnAFrameBoundary) {
    TQvVirtualInstrument I;
    Feed(I, {0x04, 0x00, 0x01}); // the host gave up in the middle of a frame
    I.Close();
    I.Open();
    EXPECT_EQ(I.ProtocolErrorCount(), 1u);
    Feed(I, Frame32(0x04, 0x00A3D709));
    EXPECT_EQ(I.Output(QGCN_A).FreqWord, 0x00A3D709u);
}

// Both sides of every limit the parser and the memories set: a block that ends on the memory's
// last byte is taken whole, one byte more is refused; either way the parser stays on the frame
// boundary. The memories are 8192 bytes of the microcontroller (A's table from address 0, B's
// from its start address) and 1024 words of the synthesizer per output (from the selected
// segment's start word, 0 to 63).
TEST(Parser, EveryLimitTakesItsLastByteAndRefusesTheNext) {
    enum TWhere { Mcu, DdsA, DdsB };
    struct TCase {
        const char* Name;
        TBytes Header;
        std::size_t Length; // bytes of the block after the header
        bool Taken;
        TWhere Where;
        std::size_t Start;  // where the block lands: the memory's byte address
        TBytes Prefix = {}; // set-up the case needs, taken without an error
    };
    // Segment 0 of B from word 63, the highest start, to word 1023.
    const TBytes from63 = Frame(0x17, 50, 0, 0xFF, 0xFF);
    const TCase cases[] = {
        {"A fills the memory", Frame(0x20, 0x20, 0x00), 8192, true, Mcu, 0},
        {"A one byte over", Frame(0x20, 0x20, 0x01), 8193, false, Mcu, 0},
        {"A empty", Frame(0x20, 0x00, 0x00), 0, true, Mcu, 0},
        {"B fills the memory", Frame(0x21, 0x00, 0x00, 0x20, 0x00), 8192, true, Mcu, 0},
        {"B ends on the last byte", Frame(0x21, 0x10, 0x00, 0x20, 0x00), 4096, true, Mcu, 4096},
        {"B ends one byte over", Frame(0x21, 0x10, 0x00, 0x20, 0x01), 4097, false, Mcu, 4096},
        {"B is the last byte", Frame(0x21, 0x1F, 0xFF, 0x20, 0x00), 1, true, Mcu, 8191},
        {"B starts beyond", Frame(0x21, 0x20, 0x00, 0x20, 0x01), 1, false, Mcu, 8192},
        {"B ends where it starts", Frame(0x21, 0x10, 0x00, 0x10, 0x00), 0, true, Mcu, 4096},
        {"A's words fill the memory", Frame(0x30, 0x10, 0x00), 4096, true, DdsA, 0},
        {"A's words one byte over", Frame(0x30, 0x10, 0x01), 4097, false, DdsA, 0},
        {"B's words from 63 to the end", Frame(0x31, 0x0F, 0x04), 3844, true, DdsB, 252, from63},
        {"B's words from 63 one over", Frame(0x31, 0x0F, 0x05), 3845, false, DdsB, 252, from63},
    };
    constexpr std::uint8_t fill = 0x5A;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TQvVirtualInstrument I;
        for (const auto& part : Session()) {
            Feed(I, part);
        }
        Feed(I, c.Prefix);
        ASSERT_EQ(I.ProtocolErrorCount(), 0u);
        const auto memory = [&]() -> const std::uint8_t* {
            return c.Where == Mcu    ? I.State().McuMemory.data()
                   : c.Where == DdsA ? I.Output(QGCN_A).Memory.Bytes.data()
                                     : I.Output(QGCN_B).Memory.Bytes.data();
        };
        const std::size_t size =
            c.Where == Mcu ? TQvInstrumentState::MCU_MEMORY : TQvMemoryState::WORDS * 4;
        const std::vector<std::uint8_t> before(memory(), memory() + size);
        const std::string outputs = Outputs(I);

        Feed(I, Join({c.Header, Zeros(c.Length, fill)}));
        if (c.Taken) {
            EXPECT_EQ(I.ProtocolErrorCount(), 0u);
            std::vector<std::uint8_t> expected = before;
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(c.Start), c.Length, fill);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory()));
            if (c.Where == Mcu) {
                const auto& m = I.Output(c.Header[0] == 0x20 ? QGCN_A : QGCN_B).IntMod;
                EXPECT_EQ(m.TableStart, c.Start);
                EXPECT_EQ(m.TableBytes, c.Length);
            }
        } else {
            ASSERT_EQ(I.ProtocolErrorCount(), 1u);
            EXPECT_THAT(I.ProtocolErrors().back().Reason, HasSubstr("не помещается"));
            EXPECT_EQ(I.ProtocolErrors().back().Size, c.Header.size() + c.Length);
            EXPECT_TRUE(std::equal(before.begin(), before.end(), memory()));
            EXPECT_EQ(Outputs(I), outputs);
        }
        // The next byte starts a frame.
        const auto errors = I.ProtocolErrorCount();
        Feed(I, Frame32(0x14, 0x01020304));
        EXPECT_EQ(I.Output(QGCN_B).FreqWord, 0x01020304u);
        EXPECT_EQ(I.ProtocolErrorCount(), errors);
    }
}
