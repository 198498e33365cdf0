#include "DMmain.h"

#include "QvApplication.h"
#include "QvDataDir.h"
#include "QvGen4Errors.h"
#include "QvGen4StartValues.h"
#include "QvHelpContext.h"
#include "QvQtTimer.h"
#include "QvStyle.h"
#include "QvTraceLink.h"
#include "QvVirtualInstrument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cmath>
#include <utility>

TDMmain::TDMmain(TDMmainSetup Setup, QObject* Parent) : QObject(Parent), FSetup(std::move(Setup)) {
    setObjectName(QStringLiteral("DMmain"));
    cxEdStyle_ChA.Base = &cxEdStyleCtrlMain;
    cxEdStyle_ChB.Base = &cxEdStyleCtrlMain;
    cxEdStyleCtrlMain.FontPixelSize = QvScaled(cxEdStyleCtrlMain.FontPixelSize);
    if (FSetup.TickFactory) {
        QvGen.SetTickSource(FSetup.TickFactory());
    }
    QvGen.SetTimerFactory(FSetup.TimerFactory ? FSetup.TimerFactory : TQvQtTimer::Factory());
    LoadStoredGenValues();

    QvGen.OnADCTimer = [this](TQvGen4Channel& ch) { QvGenADCTimer(ch); };
    QvGen.AfterUpdate = [this](TQvGen4& g) { QvGenAfterUpdate(g); };
    QvGen.OnChModeChange = [this](TQvGen4Channel& ch, bool c) { QvGenChModeChange(ch, c); };
    QvGen.OnChangeActiveState = [this](TQvGen4& g) { QvGenChangeActiveState(g); };
    QvGen.OnGenResponseWait = [this](TQvGen4& g) { QvGenGenResponseWait(g); };
    QvGen.OnOverModulation = [this](TQvGen4Channel& ch, double a) {
        OldQvGenOverModulation(ch, a);
    };
    QvGen.OnFTError = [this](TQvGen4& g) { QvGenFTError(g); };
    TQvApplication::SetErrorTaker([this](const QString& m) { return TakeLinkError(m); });
    ReconnectTimer.setObjectName(QStringLiteral("ReconnectTimer"));
    ReconnectTimer.setInterval(ReconnectIntervalMs);
    // An attempt runs a cycle; inside another cycle's wait it waits for the next tick.
    connect(&ReconnectTimer, &QTimer::timeout, this, [this] {
        if (!FInCycleWait) {
            QvGuard([this] { TryReconnect(); });
        }
    });

    // A failure here is shown, and the windows still come up.
    QvGuard([this] { DataModuleCreate(); });
}

TDMmain::~TDMmain() {
    EndBusy(); // the cursor is the application's, which outlives us
    TQvApplication::SetErrorTaker(nullptr);
    ReconnectTimer.stop();
    if (FQuittingBySignal) {
        QvReportToStderr([this] { DataModuleDestroy(); });
    } else {
        QvGuard([this] { DataModuleDestroy(); });
    }
    // The generator's own destruction resets the instrument; no event may reach us by then.
    QvGen.ClearEvents();
}

void TDMmain::LoadStoredGenValues() {
    // Automatic update stays off until the panels' first write passes, so nothing is sent before
    // the windows exist.
    QvGen4ApplyStartValues(QvGen);
}

QString TDMmain::IniPathFor(const QString& ExeDir, const QString& ConfigDir,
                            const QString& InstallPrefix, bool ExeDirWritable) {
    const QString name = QStringLiteral("QvVantor.ini");
    const QString exe = QDir::cleanPath(ExeDir);
    const auto under = [&exe](const QString& Prefix) {
        const QString p = QDir::cleanPath(Prefix);
        return !Prefix.isEmpty() && (exe == p || exe.startsWith(p + QLatin1Char('/')));
    };
    // Run as root, an installed copy could write its folder: that must not make it portable.
    const bool installed = under(QStringLiteral("/usr")) || under(QStringLiteral("/bin")) ||
                           under(QStringLiteral("/sbin")) ||
                           (InstallPrefix != QStringLiteral("/") && under(InstallPrefix));
    if (!installed && !exe.isEmpty() && ExeDirWritable) {
        return QDir(exe).filePath(name);
    }
    return QDir(ConfigDir).filePath(name);
}

