#include "QvCtlRun.h"

#include "QvCtlDevice.h"
#include "QvCtlTexts.h"
#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4ShownText.h"
#include "QvGen4StartValues.h"
#include "QvHexLine.h"
#include "QvRecordingLink.h"
#include "QvSetUpFiles.h"
#include "QvVirtualInstrument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string_view>
#include <thread>

namespace {

std::string_view ChannelName(const TQvGen4Channel& Ch) {
    return Ch.ChannelType() == QGCN_A ? "ChA" : "ChB";
}

} // namespace

std::string QvCtlAdcText(const TQvGen4Channel& Ch) {
    const TQvGen4Tuner::TShownReading reading = Ch.Tuner.ShownReading();
    // The channel panel's general format: up to 15 significant digits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", reading.Value);
    return std::string(buf) + ' ' + QvGen4ShownText(reading.Unit);
}

namespace {

class TSession {
public:
    TSession(const TQvCtlRequest& Req, std::ostream& Out, std::ostream& Err)
        : FReq(Req), FOut(Out), FErr(Err) {}

    int Run() {
        switch (FReq.Command) {
        case TQvCtlCommand::Frames:
            return Frames();
        case TQvCtlCommand::Show:
            return Show();
        case TQvCtlCommand::Save:
            return Save();
        case TQvCtlCommand::Apply:
        case TQvCtlCommand::Adc:
            return Program();
        case TQvCtlCommand::Devices:
            return Devices();
        case TQvCtlCommand::Serve: // runs an event loop: main hands it to QvCtlServe
            break;
        }
        return QvCtlExitFailure;
    }

private:
    // Start state, --load and the first stage's assignments. False when the file failed (reported
    // already).
    bool Prepare(TQvGen4& Gen) {
        QvGen4ApplyStartValues(Gen);
        // A tuning channel needs a polling timer once the link is open. Nothing here runs an
        // event loop, so the timers never fire by themselves; adc polls on its own schedule.
        Gen.SetTimerFactory(TQvGen4ManualTimer::Factory());
        Gen.OnOverModulation = [this](TQvGen4Channel& Ch, double Limit) {
            // Answered "no": the level stays as assigned.
            Report(StageTag() +
                   QvCtlText(QvCtlTexts::OverModulation,
                             {std::string(ChannelName(Ch)), QvGen4FormatDouble(Ch.Amplitude()),
                              QvGen4FormatDouble(Limit)}));
        };
        if (FReq.LoadFile && !Load(Gen, *FReq.LoadFile)) {
            return false;
        }
        Assign(Gen, 0);
        return true;
    }

    void Assign(TQvGen4& Gen, std::size_t Stage) {
        FStage = Stage;
        for (const auto& a : FReq.Stages[Stage]) {
            a.Path->Set(Gen, a.Value);
            const TQvGen4Value now = a.Path->Get(Gen);
            if (now != a.Value) {
                FRefused = true;
                Report(StageTag() +
                       QvCtlText(QvCtlTexts::Refused, {std::string(a.Path->Name), a.Text,
                                                       QvGen4FormatValue(a.Path->Type, now)}));
            }
        }
    }

    // Runs one update cycle per stage on the open link; the first stage is assigned already.
    // AfterCycle runs after each cycle, also after one that failed. False when a cycle failed
    // (reported already): the stages after it do not run, unless faults are being rehearsed,
    // where the later stages show how the instrument recovers.
    bool Cycles(TQvGen4& Gen, const std::function<void()>& AfterCycle) {
        bool failed = false;
        for (std::size_t i = 0; i < FReq.Stages.size(); ++i) {
            if (i > 0) {
                if (FReq.Command == TQvCtlCommand::Frames || FReq.Trace) {
                    FOut << "--\n";
                    FOut.flush();
                }
                Gen.SetAutoUpdate(false);
                Assign(Gen, i);
            }
            try {
                Gen.SetAutoUpdate(true);
            } catch (const EQvGen4Error& e) {
                AfterCycle();
                Fail(e, Gen);
                if (FReq.Faults.empty()) {
                    return false;
                }
                failed = true;
                continue;
            }
            AfterCycle();
        }
        return !failed;
    }

