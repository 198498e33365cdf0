// Every property of the property table, taken as a whole: every setter behind it keeps
// the model's rule that an unchanged value changes nothing on the instrument.
#include "QvGen4.h"
#include "QvGen4Params.h"
#include "QvGen4StartValues.h"
#include "QvRecordingLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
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

// The start-up set-up is the table's: every property with a start-up value holds it.
TEST(CtlPaths, StartUpSetUpHoldsEveryStartUpValue) {
    TQvGen4 gen;
    QvGen4ApplyStartValues(gen);
    EXPECT_FALSE(gen.AutoUpdate());
    for (const TQvGen4Param& row : QvGen4Params()) {
        if (row.Default) {
            EXPECT_EQ(row.Get(gen), QvGen4DefaultValue(row)) << row.Name;
        }
    }
}

// The table's limits are the setters' own: an end that is included is taken, a value just
// beyond an end (or the excluded end itself) is refused. The SCPI ranges and the window's
// notices say what the table says, so they cannot promise what the model refuses.
TEST(CtlPaths, LimitsAreTheSettersOwn) {
    for (const TQvGen4Param& row : QvGen4Params()) {
        for (const bool top : {false, true}) {
            const auto end = top ? row.Max : row.Min;
            if (!end) {
                continue;
            }
            const bool excluded = top ? row.MaxExcluded : row.MinExcluded;
            const double step =
                row.Type.Kind == TQvGen4Kind::Double ? std::max(1e-3, std::abs(*end) * 1e-6) : 1;
            const double beyond = top ? *end + step : *end - step;
            SCOPED_TRACE(row.Name + (top ? " top " : " bottom ") + std::to_string(*end));
            auto value = [&](double V) {
                return row.Type.Kind == TQvGen4Kind::Double
                           ? TQvGen4Value(V)
                           : TQvGen4Value(static_cast<std::int64_t>(V));
            };
            // A refused value may be reported by an exception or just not taken.
            // From the start-up set-up, with the external reference on (its frequency and
            // multiplier are taken only then).
            auto taken = [&](double V) {
                TQvGen4 gen;
                QvGen4ApplyStartValues(gen);
                gen.SetUseExtRefFreq(true);
                try {
                    row.Set(gen, value(V));
                } catch (const std::exception&) {
                    return false;
                }
                return row.Get(gen) == value(V);
            };
            EXPECT_EQ(taken(*end), !excluded) << "the end";
            EXPECT_FALSE(taken(beyond)) << "beyond the end";
        }
    }
}
