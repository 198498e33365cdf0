// The program as the entry point builds it, for the tests of the channel panels' mode pages: the
// data module and the main window on the virtual instrument and a temporary INI file, with a
// clock that never waits. A message box (an error the program shows) is closed and remembered,
// so that a fault fails the test instead of hanging it. Writes pass a tap that counts the update
// cycles (each begins with the reset frame).
#pragma once

#include "QvApplication.h"
#include "QvGen4Timer.h"
#include "QvHexLine.h"
#include "QvVirtualInstrument.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQvCycleTap final : public TQvGen4Link {
public:
    explicit TQvCycleTap(std::shared_ptr<TQvVirtualInstrument> Instrument)
        : FInner(QvMakeVirtualLink(std::move(Instrument))) {}
    FT_STATUS Open() override { return FInner->Open(); }
    FT_STATUS Close() override { return FInner->Close(); }
    FT_STATUS Write(const std::uint8_t* Data, std::uint32_t Count,
                    std::uint32_t& Written) override {
        if (Count == 6 && Data[0] == 0xF0) {
            ++Cycles;
        }
        Frames.push_back(QvHexLine(Data, Count));
        if (OnWrite) {
            OnWrite();
        }
        return FInner->Write(Data, Count, Written);
    }
    FT_STATUS Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) override {
        return FInner->Read(Data, Count, Received);
    }
    std::string LastErrorText() const override { return FInner->LastErrorText(); }
    int Cycles = 0;
    std::vector<std::string> Frames; // every write, as a hexadecimal line
    std::function<void()> OnWrite;   // runs at every write, inside the cycle

private:
    std::unique_ptr<TQvGen4Link> FInner;
};

// Closes every message box that opens and remembers its text, so that an error the program shows
// fails a test instead of hanging it. A question is answered with Answer when the box has it.
struct TQvBoxCloser {
    QStringList Boxes;
    QTimer BoxCloser;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;

    TQvBoxCloser() {
        BoxCloser.setInterval(5);
        QObject::connect(&BoxCloser, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    Boxes << box->text();
                    if (QAbstractButton* b = box->button(Answer)) {
                        b->click();
                    } else {
                        box->done(QMessageBox::Ok);
                    }
                }
            }
        });
        BoxCloser.start();
    }
};

struct TQvPagesProgram : TQvBoxCloser {
    QTemporaryDir Dir;
    std::shared_ptr<TQvVirtualInstrument> Instr = std::make_shared<TQvVirtualInstrument>();
    TQvCycleTap* Tap = nullptr;
    std::unique_ptr<TDMmain> DM;
    std::unique_ptr<TfrmMain> Main;
    std::vector<QUrl> OpenedUrls;

    TQvPagesProgram() {
        TDMmainSetup setup;
        setup.IniPath = Dir.filePath(QStringLiteral("QvVantor.ini"));
        setup.DeviceOverride = TQvDevice::Virtual;
        setup.HelpDir = Dir.filePath(QStringLiteral("help"));
        setup.TickFactory = [] { return std::make_unique<TQvGen4ManualTicks>(); };
        setup.TimerFactory = TQvGen4ManualTimer::Factory();
        setup.OpenUrl = [this](const QUrl& Url) {
            OpenedUrls.push_back(Url);
            return true;
        };
        setup.LinkFactory = [this](TQvDevice) -> std::unique_ptr<TQvGen4Link> {
            auto tap = std::make_unique<TQvCycleTap>(Instr);
            Tap = tap.get();
            return tap;
        };
        DM = std::make_unique<TDMmain>(std::move(setup));
        Main = std::make_unique<TfrmMain>(*DM);
        Main->show();
        QApplication::setActiveWindow(Main.get());
        if (!QTest::qWaitForWindowActive(Main.get())) {
            qFatal("the main window does not become active");
        }
        // The start-up connection follows the window's first paint.
        if (!QTest::qWaitFor([this] { return Main->Started(); })) {
            qFatal("the main window does not finish starting");
        }
    }
    ~TQvPagesProgram() {
        Main.reset();
        DM.reset();
    }

    TQvGen4& Gen() { return DM->QvGen; }
    TframeCh& A() { return *Main->frameChA; }
    TframeCh& B() { return *Main->frameChB; }
    QString Status() const { return Main->statusBar()->currentMessage(); }

    TQvVirtualInstrument& Instrument() const { return *Instr; }
    const TQvOutputState& Out(TQvGen4ChNames Ch) const { return Instr->Output(Ch); }
    QJsonObject Snapshot() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(Instr->SnapshotJson())).object();
    }
    QJsonObject Output(const char* Letter) const {
        return Snapshot()[QStringLiteral("outputs")][QString::fromLatin1(Letter)].toObject();
    }

    template <class T> static T* Find(QObject* Parent, const char* Name) {
        auto* w = Parent->findChild<T*>(QString::fromLatin1(Name));
        if (!w) {
            qFatal("no %s", Name);
        }
        return w;
    }
};

// The system's number format for the life of the scope.
class TQvLocaleScope {
public:
    explicit TQvLocaleScope(const QLocale& L) : FOld(QLocale()) { QLocale::setDefault(L); }
    ~TQvLocaleScope() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};
