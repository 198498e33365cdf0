/*
 * Builds and runs the program's main window: the constructor creates the actions, tool bar, two
 * channel panels, menus, status bar, set-up file handling and signal views in an order where each
 * later step edits what an earlier one made, then wires the data module's signals. FormCreate
 * links the panels to each other and to the data module, then holds start-up back until the first
 * paint or a timeout. FinishStartUp then completes the panels, may auto-connect and runs queued
 * steps. Connecting goes through SetGenConnection, which may ask which USB chip to use and retry
 * once. Writing settings goes through UpdateGenChannels, and set-up files go through the FSetUps
 * session, which decides whether closing asks to save.
 */
#include "frmMain.h"

#include "QvApplication.h"
#include "QvGen4Errors.h"
#include "QvHintStyle.h"
#include "QvRoutines.h"
#include "QvStyle.h"
#include "frameCh.h"
#include "frmAbout.h"
#include "frmOptions.h"
#include "frmOutputPreview.h"
#include "frmVirtualGen.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The action is a Qt child of Owner, so it is deleted with it. Its object name lets tests and
// other code find it by name. When ShortHint is empty, no tooltip is set and the action keeps Qt's
// default tooltip, its own text.
QAction* MakeAction(QObject* Owner, const char* Name, const QString& Caption,
                    const QString& ShortHint = {}, const QString& LongHint = {}) {
    auto* action = new QAction(Caption, Owner);
    action->setObjectName(QString::fromLatin1(Name));
    if (!ShortHint.isEmpty()) {
        action->setToolTip(ShortHint);
    }
    // A hint without a long part shows whole in the status bar as well.
    action->setStatusTip(LongHint.isEmpty() ? ShortHint : LongHint);
    return action;
}

// The settings of one panel that the window's form gives it.
void SetUpPanel(TframeCh& Panel, char Letter, const TQvPanelColors& Colors,
                const QKeySequence& Shortcut) {
    // For Letter 'A' the check box reads "Канал A" and the mode action "Выход канала &A", with A
    // as its menu mnemonic; the page control starts on the empty page until a mode is chosen.
    const QString letter{QLatin1Char(Letter)};
    Panel.chBox_ChOpen->setText(TfrmMain::tr("Канал %1").arg(letter));
    Panel.SetNameTextColor(Colors.NameText);
    Panel.cxEdStyle_Channel.Color = Colors.On;
    Panel.actCh_SetMode->setText(TfrmMain::tr("Выход канала &%1").arg(letter));
    Panel.actCh_SetMode->setShortcut(Shortcut);
    Panel.pgCtrlChModes->setCurrentIndex(TframeCh::PageNone);
}

} // namespace

// FSetUps is built in the initialiser list from the generator and four options of the data module
// (recent files, external frequency, reference frequency, frequency scale), so it exists before
// any Build step connects to it.
TfrmMain::TfrmMain(TDMmain& DM_, QWidget* Parent)
    : QMainWindow(Parent), DM(DM_), QvGen(DM_.QvGen),
      FSetUps(DM_.QvGen,
              {DM_.optRecentFiles, DM_.optUseExtFreq, DM_.optRefFreq, DM_.optFreqScale}) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(TQvApplication::TitleText());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetHelpContext(this, HC_MainWindow);
    cxHintStyleCtrlMain = new TQvHintStyle(this);

    // The order matters. BuildMenu uses the panels' actCh_SetMode actions, so it must follow
    // BuildChannelPanels. BuildSetUpFiles inserts into miGen before act_OptionsSet.
    // BuildSignalViews looks up the help menu and the logo button. Moving any of these earlier
    // would leave a null pointer or a missing anchor.
    BuildActions();
    BuildToolBar();
    BuildChannelPanels();
    BuildMenu();
    BuildStatusBar();
    BuildSetUpFiles();
    BuildSignalViews();
    // Connecting or disconnecting changes which of the two actions is enabled and the device text
    // in the status bar, so all three are refreshed together.
    connect(&DM, &TDMmain::GenActiveChanged, this, [this] {
        act_GenConnectUpdate();
        act_GenDisconnectUpdate();
        UpdateDeviceStatus();
    });
    connect(&DM, &TDMmain::DeviceChanged, this, &TfrmMain::UpdateDeviceStatus);
    connect(&DM, &TDMmain::ConnectFailed, this, [this] { ShowConnectionFailure(true); });
    connect(&DM, &TDMmain::InstrumentLost, this, &TfrmMain::ShowInstrumentLost);

    // FormCreate runs after every signal is connected and after the panel widths are fixed, so the
    // size below sees the final panels.
    FormCreate();
    // The window is locked to the sum of its parts: the channel area's fixed width, and the
    // heights of menu bar, tool bar, channel area and status bar stacked. It cannot be resized by
    // the user.
    setFixedSize(pnlChannels->width(), menuBar()->sizeHint().height() + ToolBarMain->height() +
                                           pnlChannels->height() +
                                           statusBar()->sizeHint().height());
}

TfrmMain::~TfrmMain() {
    // Events raised while the rest shuts down must not reach the window or its panels.
    for (QObject* listener : {static_cast<QObject*>(this), static_cast<QObject*>(frameChA),
                              static_cast<QObject*>(frameChB)}) {
        // Every connection from the data module to the window and both panels is cut, whatever the
        // signal.
        disconnect(&DM, nullptr, listener, nullptr);
    }
    // The dialog refers to the panels, which as older children would go before it.
    delete frmOptions;
}