QString TDMmain::DefaultIniPath() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    QTemporaryFile probe(exeDir + QStringLiteral("/.qvvantor-XXXXXX"));
    const bool writable = !exeDir.isEmpty() && probe.open();
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString path = IniPathFor(exeDir, configDir, QStringLiteral(QV_INSTALL_PREFIX), writable);
    if (path.startsWith(configDir)) {
        QDir().mkpath(configDir);
    }
    return path;
}

void TDMmain::DataModuleCreate() {
    const QString iniPath = FSetup.IniPath.isEmpty() ? DefaultIniPath() : FSetup.IniPath;
    QvAppOptionsRep.SetFileName(iniPath.toStdString());
    optAutoConnect = QvAppOptionsRep.AddAppBoolOption(FOptionOwner, "Common", "AutoConnect", true);
    optRefFreq =
        QvAppOptionsRep.AddAppDblOption(FOptionOwner, "Gen", "RefFreq", TQvGen4::REFFREQ_DEF);
    optFreqScale =
        QvAppOptionsRep.AddAppIntOption(FOptionOwner, "Gen", "FreqScale", TQvGen4::FREQSCALE_DEF);
    // A clock the generator cannot run on would raise its error at every start: such a file
    // value reads as the default instead.
    optRefFreq->SetAcceptable([](const double& MHz) {
        return TQvGen4::CheckClock(MHz, TQvGen4::FREQSCALE_DEF).Fault !=
               TQvGen4::TClockFault::RefFreq;
    });
    optFreqScale->SetAcceptable([](const std::int32_t& Scale) {
        return Scale >= TQvGen4::FREQSCALE_MIN && Scale <= TQvGen4::FREQSCALE_MAX;
    });
    optUseExtFreq = QvAppOptionsRep.AddAppBoolOption(FOptionOwner, "Gen", "UseExtFreq",
                                                     TQvGen4::USEEXTREFFREQ_DEF);
    optDevice = QvAppOptionsRep.AddAppStrOption(FOptionOwner, "Common", "Device",
                                                DeviceKey(TQvDevice::Usb));
    optHomePage = QvAppOptionsRep.AddAppStrOption(FOptionOwner, "Common", "HomePage", "");
    optLanguage = QvAppOptionsRep.AddAppStrOption(FOptionOwner, "Common", "Language", "auto");
    optLanguage->SetAcceptable(
        [](const std::string& L) { return L == "auto" || L == "ru" || L == "en"; });
    for (std::size_t i = 0; i < optRecentFiles.size(); ++i) {
        optRecentFiles[i] = QvAppOptionsRep.AddAppStrOption(FOptionOwner, "Recent",
                                                            "File" + std::to_string(i + 1), "");
    }
    QvAppOptionsRep.LoadOptions();
    ApplyGenOptions();
    QvGen.SetLink(MakeLink(Device()));
}

void TDMmain::DataModuleDestroy() {
    // By now the panels and their colours are gone: this writes the application's own options.
    QvAppOptionsRep.SaveOptions();
}

void TDMmain::ApplyGenOptions() {
    // The clock setters accept the frequency and multiplier only while the external reference
    // is in use, hence this order.
    QvGen.SetUseExtRefFreq(optUseExtFreq->Value());
    QvGen.SetRefFreq(optRefFreq->Value());
    QvGen.SetFreqScale(optFreqScale->Value());
}

std::unique_ptr<TQvGen4Link> TDMmain::MakeLink(TQvDevice Device) const {
    auto link = FSetup.LinkFactory ? FSetup.LinkFactory(Device)
                                   : MakeDeviceLink(Device, DeviceChoice().Usb);
    if (FSetup.TraceLog) {
        link = WrapInTraceLog(std::move(link), FSetup.TraceLog);
    }
    return link;
}

