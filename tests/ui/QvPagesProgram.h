// The program as the entry point builds it, for the tests of the channel panels' mode pages: the
// data module and the main window on the virtual instrument and a temporary INI file, with a
// clock that never waits. A message box (an error the program shows) is closed and remembered,
// so that a fault fails the test instead of hanging it. Wire sees every write and counts the
// update cycles.
#pragma once

#include "QvApplication.h"
#include "QvGen4Timer.h"
#include "QvModals.h"
#include "QvVirtualInstrument.h"
#include "QvWire.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// The texts of the message boxes the program showed, each closed with Answer, so that an error
// fails a test instead of hanging it.
struct TQvBoxCloser {
    TQvModals Modal;
    QStringList Boxes;
    QMessageBox::StandardButton& Answer = Modal.Answer;

    TQvBoxCloser() {
        Modal.OnMessage = [this](const TQvMessage& Message) { Boxes << Message.Text; };
    }
};

struct TQvPagesProgram : TQvBoxCloser {
    QTemporaryDir Dir;
    std::shared_ptr<TQvVirtualInstrument> Instr = std::make_shared<TQvVirtualInstrument>();
    TQvWire Wire;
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
        setup.LinkFactory = [this](TQvDevice) { return Wire.Watch(QvMakeVirtualLink(Instr)); };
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