// The window's actions with their hints and pictures, and their handlers.
void TfrmMain::BuildActions() {
    // Indices 0 to 3 are connect, disconnect, options and update; index 3 is also given to
    // btnGenUpdate in FormCreate.
    ImgListMain = {QvIcon(QStringLiteral(":/icons/connect.png")),
                   QvIcon(QStringLiteral(":/icons/disconnect.png")),
                   QvIcon(QStringLiteral(":/icons/options.png")),
                   QvIcon(QStringLiteral(":/icons/update.png"))};

    act_GenConnect = MakeAction(this, "act_GenConnect", tr("Подключиться"), tr("Подключиться"),
                                tr("Подключение к генератору"));
    act_GenConnect->setIcon(ImgListMain[0]);
    act_GenDisconnect = MakeAction(this, "act_GenDisconnect", tr("Отключиться"), tr("Отключиться"),
                                   tr("Отключение от генератора"));
    act_GenDisconnect->setIcon(ImgListMain[1]);
    act_OptionsSet =
        MakeAction(this, "act_OptionsSet", tr("Параметры..."), tr("Параметры"),
                   tr("Открытие диалогового окна для настройки параметров приложения"));
    act_OptionsSet->setIcon(ImgListMain[2]);
    act_UpdateChls = MakeAction(this, "act_UpdateChls", tr("Обновить"), tr("Обновить"),
                                tr("Обновление параметров каналов генератора"));
    act_UpdateChls->setIcon(ImgListMain[3]);
    actOnHelpContext = MakeAction(this, "actOnHelpContext", tr("Содержание..."));
    actOnHelpContext->setShortcut(QKeySequence(Qt::Key_F1));
    act_TzwebPage = MakeAction(this, "act_TzwebPage", tr("Домашняя страница"));
    actHelpContents =
        MakeAction(this, "actHelpContents", tr("&Содержание"), QStringLiteral("Help Contents"));
    miExit = MakeAction(this, "miExit", tr("В&ыход"));
    miHelpAbout = MakeAction(this, "miHelpAbout", tr("&О программе..."));
    // actOnHelpContext is in no menu; adding it to the window is what makes its F1 shortcut work
    // anywhere in the window.
    addAction(actOnHelpContext);

    connect(act_GenConnect, &QAction::triggered, this,
            Guarded([this](bool) { SetGenConnection(true); }));
    connect(act_GenDisconnect, &QAction::triggered, this,
            Guarded([this](bool) { SetGenConnection(false); }));
    connect(act_OptionsSet, &QAction::triggered, this,
            Guarded([this](bool) { act_OptionsSetExecute(); }));
    connect(act_UpdateChls, &QAction::triggered, this,
            Guarded([this](bool) { act_UpdateChlsExecute(); }));
    connect(actOnHelpContext, &QAction::triggered, this,
            Guarded([this](bool) { actOnHelpContextExecute(); }));
    connect(act_TzwebPage, &QAction::triggered, this,
            Guarded([this](bool) { act_TzwebPageExecute(); }));
    connect(actHelpContents, &QAction::triggered, this,
            Guarded([this](bool) { actHelpContentsExecute(); }));
    connect(miExit, &QAction::triggered, this, Guarded([this](bool) { miExitClick(); }));
    connect(miHelpAbout, &QAction::triggered, this, Guarded([this](bool) { miHelpAboutClick(); }));
}

// The tool bar: connect, disconnect | options | update ... logo.
void TfrmMain::BuildToolBar() {
    ToolBarMain = new QToolBar(QStringLiteral("ToolBarMain"));
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    ToolBarMain->setMovable(false);
    ToolBarMain->setFloatable(false);
    // The tool bar's height is fixed; the constructor uses it when it sums up the window height.
    ToolBarMain->setFixedHeight(QvScaled(33));
    ToolBarMain->setIconSize(QSize(QvScaled(18), QvScaled(18)));
    ToolBarMain->addAction(act_GenConnect);
    ToolBarMain->addAction(act_GenDisconnect);
    ToolBarMain->addSeparator();
    ToolBarMain->addAction(act_OptionsSet);
    ToolBarMain->addSeparator();
    // Only the three icon-only buttons get a square fixed size; the update button and the logo are
    // sized separately below.
    for (QAction* a : {act_GenConnect, act_GenDisconnect, act_OptionsSet}) {
        if (QWidget* w = ToolBarMain->widgetForAction(a)) {
            w->setFixedSize(QvScaled(25), QvScaled(25));
        }
    }
    btnGenUpdate = new QToolButton;
    btnGenUpdate->setObjectName(QStringLiteral("btnGenUpdate"));
    btnGenUpdate->setDefaultAction(act_UpdateChls);
    btnGenUpdate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Its picture and its text side by side, whole at any text size.
    const QFontMetrics fm = btnGenUpdate->fontMetrics();
    // Example at scale 1: a text 50 px wide gives 18+4+50+6 = 78, so the width stays at the 86
    // minimum; a text 80 px wide gives 108. The height is 25 unless the font is taller than 19 px.
    btnGenUpdate->setFixedSize(
        std::max(QvScaled(86), QvScaled(18) + 4 + fm.horizontalAdvance(act_UpdateChls->text()) + 6),
        std::max(QvScaled(25), fm.height() + 6));
    btnGenUpdate->setFocusPolicy(Qt::StrongFocus);
    ToolBarMain->addWidget(btnGenUpdate);
    // The expanding spacer pushes the logo to the right edge. BuildSignalViews later inserts the
    // virtual instrument action just before this spacer.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarMain->addWidget(spacer);
    // A push button: the tool bar would shrink a tool button's picture to its own icon size.
    btnTzweb = new QPushButton;
    btnTzweb->setObjectName(QStringLiteral("btnTzweb"));
    btnTzweb->setIcon(QvIcon(QStringLiteral(":/pictures/logo.png")));
    btnTzweb->setIconSize(QSize(QvScaled(83), QvScaled(28)));
    btnTzweb->setFixedSize(QvScaled(87), QvScaled(32));
    btnTzweb->setFocusPolicy(Qt::NoFocus);
    btnTzweb->setFlat(true);
    btnTzweb->setToolTip(tr("Домашняя страница"));
    btnTzweb->setAccessibleName(tr("Домашняя страница"));
    // The click goes through btnTzwebClick, which triggers act_TzwebPage, so the logo and the help
    // menu item take the same path.
    connect(btnTzweb, &QPushButton::clicked, this, Guarded([this](bool) { btnTzwebClick(); }));
    ToolBarMain->addWidget(btnTzweb);
    addToolBar(Qt::TopToolBarArea, ToolBarMain);
}