TQvDevice TDMmain::StoredDevice() const {
    return optDevice ? DeviceFromKey(optDevice->Value()) : TQvDevice::Usb;
}

TQvDevice TDMmain::Device() const {
    return FSetup.DeviceOverride ? *FSetup.DeviceOverride : StoredDevice();
}

TQvDeviceChoice TDMmain::DeviceChoice() const {
    TQvText error;
    // A text this version cannot read means the USB instrument, as the device key alone does.
    TQvDeviceChoice wanted =
        (optDevice ? TQvDeviceChoice::Parse(optDevice->Value(), error) : std::nullopt)
            .value_or(TQvDeviceChoice{});
    wanted.Device = Device();
    return wanted;
}

void TDMmain::SetDevice(TQvDevice Device) {
    TQvDeviceChoice wanted = DeviceChoice();
    wanted.Device = Device;
    SetDevice(wanted);
}

void TDMmain::SetDevice(const TQvDeviceChoice& Wanted) {
    const TQvDeviceChoice before = DeviceChoice();
    optDevice->SetValue(Wanted.Text());
    FSetup.DeviceOverride.reset();
    if (before.Device == Wanted.Device &&
        (!QvDeviceRow(Wanted.Device).TakesChip || before.Usb == Wanted.Usb)) {
        return;
    }
    const bool wasActive = QvGen.Active() || FWaiting;
    SetGenActive(false);
    QvGen.SetLink(MakeLink(Wanted.Device));
    emit DeviceChanged();
    if (wasActive) {
        SetGenActive(true);
        if (!QvGen.Active()) {
            emit ConnectFailed();
        }
    }
}

void TDMmain::SetGenActive(bool On) {
    const bool waited = FWaiting;
    FWaiting = false;
    FLossPending = false;
    ReconnectTimer.stop();
    FDeliberate = true;
    struct TEnd {
        bool& Flag;
        ~TEnd() { Flag = false; }
    } end{FDeliberate};
    if (On || QvGen.Active()) {
        QvGen.SetActive(On);
    } else if (waited) {
        // The port is closed already; the panels now take the disconnected state.
        QvGenChangeActiveState(QvGen);
    }
}

void TDMmain::QvGenFTError(TQvGen4& Sender) {
    if (FDeliberate) {
        FAttemptFailed = true;
        return;
    }
    // A failed open leaves the generator inactive: that is a failed connection, not a loss.
    if (!Sender.Active() || FWaiting || FLossPending) {
        return;
    }
    FLossPending = true;
    // Normally the error is shown through the application (TakeLinkError); should nothing show
    // it, the loss is still handled once the handler has finished.
    QTimer::singleShot(0, this, Guarded([this] {
                           if (FLossPending) {
                               HandleLoss(QString());
                           }
                       }));
}

bool TDMmain::TakeLinkError(const QString& Message) {
    if (!FLossPending) {
        return false;
    }
    HandleLoss(Message);
    return true;
}

void TDMmain::HandleLoss(const QString& Message) {
    FLossPending = false;
    QString reason = Message;
    if (const TQvGen4Link* link = QvGen.Link(); link && !link->LastError().Empty()) {
        const QString words = QString::fromStdString(link->LastError().Shown());
        reason = reason.isEmpty() ? words : reason + QLatin1Char('\n') + words;
    }
    FWaiting = true;
    FDeliberate = true;
    try {
        // The reset frame is tried; a device that is gone cannot take it, and the port closes.
        QvGen.SetActive(false);
    } catch (const EQvGen4Error&) {
    }
    FDeliberate = false;
    ReconnectTimer.start();
    emit GenActiveChanged();
    emit InstrumentLost(reason);
}

