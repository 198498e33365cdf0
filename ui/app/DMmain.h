// The data module: the generator, the application options and their INI file, the panel styles
// and input masks, and help. It turns the generator's events into signals; the panels and the
// windows listen, and the data module never calls them. Every window uses it.
#pragma once

#include "QvAppOptionsRepository.h"
#include "QvDevice.h"
#include "QvGen4.h"
#include "QvPanelColors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

class TQvVirtualInstrument;

// The colours an editor style gives the controls it styles. A style with a base takes its
// disabled colour from the base.
struct TQvEdStyle {
    int Color = 0;         // 0x00BBGGRR
    int DisabledColor = 0; // 0x00BBGGRR; used only when there is no base
    const TQvEdStyle* Base = nullptr;
    int FontPixelSize = 12;

    int EffectiveDisabledColor() const { return Base ? Base->DisabledColor : DisabledColor; }
};

// What the entry point (or a test) decides before the data module starts.
struct TDMmainSetup {
    QString IniPath;                         // empty: QvVantor.ini at its usual place
    std::optional<TQvDevice> DeviceOverride; // --virtual: this run only, the INI file untouched
    std::shared_ptr<std::FILE> TraceLog;     // --trace: every link write is logged here
    QString HelpDir;                         // empty: QvHelpDir()
    // Tests put fakes here; empty means the real ones.
    std::function<std::unique_ptr<TQvGen4Link>(TQvDevice)> LinkFactory;
    std::function<std::unique_ptr<TQvGen4TickSource>()> TickFactory;
    TQvGen4TimerFactory TimerFactory;
    std::function<bool(const QUrl&)> OpenUrl;
};

class TDMmain final : public QObject {
    Q_OBJECT
public:
    explicit TDMmain(TDMmainSetup Setup, QObject* Parent = nullptr);
    ~TDMmain() override;

    // The help commands the program itself issues or treats apart; any other opens the contents.
    enum : int {
        HELP_CONTEXT = 1,
        HELP_QUIT = 2,
        HELP_CONTENTS = 3,
        HELP_CONTEXTPOPUP = 8,
        HELP_SETPOPUP_POS = 13,
    };

    static QString DefaultIniPath();
    // Where the INI file of a copy in ExeDir lives: a copy installed under the system's prefix
    // (or InstallPrefix, the build's own) keeps it in ConfigDir, the user's configuration folder,
    // whoever runs it; a portable copy (a build folder, a folder the user unpacked) beside
    // itself when it may write there.
    static QString IniPathFor(const QString& ExeDir, const QString& ConfigDir,
                              const QString& InstallPrefix, bool ExeDirWritable);
    // A quit signal: from now on nobody may be left to answer a message box, so what fails
    // while the program ends (saving the INI file) is told on stderr.
    void SetQuittingBySignal() { FQuittingBySignal = true; }
    bool QuittingBySignal() const { return FQuittingBySignal; }

    void ApplyGenOptions();

    // Generator events, announced as the signals below.
    void QvGenChangeActiveState(TQvGen4& Sender);
    void QvGenAfterUpdate(TQvGen4& Sender);
    void QvGenADCTimer(TQvGen4Channel& Channel);
    void QvGenChModeChange(TQvGen4Channel& Channel, bool ByCompat);
    void QvGenGenResponseWait(TQvGen4& Sender);
    // A carrier that overflows with its amplitude swing (not an old variant of anything):
    // raises OverModulation.
    void OldQvGenOverModulation(TQvGen4Channel& Channel, double Amplitude);

    // The application's help event; false when the request is refused.
    bool ApplicationEventsMainHelp(int Command, long Data, bool& CallDefault);
    // The page a help context (TQvHelpContext) opens; the contents for any other.
    QString HelpPage(int Context) const;
    // Opens an address in the desktop's browser.
    void OpenUrl(const QUrl& Url) const;
    // The home page: the address in Common/HomePage, else the help's start page.
    void OpenHomePage();

    // The device in use: the --virtual choice for this run, else Common/Device.
    TQvDevice Device() const;
    // The device in use with its choice of USB chip ("usb:serial=…" in Common/Device).
    TQvDeviceChoice DeviceChoice() const;
    // Chooses the device from the options dialog: stored in Common/Device, the run's override
    // dropped, and the link exchanged (reconnecting when the generator was connected). A USB
    // device keeps the chip chosen before.
    void SetDevice(TQvDevice Device);
    void SetDevice(const TQvDeviceChoice& Wanted);
    // The device stored in Common/Device.
    TQvDevice StoredDevice() const;
    // The virtual instrument the generator talks to (also behind the command log), or null when
    // the device is another.
    std::shared_ptr<TQvVirtualInstrument> VirtualInstrument() const;

    // --- The connection ---
    // Connects or disconnects on the operator's command (or the program's own: a device switch,
    // the start); either way the attempts to get a lost instrument back end.
    void SetGenActive(bool On);
    // A write or read that failed because the instrument is gone: the port is closed, the
    // panels and the model keep every value, and ReconnectTimer tries every ReconnectIntervalMs
    // to connect again. While waiting, changes reach only the model.
    static constexpr int ReconnectIntervalMs = 2000;
    bool WaitingForInstrument() const { return FWaiting; }
    // One attempt (the timer's): connects and runs one update cycle, so that the instrument holds
    // the model's set-up again. Returns whether the instrument is back.
    bool TryReconnect();
    QTimer ReconnectTimer;

