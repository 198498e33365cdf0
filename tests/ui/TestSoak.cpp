// Many update cycles of random set-ups against the virtual instrument, with faults injected at
// random (pulled out, a failed write, a short write, a write that fails after part of it went
// out, a read that times out) and the program's recovery from
// them: after every recovery the instrument holds the model's set-up, and the protocol shows no
// error but the cut-off block a fault can leave. The reconnection timer's ticks are made by hand
// and the generator's clock is a manual one, so the run takes seconds.
//
// QV_SOAK_CYCLES sets the number of cycles (1000 unless set). The full run:
//     QV_SOAK_CYCLES=10000 QT_QPA_PLATFORM=offscreen build/tests/ui/qvgui_soak_tests
#include "DMmain.h"
#include "QvApplication.h"
#include "QvGen4Errors.h"
#include "QvModals.h"
#include "QvSetUpFiles.h"
#include "QvVirtualInstrument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

namespace {

QJsonObject SetUpOf(const std::string& Snapshot) {
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(Snapshot)).object();
    o.remove(QStringLiteral("stream"));
    o.remove(QStringLiteral("errors"));
    return o;
}

// What a fresh instrument holds after one update cycle of Gen's set-up.
QJsonObject SetUpProgrammedBy(const TQvGen4& Gen, const QString& File) {
    Gen.SaveToFile(File.toStdString(), QvSetUpFiles());
    auto instr = std::make_shared<TQvVirtualInstrument>();
    TQvGen4 ref(QvMakeVirtualLink(instr), std::make_unique<TQvGen4ManualTicks>());
    ref.SetTimerFactory(TQvGen4ManualTimer::Factory());
    ref.LoadFromFile(File.toStdString(), QvSetUpFiles());
    ref.SetActive(true);
    return SetUpOf(instr->SnapshotJson());
}

constexpr TQvGen4ModesCommon Modes[] = {QGMdC_off,           QGMdC_gen,           QGMdC_tuning,
                                        QGMdC_IntModulation, QGMdC_ExtModulation, QGMdC_LFM,
                                        QGMdC_DDSMod};

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void RandomSetUpsWithFaultsAndRecovery();
};

void TestSoak::RandomSetUpsWithFaultsAndRecovery() {
    const int cycles = qEnvironmentVariableIsSet("QV_SOAK_CYCLES")
                           ? qEnvironmentVariableIntValue("QV_SOAK_CYCLES")
                           : 1000;
    QTemporaryDir dir;
    TDMmainSetup setup;
    setup.IniPath = dir.filePath(QStringLiteral("QvVantor.ini"));
    setup.DeviceOverride = TQvDevice::Virtual;
    setup.TickFactory = [] { return std::make_unique<TQvGen4ManualTicks>(); };
    setup.TimerFactory = TQvGen4ManualTimer::Factory();
    TDMmain dm(std::move(setup));
    TQvGen4& gen = dm.QvGen;
    TQvVirtualInstrument& instr = *dynamic_cast<TQvVirtualLink&>(*gen.Link()).Instrument();
    int lost = 0;
    QObject::connect(&dm, &TDMmain::InstrumentLost, [&] { ++lost; });
    // Any other error would come as a message box: noted and closed.
    QStringList unexpected;
    TQvModals boxes;
    boxes.OnMessage = [&](const TQvMessage& Message) { unexpected << Message.Text; };

    dm.SetGenActive(true);
    gen.SetAutoUpdate(true); // as the panels leave it
    QVERIFY(gen.Active());
    const QString refFile = dir.filePath(QStringLiteral("ref.qvg"));

    std::mt19937 rng(20261212);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    // Protocol errors the faults explain: a data block whose header went out before its write
    // failed is cut short, and the next session drops what arrived of it.
    std::uint64_t faultErrors = 0;
    int injected = 0;
    int recovered = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int lostBefore = lost;
        if (pick(20) == 0) {
            ++injected;
            const auto nth = static_cast<std::uint32_t>(1 + pick(12));
            const auto part = static_cast<std::uint32_t>(1 + pick(5)); // of a frame or block
            switch (pick(5)) {
            case 0:
                instr.PullOutAfterFrames(static_cast<std::uint32_t>(pick(12)));
                break;
            case 1:
                instr.FailWrite(nth);
                break;
            case 2: // a short write: part of it delivered, reported as done
                instr.FailWrite(nth, FT_OK, part);
                break;
            case 3: // an error after part of it went out
                instr.FailWrite(nth, FT_IO_ERROR, part);
                break;
            default:
                instr.SilenceReads(true);
                break;
            }
        }
        QvGuard([&] {
            TQvGen4UpdateBatch batch(gen);
            for (TQvGen4Channel* ch :
                 {static_cast<TQvGen4Channel*>(&gen.ChA), static_cast<TQvGen4Channel*>(&gen.ChB)}) {
                ch->SetMode(Modes[pick(std::size(Modes))]);
                if (ch->Mode() != QGMdC_LFM) {
                    ch->Set_sinFrequency(std::round(
                        uniform(TQvGen4Channel::FREQUENCY_BOT, TQvGen4Channel::FREQUENCY_TOP)));
                }
                ch->Set_sinAmplitude(uniform(1, TQvGen4Channel::AMPL_TOP));
                ch->SetPhase(std::round(uniform(0, 359)));
            }
        });
        // A tuning channel polls its ADC: one tick of each armed poll.
        for (TQvGen4Channel* ch :
             {static_cast<TQvGen4Channel*>(&gen.ChA), static_cast<TQvGen4Channel*>(&gen.ChB)}) {
            if (auto* poll = dynamic_cast<TQvGen4ManualTimer*>(ch->Tuner.PollTimer())) {
                QvGuard([&] { poll->Fire(); });
            }
        }
        QCoreApplication::processEvents();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral(" | "))));
        QVERIFY2(instr.ProtocolErrorCount() == faultErrors,
                 qPrintable(
                     QStringLiteral("cycle %1: %2")
                         .arg(cycle)
                         .arg(QString::fromStdString(instr.ProtocolErrors().empty()
                                                         ? std::string()
                                                         : instr.ProtocolErrors().back().Reason))));
        if (dm.WaitingForInstrument()) {
            QCOMPARE(lost, lostBefore + 1); // said once
            QVERIFY(!gen.Active());
            // A tick of the reconnection timer while the fault lasts, then the fault ends.
            if (instr.PulledOut()) {
                QVERIFY(!dm.TryReconnect());
            }
            instr.ClearFaults();
            instr.SilenceReads(false);
            instr.PlugIn();
            QVERIFY(dm.TryReconnect());
            ++recovered;
            if (instr.ProtocolErrorCount() > faultErrors) {
                QCOMPARE(instr.ProtocolErrorCount(), faultErrors + 1);
                QCOMPARE(instr.ProtocolErrors().back().Reason,
                         std::string("кадр или блок оборван"));
                faultErrors = instr.ProtocolErrorCount();
            }
            QCOMPARE(SetUpOf(instr.SnapshotJson()), SetUpProgrammedBy(gen, refFile));
        } else {
            QCOMPARE(lost, lostBefore);
            QVERIFY(gen.Active());
            if (cycle % 97 == 0) {
                QCOMPARE(SetUpOf(instr.SnapshotJson()), SetUpProgrammedBy(gen, refFile));
            }
        }
    }
    qInfo("%d cycles, %d faults injected, %d recoveries", cycles, injected, recovered);
    QVERIFY(recovered > 0);
    dm.QvGen.ClearEvents();
}

QTEST_MAIN(TestSoak)
#include "TestSoak.moc"