// The two channel panels side by side, each bound to its channel; a value a panel's channel
// refuses is named in the status bar for a few seconds.
void TfrmMain::BuildChannelPanels() {
    pnlChannels = new QWidget;
    pnlChannels->setObjectName(QStringLiteral("pnlChannels"));
    pnlChA = new QWidget(pnlChannels);
    pnlChA->setObjectName(QStringLiteral("pnlChA"));
    pnlChB = new QWidget(pnlChannels);
    pnlChB->setObjectName(QStringLiteral("pnlChB"));
    frameChA = new TframeCh(DM, QvGen.ChA, pnlChA);
    frameChA->setObjectName(QStringLiteral("frameChA"));
    frameChB = new TframeCh(DM, QvGen.ChB, pnlChB);
    frameChB->setObjectName(QStringLiteral("frameChB"));
    // Each holder widget gets a zero-margin layout so that its frame fills it exactly. The
    // holders, not the frames, are what FormCreate sizes.
    for (auto [pnl, frame] : {std::pair{pnlChA, frameChA}, std::pair{pnlChB, frameChB}}) {
        auto* fill = new QVBoxLayout(pnl);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(frame);
    }
    auto* sides = new QHBoxLayout(pnlChannels);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(0);
    sides->addWidget(pnlChA);
    sides->addWidget(pnlChB);
    // A scaled 640 by 451 area. FormCreate splits its width between the two panels, and the
    // constructor derives the window size from it.
    pnlChannels->setFixedSize(QvScaled(640), QvScaled(451));
    setCentralWidget(pnlChannels);
    SetUpPanel(*frameChA, 'A', QvStartColorsChA, QKeySequence(Qt::Key_F2));
    SetUpPanel(*frameChB, 'B', QvStartColorsChB, QKeySequence(Qt::Key_F3));
    // Both panels feed the same status bar line, and any edit in either panel marks the set-up as
    // modified, so closing or exiting asks to save.
    for (TframeCh* frame : {frameChA, frameChB}) {
        connect(frame, &TframeCh::ValueRefused, this, [this](const QString& Notice) {
            statusBar()->showMessage(Notice, RefusalNoticeMs);
        });
        connect(frame, &TframeCh::Edited, &FSetUps, &TQvSetUpSession::MarkModified);
    }
    // Changes the model makes on its own use the same temporary status message as refused values;
    // showMessage covers lblDevice only for RefusalNoticeMs.
    connect(&DM, &TDMmain::ChannelChangedByModel, this,
            [this](const QString& Notice) { statusBar()->showMessage(Notice, RefusalNoticeMs); });
}

void TfrmMain::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("mnuMain"));
    // miGen is kept as a member because BuildSetUpFiles inserts the file items into it. The
    // channel and help menus are reached later only through their object names.
    miGen = menuBar()->addMenu(tr("&Генератор"));
    miGen->setObjectName(QStringLiteral("miGen"));
    miGen->addAction(act_GenConnect);
    miGen->addAction(act_GenDisconnect);
    miGen->addSeparator();
    miGen->addAction(act_OptionsSet);
    miGen->addSeparator();
    miGen->addAction(miExit);
    QMenu* miChannel = menuBar()->addMenu(tr("&Канал"));
    miChannel->setObjectName(QStringLiteral("miChannel"));
    miChannel->addAction(frameChA->actCh_SetMode);
    miChannel->addAction(frameChB->actCh_SetMode);
    miChannel->addSeparator();
    miChannel->addAction(act_UpdateChls);
    QMenu* miHelp = menuBar()->addMenu(tr("&Справка"));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miHelp->addAction(actHelpContents);
    miHelp->addSeparator();
    miHelp->addAction(act_TzwebPage);
    miHelp->addSeparator();
    miHelp->addAction(miHelpAbout);
}

// The status bar: hints while the mouse is over a control, the device otherwise.
void TfrmMain::BuildStatusBar() {
    setStatusBar(new QStatusBar);
    statusBar()->setObjectName(QStringLiteral("StatBarMain"));
    statusBar()->setSizeGripEnabled(false);
    lblDevice = new QLabel;
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    // Stretch 1 lets the device label take the whole bar. Action status tips and showMessage texts
    // temporarily cover it and then give it back.
    statusBar()->addWidget(lblDevice, 1);
}