    // --- A long update cycle ---
    // After each frame the generator waits for the instrument; from PaintFromMs of a cycle on,
    // every PaintEveryMs the wait lets the window paint (no input, no socket), and from
    // BusyCursorAfterMs on the cursor shows that the program is busy. The cycle's time is the
    // generator's clock.
    static constexpr std::uint32_t PaintEveryMs = 20;
    // A short cycle (a reset, a carrier: up to two frames) is over before it would paint.
    static constexpr std::uint32_t PaintFromMs = 40;
    static constexpr std::uint32_t BusyCursorAfterMs = 100;
    // True while the wait lets events through: timers that would start a cycle, or write to the
    // instrument, wait until the cycle has ended (InCycleWait).
    bool InCycleWait() const { return FInCycleWait; }
    // Runs Step from the message loop once no cycle is under way, unless Context is gone by then.
    void WhenIdle(QObject* Context, std::function<void()> Step);

    // Update cycles ended so far; a write pass that ends without one (the generator disconnected)
    // has the panels refreshed itself (RefreshPanels).
    std::uint64_t CyclesEnded() const { return FCyclesEnded; }
    // Announces both channels as updated (ChannelUpdated, A first), as after a cycle, and a
    // change the model made to a channel (ChannelChangedByModel).
    void RefreshPanels();

    // Styles of the channel panels: the common editor style and one per channel based on it.
    TQvEdStyle cxEdStyleCtrlMain{0, 0, nullptr, 12};
    TQvEdStyle cxEdStyle_ChA{QvStartColorsChA.On, QvStartColorsChA.Off, nullptr, 12};
    TQvEdStyle cxEdStyle_ChB{QvStartColorsChB.On, QvStartColorsChB.Off, nullptr, 12};

    // Declared first: destroyed last, after the options are saved; its destruction sends the
    // reset frame and closes the link.
    TQvGen4 QvGen;

    // After the generator: destroyed before it. The panels register their colours here too.
    TQvAppOptionsRepository QvAppOptionsRep;

private:
    // Destroyed first: the options leave the repository before it goes.
    TQvAppOptionOwner FOptionOwner;

public:
    // Application options, registered with QvAppOptionsRep by DataModuleCreate.
    TQvAppBoolOption* optAutoConnect = nullptr; // Common/AutoConnect: connect at start
    TQvAppDblOption* optRefFreq = nullptr;      // Gen/RefFreq, MHz
    TQvAppIntOption* optFreqScale = nullptr;    // Gen/FreqScale
    TQvAppBoolOption* optUseExtFreq = nullptr;  // Gen/UseExtFreq: external reference
    TQvAppStrOption* optDevice = nullptr;       // Common/Device: "usb[:serial=…]" or "virtual"
    TQvAppStrOption* optHomePage = nullptr;     // Common/HomePage: empty for the help's start
    TQvAppStrOption* optLanguage = nullptr;     // Common/Language: auto (the system's), ru, en
    // Recent/File1…File8: the set-up files last opened or saved, newest first.
    std::array<TQvAppStrOption*, 8> optRecentFiles{};

signals:
    // The signals of the generator's events are raised inside the event, on the update cycle's
    // way: a receiver connects directly, and an error it throws reaches whoever started the
    // cycle. Channel signals are raised for channel A before channel B.

    // An update cycle has ended (or a write pass without one): Channel's panel shows what the
    // channel now holds.
    void ChannelUpdated(TQvGen4ChNames Channel);
    // The generator was disconnected (not lost): Channel's output cannot stay on.
    void ChannelDisconnected(TQvGen4ChNames Channel);
    // A tuning channel's poll has read the instrument's ADC.
    void AdcReading(TQvGen4ChNames Channel);
    // Channel's carrier overflows with its amplitude swing; Amplitude is the highest level that
    // does not. Raised during the cycle: a receiver may lower the level there (a nested cycle),
    // and the cycle goes on with the new value.
    void OverModulation(TQvGen4ChNames Channel, double Amplitude);
    // The generator connected or disconnected (or failed to).
    void GenActiveChanged();
    // The device in use changed.
    void DeviceChanged();
    // Connecting to the device chosen in the options dialog failed.
    void ConnectFailed();
    // The instrument went away; raised once per loss, Reason in the link's words.
    void InstrumentLost(const QString& Reason);
    // An update cycle of the generator has ended.
    void GenUpdated();
    // The model switched a channel off, or on, because of the other channel's new mode; Notice
    // says which and why.
    void ChannelChangedByModel(const QString& Notice);

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void LoadStoredGenValues();
    std::unique_ptr<TQvGen4Link> MakeLink(TQvDevice Device) const;
    void OpenHelpPage(const QString& Page);
    void QvGenFTError(TQvGen4& Sender);
    bool TakeLinkError(const QString& Message);
    void HandleLoss(const QString& Message);

    TDMmainSetup FSetup;
    std::uint64_t FCyclesEnded = 0;
    QString FModelNotice; // what the model changed on a channel, told after the cycle
    // The busy period of a cycle: its start on the generator's clock, the last paint, whether
    // the busy cursor is shown.
    bool FBusy = false;
    bool FInCycleWait = false;
    bool FBusyCursor = false;
    std::uint32_t FBusySince = 0;
    std::uint32_t FLastPaint = 0;
    void EndBusy();
    bool FWaiting = false;
    bool FQuittingBySignal = false;
    bool FLossPending = false;   // a link failure whose error has not been handled yet
    bool FDeliberate = false;    // the program itself connects or disconnects: no loss then
    bool FAttemptFailed = false; // the link failed during a reconnection attempt
};
