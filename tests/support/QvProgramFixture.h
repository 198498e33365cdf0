// The program's objects as the entry point creates them (the data module and the main window),
// on a temporary INI file and a clock that never waits. Message boxes and dialogs are met by
// Modal; on a device the test chooses, Wire sees every write.
#pragma once

#include "DMmain.h"
#include "QvDevice.h"
#include "QvGen4Timer.h"
#include "QvModals.h"
#include "QvVirtualInstrument.h"
#include "QvWire.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

struct TQvProgram {
    struct TConfig {
        // The device of this run, watched by Wire; none: the INI file's, opened as the
        // program opens it (with its choice of USB chip) and not watched.
        std::optional<TQvDevice> Device = TQvDevice::Virtual;
        QByteArray Ini; // written before start; empty: no INI file
    };

    QTemporaryDir Dir;
    TQvModals Modal;
    TQvWire Wire;
    std::vector<QUrl> OpenedUrls;
    std::unique_ptr<TDMmain> DM;
    std::unique_ptr<TfrmMain> Main;

    TQvProgram() : TQvProgram(TConfig{}) {}
    explicit TQvProgram(const TConfig& Config) {
        if (!Config.Ini.isEmpty()) {
            QFile f(IniPath());
            if (!f.open(QIODevice::WriteOnly) || f.write(Config.Ini) != Config.Ini.size()) {
                qFatal("cannot write the INI file");
            }
        }
        TDMmainSetup setup;
        setup.IniPath = IniPath();
        setup.DeviceOverride = Config.Device;
        setup.HelpDir = Dir.filePath(QStringLiteral("help"));
        setup.TickFactory = [] { return std::make_unique<TQvGen4ManualTicks>(); };
        setup.TimerFactory = TQvGen4ManualTimer::Factory();
        if (Config.Device) {
            setup.LinkFactory = [this](TQvDevice Device) {
                return Wire.Watch(MakeDeviceLink(Device));
            };
        }
        setup.OpenUrl = [this](const QUrl& Url) {
            OpenedUrls.push_back(Url);
            return true;
        };
        DM = std::make_unique<TDMmain>(std::move(setup));
        Main = std::make_unique<TfrmMain>(*DM);
        // A window that is not shown finishes its start-up (the panels' pages, the connection)
        // from the message loop at once.
        QCoreApplication::processEvents();
    }
    ~TQvProgram() {
        Main.reset();
        DM.reset();
    }

    QString IniPath() const { return Dir.filePath(QStringLiteral("QvVantor.ini")); }
    QByteArray IniText() const {
        QFile f(IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void ShowActive() {
        Main->show();
        QApplication::setActiveWindow(Main.get());
        QVERIFY(QTest::qWaitForWindowActive(Main.get()));
    }

    TframeCh& A() { return *Main->frameChA; }
    TframeCh& B() { return *Main->frameChB; }
    template <class T> static T* Find(QObject* Parent, const char* Name) {
        auto* w = Parent->findChild<T*>(QString::fromLatin1(Name));
        if (!w) {
            qFatal("no %s", Name);
        }
        return w;
    }

    std::vector<std::string> Frames() const { return Wire.Frames(); }
    void ClearFrames() { Wire.Clear(); }

    // The virtual instrument the program talks to.
    TQvVirtualInstrument& Instrument() const {
        const auto instrument = DM->VirtualInstrument();
        if (!instrument) {
            qFatal("the program is not on the virtual instrument");
        }
        return *instrument;
    }
};