// What the outputs do: the virtual instrument's window (menu and tool bar, only while it is the
// device) and the preview computed from the model (menu, whatever the device).
void TfrmMain::BuildSignalViews() {
    act_VirtualGen =
        MakeAction(this, "act_VirtualGen", tr("Виртуальный генератор"), tr("Виртуальный генератор"),
                   tr("Выходы, монитор протокола, входы и неисправности виртуального генератора"));
    act_OutputPreview = MakeAction(
        this, "act_OutputPreview", tr("Предпросмотр выходов"), tr("Предпросмотр выходов"),
        tr("Что сделают выходы при текущих настройках, расчёт без генератора"));
    connect(act_VirtualGen, &QAction::triggered, this,
            Guarded([this](bool) { act_VirtualGenExecute(); }));
    connect(act_OutputPreview, &QAction::triggered, this,
            Guarded([this](bool) { act_OutputPreviewExecute(); }));
    // The action is enabled only while the data module has a virtual instrument, and this is
    // rechecked on each device change.
    connect(&DM, &TDMmain::DeviceChanged, this, &TfrmMain::act_VirtualGenUpdate);

    QMenu* miView = menuBar()->addMenu(tr("&Вид"));
    miView->setObjectName(QStringLiteral("miView"));
    miView->addAction(act_VirtualGen);
    miView->addAction(act_OutputPreview);
    // The help menu stays last.
    for (QAction* a : menuBar()->actions()) {
        if (a->menu() && a->menu()->objectName() == QLatin1String("miHelp")) {
            menuBar()->insertMenu(a, miView);
            break;
        }
    }

    // On the tool bar after "Обновить".
    QAction* spacer = nullptr;
    // The loop stops at the logo's action, leaving spacer on the action just before it, which is
    // the expanding spacer widget's. Inserting before that places the separator and the new action
    // right after the update button. On an empty tool bar spacer stays null and insertion appends.
    for (QAction* a : ToolBarMain->actions()) {
        if (ToolBarMain->widgetForAction(a) == btnTzweb) {
            break;
        }
        spacer = a;
    }
    ToolBarMain->insertSeparator(spacer);
    ToolBarMain->insertAction(spacer, act_VirtualGen);
    // Sets the starting enabled state, since DeviceChanged only reports later changes.
    act_VirtualGenUpdate();
}

void TfrmMain::act_VirtualGenUpdate() {
    act_VirtualGen->setEnabled(DM.VirtualInstrument() != nullptr);
}

void TfrmMain::act_VirtualGenExecute() {
    // Triggering while no virtual instrument exists does nothing, even if the action was enabled
    // at the time.
    if (!DM.VirtualInstrument()) {
        return;
    }
    // The window is made once, on first use, as a child of the main window. Later calls only show
    // it again and bring it to the front.
    if (!frmVirtualGen) {
        frmVirtualGen = new TfrmVirtualGen(DM, this);
    }
    frmVirtualGen->show();
    frmVirtualGen->raise();
    frmVirtualGen->activateWindow();
}

void TfrmMain::act_OutputPreviewExecute() {
    if (!frmOutputPreview) {
        frmOutputPreview = new TfrmOutputPreview(DM, this);
    }
    // A preview that is already open is recomputed from the current model. A hidden one is only
    // shown, without this call.
    if (frmOutputPreview->isVisible()) {
        frmOutputPreview->Recompute();
    }
    frmOutputPreview->show();
    frmOutputPreview->raise();
    frmOutputPreview->activateWindow();
}

void TfrmMain::FormCreate() {
    frameChA->cxEdStyle_Channel.Base = &DM.cxEdStyle_ChA;
    frameChB->cxEdStyle_Channel.Base = &DM.cxEdStyle_ChB;
    btnGenUpdate->setIcon(ImgListMain[3]);
    // Example: a width of 640 gives 320 and 320; an odd width such as 641 gives 320 and 321, so
    // the two panels always add up to the full width.
    const int half = pnlChannels->width() / 2;
    pnlChA->setFixedWidth(half);
    pnlChB->setFixedWidth(pnlChannels->width() - half);

    // The panels and the window listen to the data module from here on; the over-modulation
    // question is the window's, asked inside the cycle that finds the overflow.
    frameChA->OtherPanel = frameChB;
    frameChB->OtherPanel = frameChA;
    frameChA->ListenToDataModule();
    frameChB->ListenToDataModule();
    connect(&DM, &TDMmain::OverModulation, this, &TfrmMain::AskOverModulation,
            Qt::DirectConnection);
    frameChA->InitPanel();
    frameChB->InitPanel();
    for (TframeCh* frame : {frameChA, frameChB}) {
        // Both panels call back into the window for mode pages, sweep preparation and duplex
        // internal modulation, because these involve the other panel as well.
        frame->OnChSetMode = [this](TframeCh& p) { ChFrameSetMode(p); };
        frame->OnLFMmodePrep = [this](TframeCh& p) { ChLFMmodePrep(p); };
        frame->OnIntModApplied = [this](TframeCh& p) { ChIntModDuplexSync(p); };
    }
    // Sets the starting state of the connect and disconnect actions and the device label;
    // GenActiveChanged only reports later changes.
    act_GenConnectUpdate();
    act_GenDisconnectUpdate();
    UpdateDeviceStatus();
    // The connection and its reset frame wait until the window has been painted, so that they do
    // not delay it and a failed connection's message comes over it. A window that is not shown
    // (or never exposed, as on a hidden desktop) does not hold the connection back for long.
    QTimer::singleShot(0, this, [this] {
        // Deferred by a zero timer, this runs once the event loop is going. A visible window that
        // has not painted yet gets StartUpPaintWaitMs more. Whichever of this timer and
        // paintEvent's timer fires first finishes start-up; the other finds FStarted set and
        // returns.
        if (isVisible() && !FPainted) {
            QTimer::singleShot(StartUpPaintWaitMs, this, [this] { FinishStartUp(); });
        } else {
            FinishStartUp();
        }
    });
}

void TfrmMain::paintEvent(QPaintEvent* Event) {
    QMainWindow::paintEvent(Event);
    // FPainted is set only once, so later paints schedule nothing.
    if (!FPainted) {
        FPainted = true;
        // After this paint has reached the screen; a start-up already finished ignores it.
        QTimer::singleShot(0, this, [this] { FinishStartUp(); });
    }
}