bool TDMmain::TryReconnect() {
    if (!FWaiting) {
        return QvGen.Active();
    }
    FDeliberate = true;
    FAttemptFailed = false;
    try {
        QvGen.SetActive(true); // opens and runs one update cycle
    } catch (const EQvGen4Error&) {
        if (!FAttemptFailed) {
            // Connected, but the set-up itself failed: the instrument is back; the error is
            // the set-up's and is shown like any other.
            FDeliberate = false;
            FWaiting = false;
            ReconnectTimer.stop();
            emit GenActiveChanged();
            throw;
        }
        // It went away again during the cycle: close and go on waiting.
        try {
            QvGen.SetActive(false);
        } catch (const EQvGen4Error&) {
        }
    }
    FDeliberate = false;
    if (!QvGen.Active()) {
        return false;
    }
    FWaiting = false;
    ReconnectTimer.stop();
    emit GenActiveChanged();
    return true;
}

std::shared_ptr<TQvVirtualInstrument> TDMmain::VirtualInstrument() const {
    const TQvGen4Link* link = QvGen.Link();
    if (const auto* traced = dynamic_cast<const TQvTraceLink*>(link)) {
        link = &traced->Inner();
    }
    const auto* virtualLink = dynamic_cast<const TQvVirtualLink*>(link);
    return virtualLink ? virtualLink->Instrument() : nullptr;
}

void TDMmain::QvGenChangeActiveState(TQvGen4& Sender) {
    // While a lost instrument is awaited the panels keep their outputs and values.
    if (!Sender.Active() && !FWaiting) {
        emit ChannelDisconnected(QGCN_A);
        emit ChannelDisconnected(QGCN_B);
    }
    emit GenActiveChanged();
}

void TDMmain::QvGenAfterUpdate(TQvGen4&) {
    ++FCyclesEnded;
    RefreshPanels();
    emit GenUpdated();
}

void TDMmain::RefreshPanels() {
    emit ChannelUpdated(QGCN_A);
    emit ChannelUpdated(QGCN_B);
    if (!FModelNotice.isEmpty()) {
        emit ChannelChangedByModel(std::exchange(FModelNotice, QString()));
    }
}

void TDMmain::QvGenADCTimer(TQvGen4Channel& Channel) {
    emit AdcReading(Channel.ChannelType());
}

namespace {

// A channel's mode in the operator's words.
QString ModeCaption(const TQvGen4Channel& Channel) {
    switch (Channel.Mode()) {
    case QGMdC_off:
        return TDMmain::tr("выход выключен");
    case QGMdC_gen:
        return TDMmain::tr("синус без модуляции");
    case QGMdC_tuning:
        return TDMmain::tr("ручная подстройка");
    case QGMdC_IntModulation:
        return TDMmain::tr("внутренняя модуляция");
    case QGMdC_ExtModulation:
        return TDMmain::tr("внешняя модуляция");
    case QGMdC_ExtModulationA12:
        return TDMmain::tr("модуляция суммой сигналов со входов 1 и 2");
    case QGMdC_ExtModulationAB1:
        return TDMmain::tr("модуляция с внешнего входа 1 каналов A и B");
    case QGMdC_LFM:
        return TDMmain::tr("ЛЧМ");
    case QGMdC_DDSMod:
        return Channel.DDSMod.Mode() == QGTMs_User ? TDMmain::tr("внутренняя модуляция (ОЗУ ЦВС)")
                                                   : QStringLiteral("xSK");
    }
    return {};
}

QChar Letter(const TQvGen4Channel& Channel) {
    return QChar::fromLatin1(Channel.ChannelType() == QGCN_A ? 'A' : 'B');
}

} // namespace

void TDMmain::QvGenChModeChange(TQvGen4Channel& Channel, bool ByCompat) {
    if (!ByCompat) {
        return;
    }
    // The model changed this channel because of the other one's new mode: the operator is told,
    // since nothing on this channel's panel was touched.
    const TQvGen4Channel& cause = Channel.GetOtherCh();
    QString notice;
    if (Channel.Mode() == QGMdC_ExtModulationAB1) {
        notice = tr("Канал %1 включён: канал %2 модулирует оба канала с внешнего входа 1")
                     .arg(Letter(Channel), Letter(cause));
    } else if (Channel.Mode() == QGMdC_off) {
        notice = tr("Канал %1 выключен: режим канала %2 (%3) несовместим с его режимом")
                     .arg(Letter(Channel), Letter(cause), ModeCaption(cause));
    } else {
        return;
    }
    // Told after the cycle, when the panels show it (a question during the cycle would outlast
    // the notice).
    FModelNotice = notice;
}