    // "stage 2: " before a message about a stage, when there is more than one.
    TQvText StageTag() const {
        return FReq.Stages.size() > 1 ? QvCtlText(QvCtlTexts::Stage, {std::to_string(FStage + 1)})
                                      : TQvText();
    }

    // One line on stderr, in the language chosen.
    void Report(const TQvText& Message) const { FErr << "qvgen4ctl: " << Message.Shown() << '\n'; }

    bool Load(TQvGen4& Gen, const std::string& File) {
        // AutoUpdate is off here, so loading applies the values and runs no cycle.
        try {
            if (!Gen.LoadFromFile(File, QvSetUpFiles())) {
                Report(QvCtlText(QvCtlTexts::NotASettingsFile, {File}));
                return false;
            }
        } catch (const EQvGen4Error& e) {
            FErr << "qvgen4ctl: " << File << ": " << QvGen4ShownText(e.what()) << '\n';
            return false;
        }
        return true;
    }

    int Done() const { return FRefused ? QvCtlExitRefused : QvCtlExitOk; }

    int Devices() {
        TQvText error;
        const auto chips = QvListUsbChips(FReq.Usb.Vendor, FReq.Usb.Product, error);
        if (!error.Empty()) {
            Report(QvCtlText(QvCtlTexts::CannotListUsb, {error}));
            return QvCtlExitFailure;
        }
        for (const TQvUsbChip& chip : chips) {
            if (FReq.Usb.Matches(chip)) {
                FOut << chip.Line() << '\n';
            }
        }
        return QvCtlExitOk;
    }

    int Fail(const std::exception& E, const TQvGen4& Gen) {
        Report(StageTag() + QvGen4FailureText(E, Gen));
        return QvCtlExitFailure;
    }

    int Frames() {
        auto link = std::make_unique<TQvRecordingLink>();
        TQvRecordingLink* rec = link.get();
        TQvGen4 gen(std::move(link), std::make_unique<TQvGen4ManualTicks>());
        if (!Prepare(gen)) {
            return QvCtlExitFailure;
        }
        gen.SetActive(true); // AutoUpdate is off: this only opens the link
        rec->ClearWrites();
        const bool done = Cycles(gen, [&] {
            for (const auto& w : rec->Writes()) {
                FOut << QvHexLine(w.data(), w.size()) << '\n';
            }
            rec->ClearWrites();
        });
        return done ? Done() : QvCtlExitFailure;
    }

    int Show() {
        TQvGen4 gen;
        if (!Prepare(gen)) {
            return QvCtlExitFailure;
        }
        // No link, so no cycle runs: the stages are only assigned in turn.
        for (std::size_t i = 1; i < FReq.Stages.size(); ++i) {
            Assign(gen, i);
        }
        for (const auto& row : QvGen4Params()) {
            FOut << row.Name << '=' << QvGen4FormatValue(row.Type, row.Get(gen)) << '\n';
        }
        return Done();
    }

    int Save() {
        TQvGen4 gen;
        if (!Prepare(gen)) {
            return QvCtlExitFailure;
        }
        try {
            gen.SaveToFile(FReq.SaveFile, QvSetUpFiles());
        } catch (const EQvGen4Error& e) {
            FErr << "qvgen4ctl: " << FReq.SaveFile << ": " << QvGen4ShownText(e.what()) << '\n';
            return QvCtlExitFailure;
        }
        return Done();
    }