void TfrmMain::FinishStartUp() {
    // Reached from several timers and from WhenIdle; after the first full run, every later call
    // returns here.
    if (FStarted) {
        return;
    }
    // A paint let through by a running cycle: start-up goes on once the cycle is over.
    if (DM.InCycleWait()) {
        // The call is repeated once the data module is idle. FStarted stays false until then, so
        // the timers that fire meanwhile still go through this check.
        DM.WhenIdle(this, [this] { FinishStartUp(); });
        return;
    }
    // Set before the steps run, so a WhenStarted call made from inside a step goes to WhenIdle
    // instead of the list being emptied.
    FStarted = true;
    QvGuard([this] {
        frameChA->CompletePanel();
        frameChB->CompletePanel();
    });
    // Auto-connect happens only when the option object exists and is on. It comes after the panels
    // are complete and before the queued steps.
    if (DM.optAutoConnect && DM.optAutoConnect->Value()) {
        QvGuard([this] { SetGenConnection(true); });
    }
    // The list is moved out and then cleared, because a moved-from vector's contents are not
    // specified. Steps run in the order they were queued, each in its own QvGuard call.
    const std::vector<std::function<void()>> steps = std::move(FStartSteps);
    FStartSteps.clear();
    for (const auto& step : steps) {
        QvGuard(step);
    }
}

void TfrmMain::WhenStarted(std::function<void()> Step) {
    // Once started, a step is not run at once but handed to the data module's WhenIdle; before
    // that it waits in FStartSteps for FinishStartUp.
    if (FStarted) {
        DM.WhenIdle(this, std::move(Step));
    } else {
        FStartSteps.push_back(std::move(Step));
    }
}

void TfrmMain::SetGenConnection(bool On) {
    // Example: connecting fails, AskForChip finds two free matching chips and the operator picks
    // one. The choice is saved and a second attempt is made. Only if the generator is still not on
    // does the failure message appear.
    DM.SetGenActive(On);
    if (On && !QvGen.Active() && AskForChip()) {
        DM.SetGenActive(true);
    }
    // Shown for any request that left the state other than asked, including a failed disconnect.
    if (QvGen.Active() != On) {
        ShowConnectionFailure(On);
    }
}