void TDMmain::QvGenGenResponseWait(TQvGen4& Sender) {
    if (FInCycleWait) {
        return;
    }
    const std::uint32_t now = Sender.Ticks().GetTickCount();
    if (!FBusy) {
        // The cycle's first wait; the period ends when the message loop runs again.
        FBusy = true;
        FBusySince = now;
        FLastPaint = now;
        WhenIdle(this, [this] { EndBusy(); });
        return;
    }
    if (now - FBusySince < PaintFromMs || now - FLastPaint < PaintEveryMs) {
        return;
    }
    if (!FBusyCursor && now - FBusySince >= BusyCursorAfterMs) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FBusyCursor = true;
    }
    // Paints and the window's own events only: input stays queued until the cycle is over, and
    // the timers that could start a cycle look at InCycleWait.
    FInCycleWait = true;
    TQvQtTimer::SetHeld(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    TQvQtTimer::SetHeld(false);
    FInCycleWait = false;
    FLastPaint = Sender.Ticks().GetTickCount();
}

void TDMmain::EndBusy() {
    FBusy = false;
    if (FBusyCursor) {
        FBusyCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

void TDMmain::WhenIdle(QObject* Context, std::function<void()> Step) {
    QTimer::singleShot(0, Context, [this, Context, Step = std::move(Step)]() mutable {
        if (FInCycleWait) {
            WhenIdle(Context, std::move(Step));
        } else {
            QvGuard(Step);
        }
    });
}

void TDMmain::OldQvGenOverModulation(TQvGen4Channel& Channel, double Amplitude) {
    // The main window asks the operator; its answer reaches the channel from inside this event.
    emit OverModulation(Channel.ChannelType(), Amplitude);
}

QString TDMmain::HelpPage(int Context) const {
    struct TPageOfContext {
        TQvHelpContext Context;
        const char* Page;
    };
    static constexpr TPageOfContext pages[] = {
        {HC_Channel, "channel.html"},       {HC_Carrier, "carrier.html"},
        {HC_Tuner, "tuning.html"},          {HC_IntMod, "intmod.html"},
        {HC_ExtMod, "extmod.html"},         {HC_Sweep, "sweep.html"},
        {HC_Keying, "keying.html"},         {HC_Options, "options.html"},
        {HC_MainWindow, "mainwindow.html"},
    };
    for (const TPageOfContext& p : pages) {
        if (p.Context == Context) {
            return QString::fromLatin1(p.Page);
        }
    }
    return QStringLiteral("index.html");
}

void TDMmain::OpenHomePage() {
    const std::string address = optHomePage ? optHomePage->Value() : std::string();
    if (address.empty()) {
        OpenHelpPage(HelpPage(HC_None));
    } else {
        OpenUrl(QUrl::fromUserInput(QString::fromStdString(address)));
    }
}

void TDMmain::OpenHelpPage(const QString& Page) {
    QString dir = FSetup.HelpDir.isEmpty() ? QvHelpDir() : FSetup.HelpDir;
    if (dir.isEmpty()) {
        // Nowhere to be found: the browser then names the place an uninstalled copy expects.
        dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
    }
    OpenUrl(QUrl::fromLocalFile(QvHelpFile(dir, Page, QvUiLanguage())));
}

void TDMmain::OpenUrl(const QUrl& Url) const {
    if (FSetup.OpenUrl) {
        FSetup.OpenUrl(Url);
    } else {
        QDesktopServices::openUrl(Url);
    }
}

bool TDMmain::ApplicationEventsMainHelp(int Command, long Data, bool& CallDefault) {
    CallDefault = false;
    switch (Command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
        OpenHelpPage(HelpPage(static_cast<int>(Data)));
        return true;
    case HELP_QUIT:
        // The pages live in the desktop's browser, which is not ours to close.
        return true;
    case HELP_SETPOPUP_POS:
        return false;
    default:
        OpenHelpPage(HelpPage(HC_None));
        return true;
    }
}