    // apply and adc: one update cycle at the real pace, then the instrument is left running.
    int Program() {
        TQvCtlDevice device = QvCtlMakeDevice(FReq, FOut);
        FVirtual = device.Virtual;
        TQvGen4 gen(std::move(device.Link), PaceClock());
        if (!Prepare(gen)) {
            return QvCtlExitFailure;
        }
        TQvGen4Channel* tuning = nullptr;
        if (FReq.Command == TQvCtlCommand::Adc) {
            tuning = TuningChannel(gen);
            if (!tuning) {
                Report(QvCtlText(QvCtlTexts::AdcNeedsTuning, {std::string("QGMdC_tuning")}));
                return QvCtlExitUsage;
            }
        }
        if (!QvCtlOpenDevice(gen, FErr)) {
            return QvCtlExitFailure;
        }
        // On a failed cycle the generator's destructor deactivates as usual: a reset frame puts a
        // half-programmed instrument back into a known state before the link closes.
        // Rehearsing faults, the run goes on to the snapshot, which shows how the instrument
        // was left.
        const bool cyclesDone = Cycles(gen, [] {});
        if (!cyclesDone && FReq.Faults.empty()) {
            return QvCtlExitFailure;
        }
        if (cyclesDone && tuning) {
            try {
                Poll(*tuning);
            } catch (const EQvGen4Error& e) {
                return Fail(e, gen);
            }
        }
        // Leave the instrument running: close only the port. The generator then counts as
        // inactive, so its destructor sends no reset frame; deactivation itself, which does reset,
        // stays as it is for every other host.
        if (!gen.CloseFTPort()) {
            Report(QvCtlText(QvCtlTexts::CannotClose, {std::to_string(gen.Status())}));
            return QvCtlExitFailure;
        }
        if (FVirtual && FReq.Command == TQvCtlCommand::Apply) {
            FOut << FVirtual->SnapshotJson() << '\n';
        }
        if (!cyclesDone || ReportProtocolErrors()) {
            return QvCtlExitFailure;
        }
        return Done();
    }

    // The virtual instrument refused bytes: whatever the cycles said, it does not do what was
    // asked, so the run has failed. Reports each error (the first few); true when there was one.
    bool ReportProtocolErrors() const {
        if (!FVirtual || FVirtual->ProtocolErrorCount() == 0) {
            return false;
        }
        constexpr std::size_t shown = 10;
        std::size_t n = 0;
        for (const TQvProtocolError& e : FVirtual->ProtocolErrors()) {
            if (n++ == shown) {
                break;
            }
            Report(QvCtlText(QvCtlTexts::ProtocolError, {std::to_string(e.Offset), e.Why}));
        }
        if (FVirtual->ProtocolErrorCount() > shown) {
            Report(QvCtlText(QvCtlTexts::ProtocolErrorCount,
                             {std::to_string(FVirtual->ProtocolErrorCount())}));
        }
        return true;
    }

    // The wall clock: the instrument needs its pauses. The virtual instrument does not need them,
    // yet it keeps the real pace unless whoever runs the tool owns its time and says so
    // (QVGEN4CTL_VIRTUAL_CLOCK=manual, which the tests set): then nothing sleeps.
    bool ManualClock() const {
        const char* clock = std::getenv("QVGEN4CTL_VIRTUAL_CLOCK");
        return FVirtual && clock && std::string_view(clock) == "manual";
    }
    std::unique_ptr<TQvGen4TickSource> PaceClock() const {
        if (ManualClock()) {
            return std::make_unique<TQvGen4ManualTicks>();
        }
        return std::make_unique<TQvGen4SystemTicks>();
    }

    // The channel the update cycle puts into tuning: channel A looked at first.
    static TQvGen4Channel* TuningChannel(TQvGen4& Gen) {
        if (Gen.ChA.Mode() == QGMdC_tuning) {
            return &Gen.ChA;
        }
        if (Gen.ChB.Mode() == QGMdC_tuning) {
            return &Gen.ChB;
        }
        return nullptr;
    }

    // Reads the ADC as the tuning timer would, one period apart, first after one period.
    void Poll(TQvGen4Channel& Ch) {
        const auto interval = std::chrono::milliseconds(std::max(0, Ch.Tuner.ADCTimerInterval()));
        for (int i = 0; i < FReq.Count; ++i) {
            if (!ManualClock()) {
                std::this_thread::sleep_for(interval);
            }
            if (FVirtual) {
                // The virtual instrument samples its ADC input at its own time.
                FVirtual->SetTime(FVirtual->Time() +
                                  std::chrono::duration<double>(interval).count());
            }
            Ch.Tuner.GetADCValue();
            FOut << QvCtlAdcText(Ch) << '\n';
            FOut.flush();
        }
    }

    const TQvCtlRequest& FReq;
    std::ostream& FOut;
    std::ostream& FErr;
    bool FRefused = false;
    std::size_t FStage = 0;                         // the stage being assigned or run
    std::shared_ptr<TQvVirtualInstrument> FVirtual; // --device virtual
};

} // namespace

int QvCtlRun(const TQvCtlRequest& Req, std::ostream& Out, std::ostream& Err) {
    return TSession(Req, Out, Err).Run();
}