bool TfrmMain::AskForChip() {
    const TQvDeviceChoice wanted = DM.DeviceChoice();
    // Asking only makes sense when three things hold: the device type takes a chip, the saved USB
    // choice does not already name one, and the last attempt failed because no device could be
    // opened. Otherwise the caller does not retry.
    if (!QvDeviceRow(wanted.Device).TakesChip || wanted.Usb.NamesChip() ||
        QvGen.Status() != FT_DEVICE_NOT_OPENED) {
        return false;
    }
    TQvText error;
    std::vector<TQvUsbChip> chips;
    QStringList items;
    // Only chips that match the saved choice and are not busy are offered. items and chips are
    // filled in step, so a list index selects the same chip in both.
    for (TQvUsbChip& c : QvListUsbChips(wanted.Usb.Vendor, wanted.Usb.Product, error)) {
        if (wanted.Usb.Matches(c) && !c.Busy) {
            items << QString::fromStdString(c.Line());
            chips.push_back(std::move(c));
        }
    }
    if (chips.size() < 2) {
        return false; // nothing to choose between: the failure speaks for itself
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgChooseChip"));
    dialog.setWindowTitle(tr("Подключение к устройству"));
    dialog.setLabelText(tr("Подключено несколько микросхем FTDI. Какая из них — "
                           "генератор? Выбор запоминается (Параметры, Устройство)."));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The combo box is not editable, so the text is one of the items. A result of -1 from indexOf
    // is clamped to 0.
    const auto chosen =
        static_cast<std::size_t>(std::max<qsizetype>(0, items.indexOf(dialog.textValue())));
    TQvDeviceChoice named = wanted;
    // A chip with a serial number is remembered by serial; one without is remembered by its bus
    // path.
    if (chips[chosen].Serial.empty()) {
        named.Usb.BusPath = chips[chosen].BusPath;
    } else {
        named.Usb.Serial = chips[chosen].Serial;
    }
    // The device choice is set and the options are saved straight away, so the choice stays for
    // later runs; the return value tells SetGenConnection to try again.
    DM.SetDevice(named);
    DM.QvAppOptionsRep.SaveOptions();
    return true;
}

void TfrmMain::ShowConnectionFailure(bool On) {
    // On selects the text: true reports a failure to switch on, false a failure to switch off.
    TQvMessage message{.Name = QStringLiteral("msgConnection"),
                       .Icon = QMessageBox::Critical,
                       .Title = tr("Подключение к устройству"),
                       .Text = On ? tr("Невозможно включить генератор!")
                                  : tr("Невозможно выключить генератор!")};
    // The link's own words (libftdi's for USB) under the message, so that the operator sees why.
    if (const TQvGen4Link* link = QvGen.Link()) {
        message.Informative = QString::fromStdString(link->LastError().Shown());
    }
    TQvApplication::ShowMessage(message, this);
}

void TfrmMain::UpdateGenChannels() {
    // Both panels' fields are read before either panel writes anything.
    frameChA->CheckFields();
    // CheckFields for both panels come first, so a field refused in panel B stops the update
    // before panel A has written anything.
    frameChB->CheckFields();
    // The count of ended cycles is taken before writing, so the code below can tell whether a
    // cycle ran during the writes.
    const std::uint64_t cycles = DM.CyclesEnded();
    try {
        // Both panels write inside the lifetime of one batch object. On an exception the batch is
        // destroyed during unwinding, before the handler runs.
        TQvGen4UpdateBatch batch(QvGen);
        frameChA->ApplyToChannel();
        frameChB->ApplyToChannel();
    } catch (const EQvGen4Error&) {
        // After a failed write, both panels show the running state and the error goes on to the
        // caller.
        frameChA->ShowRunning();
        frameChB->ShowRunning();
        throw;
    }
    // Disconnected, no cycle refreshes the panels: they are refreshed here.
    if (DM.CyclesEnded() == cycles && QvGen.AutoUpdate()) {
        DM.RefreshPanels();
    }
}

void TfrmMain::act_GenConnectUpdate() {
    // Enabled only while the generator is not active. GenActiveChanged keeps it current.
    act_GenConnect->setEnabled(!QvGen.Active());
}

void TfrmMain::act_GenDisconnectUpdate() {
    // While a lost instrument is awaited, disconnecting ends the attempts.
    act_GenDisconnect->setEnabled(QvGen.Active() || DM.WaitingForInstrument());
}

void TfrmMain::UpdateDeviceStatus() {
    // Example: a connected device reads "Устройство: <caption>, подключено". A lost one being
    // waited for reads "связь потеряна, ожидание генератора…". Anything else reads "нет
    // подключения". The caption is translated in the "QvDevices" context.
    lblDevice->setText(
        tr("Устройство: %1, %2")
            .arg(QCoreApplication::translate("QvDevices", QvDeviceRow(DM.Device()).Caption),
                 QvGen.Active() ? tr("подключено")
                 : DM.WaitingForInstrument() ? tr("связь потеряна, ожидание генератора…")
                                             : tr("нет подключения")));
}

void TfrmMain::ShowInstrumentLost(const QString& Reason) {
    // The data module's reason appears as the informative text under the warning.
    TQvApplication::ShowMessage(
        {.Name = QStringLiteral("msgInstrumentLost"),
         .Icon = QMessageBox::Warning,
         .Title = tr("Подключение к устройству"),
         .Text = tr("Связь с генератором потеряна. Программа подключится к нему "
                    "снова, как только он появится."),
         .Informative = Reason},
        this);
}

void TfrmMain::miExitClick() {
    // Cancelling the save question keeps the program running and the generator as it was.
    if (!AskToSaveSetUp()) {
        return;
    }
    // FQuitting makes closeEvent skip the save question already answered. The generator is
    // switched off before closing, and a failure to do so shows a message but does not stop the
    // close.
    FQuitting = true;
    SetGenConnection(false);
    close();
}

void TfrmMain::QuitBySignal() {
    // No save question is asked on this path; unsaved set-up changes are not offered for saving.
    FQuitting = true;
    DM.SetQuittingBySignal();
    // Nobody may be there to answer a box: a failure is told on stderr and the program ends.
    QvReportToStderr([this] {
        DM.SetGenActive(false);
        if (QvGen.Active()) {
            const TQvGen4Link* link = QvGen.Link();
            QString text = tr("Невозможно выключить генератор!");
            if (link) {
                text += QLatin1Char(' ') + QString::fromStdString(link->LastError().Shown());
            }
            // The failure carries the link's own error text, after a space, when a link exists.
            throw EQvGen4Error(text.toStdString());
        }
    });
    close();
    // A dialog may be open; the program ends all the same.
    QCoreApplication::quit();
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
    // Ignoring the event keeps the window open when the operator cancels the save question.
    if (!FQuitting && !AskToSaveSetUp()) {
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
}

void TfrmMain::act_UpdateChlsExecute() {
    QWidget* focused = focusWidget();
    // A field being typed in commits its text (and normalises its separator) first.
    QLineEdit* edit = qobject_cast<QLineEdit*>(focused);
    // For an editable combo box, its inner line edit is the one to commit.
    if (auto* combo = qobject_cast<QComboBox*>(focused)) {
        edit = combo->lineEdit();
    }
    if (edit) {
        emit edit->editingFinished();
    }
    // Focus is moved to the update button while the channels are written and then returned to the
    // control that had it, if any.
    btnGenUpdate->setFocus();
    // The set-up is marked modified before writing, so it counts as changed even if the write then
    // fails.
    FSetUps.MarkModified();
    UpdateGenChannels();
    if (focused) {
        focused->setFocus();
    }
}

TfrmOptions& TfrmMain::OptionsDialog() {
    // Made on first use and kept. The destructor deletes it explicitly, before the panels it holds
    // references to.
    if (!frmOptions) {
        frmOptions = new TfrmOptions(DM, *frameChA, *frameChB, this);
    }
    return *frmOptions;
}

void TfrmMain::act_OptionsSetExecute() {
    TfrmOptions& dialog = OptionsDialog();
    dialog.OptionsToControls(false);
    if (dialog.exec() == QDialog::Accepted) {
        // Options and panel colours change only when the dialog is accepted; a cancelled dialog
        // leaves both alone.
        dialog.ControlsToOptions(true);
        frameChA->ApplyColorOptions(false);
        frameChB->ApplyColorOptions(false);
    }
}

// The calling panel is ignored: both panels are checked each time. Example: both in sweep mode, A
// shows PageLFMm and B shows PageLFMd. Only B in sweep mode, B shows PageLFMm.
void TfrmMain::ChFrameSetMode(TframeCh&) {
    const bool sweepA = frameChA->cmbBoxChMode->currentIndex() == TframeCh::ItemLFM;
    if (sweepA) {
        frameChA->pgCtrlChModes->setCurrentIndex(TframeCh::PageLFMm);
    }
    if (frameChB->cmbBoxChMode->currentIndex() == TframeCh::ItemLFM) {
        frameChB->pgCtrlChModes->setCurrentIndex(sweepA ? TframeCh::PageLFMd : TframeCh::PageLFMm);
    }
}

void TfrmMain::ChLFMmodePrep(TframeCh& Panel) {
    // Only panel B's preparation reaches across: A is prepared too. A's own preparation touches
    // nothing in B.
    if (&Panel == frameChB) {
        frameChA->PrepareLFM();
    }
}

void TfrmMain::ChIntModDuplexSync(TframeCh& Panel) {
    // Only when panel A applies internal modulation and the duplex option is on does B select
    // internal modulation silently; B's changes are not mirrored to A.
    if (&Panel == frameChA && QvGen.Options.EnableDuplexIntMod()) {
        frameChB->SelectIntModSilently();
    }
}

TframeCh& TfrmMain::PanelOf(TQvGen4ChNames Channel) const {
    // Any channel other than QGCN_A is taken as channel B.
    return Channel == QGCN_A ? *frameChA : *frameChB;
}

void TfrmMain::AskOverModulation(TQvGen4ChNames Ch, double Amplitude) {
    TframeCh& panel = PanelOf(Ch);
    TQvGen4Channel& channel = panel.Channel;
    // Every cycle checks again; an operator who said "Нет" is asked again only when the level,
    // the mode or the depth that causes the overflow has changed.
    const TOverModulation cause{channel.Mode(), channel.Amplitude(), Amplitude};
    std::optional<TOverModulation>& declined = FOverModDeclined[Ch == QGCN_A ? 0 : 1];
    if (declined && *declined == cause) {
        return;
    }
    // A cause that differs clears the old refusal, so a "Нет" is only remembered for the cause it
    // answered.
    declined.reset();
    const bool tuning = channel.Mode() == QGMdC_tuning;
    // The question names the modulation whose swing overflows.
    const QString caption = tuning ? tr("Ручная подстройка")
                            : channel.Mode() == QGMdC_IntModulation ? tr("Внутренняя модуляция")
                                                                    : tr("Внешняя модуляция");
    // Both channels may overflow at once: the first line names the one meant.
    const QString text = tr("Канал %1.\n").arg(QChar::fromLatin1(Ch == QGCN_A ? 'A' : 'B')) +
                         (tuning ? tr("Возможно переполнение регистра амплитуды.")
                                 : tr("Обнаружено наличие перемодуляции.")) +
                         tr("\nИсправить уровень сигнала?");
    const TQvMessage question{.Name = QStringLiteral("msgOverModulation"),
                              .Title = caption,
                              .Text = text,
                              .Buttons = QMessageBox::Yes | QMessageBox::No};
    // Yes sets the proposed amplitude on the channel and shows the new sine parameters in the
    // panel. Any other answer stores the cause, so the next cycle stays silent.
    if (TQvApplication::ShowMessage(question, this) == QMessageBox::Yes) {
        // The answer goes to the model inside its event: the cycle goes on with the new level.
        channel.Set_sinAmplitude(Amplitude);
        panel.ShowSineParams();
    } else {
        declined = cause;
    }
}

void TfrmMain::miHelpAboutClick() {
    // Shown modally on the stack and destroyed when exec returns.
    TfrmAbout about(this);
    about.exec();
}

void TfrmMain::act_TzwebPageExecute() {
    DM.OpenHomePage();
}

void TfrmMain::btnTzwebClick() {
    act_TzwebPage->trigger();
    // The logo takes no focus, so focus is put on the update button, where Enter runs it.
    btnGenUpdate->setFocus();
}

void TfrmMain::actHelpContentsExecute() {
    bool callDefault = false;
    // The help request goes to the data module's help handler; callDefault is not read afterwards.
    DM.ApplicationEventsMainHelp(TDMmain::HELP_CONTENTS, 0, callDefault);
}

void TfrmMain::actOnHelpContextExecute() {
    // F1: the help of the focused control's context, else of the window.
    const int context = HelpContextOf(focusWidget() ? focusWidget() : this);
    bool callDefault = false;
    DM.ApplicationEventsMainHelp(TDMmain::HELP_CONTEXT, context ? context : HC_MainWindow,
                                 callDefault);
}

void TfrmMain::keyPressEvent(QKeyEvent* Event) {
    // Enter that no control used runs the default button.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        act_UpdateChls->trigger();
        return;
    }
    QMainWindow::keyPressEvent(Event);
}

// --- Set-ups in files ---

// "Открыть настройки…", "Сохранить настройки…" and the recent files in the "Генератор" menu,
// before its options; files dropped on the window open too.
void TfrmMain::BuildSetUpFiles() {
    act_SetUpOpen = MakeAction(this, "act_SetUpOpen", tr("Открыть настройки…"),
                               tr("Открыть настройки"), tr("Открытие файла настроек генератора"));
    // Ctrl+O and Ctrl+S work from anywhere in the window because the actions are in miGen.
    act_SetUpOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    act_SetUpSave =
        MakeAction(this, "act_SetUpSave", tr("Сохранить настройки…"), tr("Сохранить настройки"),
                   tr("Сохранение настроек генератора в файл"));
    act_SetUpSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(act_SetUpOpen, &QAction::triggered, this,
            Guarded([this](bool) { act_SetUpOpenExecute(); }));
    connect(act_SetUpSave, &QAction::triggered, this,
            Guarded([this](bool) { act_SetUpSaveExecute(); }));
    miRecentFiles = new QMenu(tr("Последние файлы"), this);
    miRecentFiles->setObjectName(QStringLiteral("miRecentFiles"));

    // All four items go just before act_OptionsSet, so their order in the menu is open, save,
    // recent files, separator, and then options.
    QAction* before = act_OptionsSet;
    miGen->insertAction(before, act_SetUpOpen);
    miGen->insertAction(before, act_SetUpSave);
    miGen->insertMenu(before, miRecentFiles);
    miGen->insertSeparator(before);
    setAcceptDrops(true);

    // The session's rules, the window's menu, title and status bar. Loaded runs inside the
    // opening batch: the panels show the file before its outputs are held off.
    connect(
        &FSetUps, &TQvSetUpSession::Loaded, this,
        [this](TQvGen4ModesCommon ModeA, TQvGen4ModesCommon ModeB) {
            frameChA->ShowChannel(ModeA);
            frameChB->ShowChannel(ModeB);
        },
        Qt::DirectConnection);
    connect(&FSetUps, &TQvSetUpSession::StateChanged, this, &TfrmMain::UpdateTitle);
    connect(&FSetUps, &TQvSetUpSession::RecentFilesChanged, this, &TfrmMain::UpdateRecentMenu);
    connect(&FSetUps, &TQvSetUpSession::Notice, this,
            [this](const QString& Text) { statusBar()->showMessage(Text); });
    // Recent files that no longer exist are dropped first, then the menu and title are built once;
    // the session's signals keep them current after that.
    FSetUps.DropMissingRecentFiles();
    UpdateRecentMenu();
    UpdateTitle();
}

QString TfrmMain::AskSetUpFile(bool Save) {
    // Save mode allows a new name and appends "qvg" when none is typed; open mode accepts only an
    // existing file.
    QFileDialog dlg(this, Save ? tr("Сохранить настройки") : tr("Открыть настройки"));
    dlg.setObjectName(QStringLiteral("dlgSetUpFile"));
    dlg.setNameFilters({tr("Настройки генератора (*.qvg)"), tr("Все файлы (*)")});
    dlg.setDefaultSuffix(QStringLiteral("qvg"));
    dlg.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog starts at the current set-up file, or else in the folder of the first recent
    // file, or else where Qt starts it.
    if (!FSetUps.File().isEmpty()) {
        dlg.selectFile(FSetUps.File());
    } else if (const QStringList recent = FSetUps.RecentFiles(); !recent.isEmpty()) {
        dlg.setDirectory(QFileInfo(recent.front()).absolutePath());
    }
    // An empty string means the operator cancelled; callers then do nothing.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return {};
    }
    return dlg.selectedFiles().front();
}

