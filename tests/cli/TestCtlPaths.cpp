// The properties the tool's path table reaches, taken as a whole: every setter behind it keeps
// the model's rule that an unchanged value changes nothing on the instrument.
#include "QvGen4Params.h"
#include "QvGen4.h"
#include "QvGen4StartValues.h"
#include "QvRecordingLink.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An open generator whose every setter acts: the external reference on (its frequency and
// multiplier are taken only then) and both outputs in internal modulation (the duplex option
// runs a cycle only then), the start-up cycle's frames forgotten.
struct TLiveGenerator {
    TQvRecordingLink* Link = nullptr;
    std::unique_ptr<TQvGen4> Gen;
    int Cycles = 0;

    TLiveGenerator() {
        auto link = std::make_unique<TQvRecordingLink>();
        Link = link.get();
        Gen = std::make_unique<TQvGen4>(std::move(link), std::make_unique<TQvGen4ManualTicks>());
        QvGen4ApplyStartValues(*Gen);
        Gen->SetTimerFactory(TQvGen4ManualTimer::Factory());
        Gen->SetUseExtRefFreq(true);
        Gen->ChA.SetMode(QGMdC_IntModulation);
        Gen->ChB.SetMode(QGMdC_IntModulation);
        Gen->SetActive(true);
        Gen->SetAutoUpdate(true);
        Gen->AfterUpdate = [this](TQvGen4&) { ++Cycles; };
        Link->ClearWrites();
    }
    ~TLiveGenerator() { Gen->ClearEvents(); }
    TLiveGenerator(const TLiveGenerator&) = delete;
    TLiveGenerator& operator=(const TLiveGenerator&) = delete;
};

} // namespace

// Resending what a property already holds must not reset the instrument: the outputs would drop
// for a moment and every table would be written again.
TEST(CtlPaths, SettingTheCurrentValueWritesNothingAndRunsNoCycle) {
    TLiveGenerator g;
    ASSERT_TRUE(g.Gen->Active());
    for (const TQvGen4Param& row : QvGen4Params()) {
        SCOPED_TRACE(row.Name);
        const TQvGen4Value now = row.Get(*g.Gen);
        row.Set(*g.Gen, now);
        EXPECT_EQ(row.Get(*g.Gen), now);
        EXPECT_TRUE(g.Link->Writes().empty()) << g.Link->Writes().size() << " writes";
        EXPECT_EQ(g.Cycles, 0);
        g.Link->ClearWrites();
        g.Cycles = 0;
    }
    // The generator is live: a changed value does run a cycle.
    g.Gen->ChB.Tuner.SetScale(g.Gen->ChB.Tuner.Scale() + 1);
    EXPECT_EQ(g.Cycles, 1);
    EXPECT_FALSE(g.Link->Writes().empty());
}