void TfrmMain::act_SetUpOpenExecute() {
    if (const QString path = AskSetUpFile(false); !path.isEmpty()) {
        OpenSetUp(path);
    }
}

void TfrmMain::act_SetUpSaveExecute() {
    if (const QString path = AskSetUpFile(true); !path.isEmpty()) {
        SaveSetUp(path);
    }
}

// Always returns true; what the session does with the file is reported through its own signals.
bool TfrmMain::OpenSetUp(const QString& Path) {
    FSetUps.Open(Path);
    return true;
}

// Always returns true, like OpenSetUp.
bool TfrmMain::SaveSetUp(const QString& Path) {
    FSetUps.Save(Path);
    return true;
}

void TfrmMain::UpdateTitle() {
    setWindowTitle(FSetUps.Title(TQvApplication::TitleText()));
}

bool TfrmMain::AskToSaveSetUp() {
    // Without unsaved changes that need asking, closing goes ahead without a question.
    if (!FSetUps.MustAsk()) {
        return true;
    }
    const TQvMessage question{.Name = QStringLiteral("msgSaveSetUp"),
                              .Icon = QMessageBox::Question,
                              .Title = TQvApplication::TitleText(),
                              .Text = tr("Настройки изменены. Сохранить их в файле «%1»?")
                                          .arg(QFileInfo(FSetUps.File()).fileName()),
                              .Buttons =
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel};
    const QMessageBox::StandardButton answer = TQvApplication::ShowMessage(question, this);
    bool mayClose = false;
    // Save, Discard and Cancel map onto the session's answers; any other result, such as closing
    // the box, counts as Cancel. mayClose starts false and changes only when MayClose returns.
    QvGuard([&] {
        mayClose =
            FSetUps.MayClose(answer == QMessageBox::Save      ? TQvSetUpSession::TAnswer::Save
                             : answer == QMessageBox::Discard ? TQvSetUpSession::TAnswer::Discard
                                                              : TQvSetUpSession::TAnswer::Cancel);
    });
    return mayClose;
}

// The recent files as menu items.
void TfrmMain::UpdateRecentMenu() {
    const QStringList files = FSetUps.RecentFiles();
    // The menu is rebuilt from scratch on every change. Items are numbered from 1 with &
    // mnemonics, and each shows only the file name, with the full path as tooltip and status tip.
    miRecentFiles->clear();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QAction* a = miRecentFiles->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        a->setObjectName(QStringLiteral("miRecentFile%1").arg(i + 1));
        a->setToolTip(file);
        a->setStatusTip(file);
        connect(a, &QAction::triggered, this,
                Guarded([this, file](bool) { FSetUps.OpenRecent(file); }));
    }
    // An empty list leaves the submenu greyed out rather than hidden.
    miRecentFiles->setEnabled(!files.isEmpty());
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    // Only a drag of exactly one local file is accepted; anything else is not accepted, so no drop
    // follows.
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        Event->acceptProposedAction();
    }
}

void TfrmMain::dropEvent(QDropEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    // The check is repeated because a drop can arrive without the enter event having been
    // accepted.
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return;
    }
    Event->acceptProposedAction();
    const QString file = urls.front().toLocalFile();
    QvGuard([&] { OpenSetUp(file); });
}
