/*
 * Builds the main window in code and binds its two channel panels to the generator's channels A
 * and B. The actions are made first and then shared by the tool bar, the menus and the status-bar
 * hints. FormCreate then gives DM the panels, hooks the panels' callbacks back into this window
 * and, if the option says so, connects at start. DM's GenActiveChanged and DeviceChanged signals
 * keep the connect and disconnect actions, the virtual-instrument action and the device text
 * current. "Обновить" writes both panels in one batch.
 */
#include "frmMain.h"

#include "QvApplication.h"
#include "QvRoutines.h"
#include "frameCh.h"
#include "frmAbout.h"
#include "frmOptions.h"
#include "frmOutputPreview.h"
#include "frmVirtualGen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The action is owned by Owner and is deleted with it. The object name lets it be found by name. A
// tooltip is set only when a short hint is given, so actions without one keep Qt's default
// tooltip, taken from the caption.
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
    const QString letter{QLatin1Char(Letter)};
    // The same letter ends the check box caption and the mode action's text. In the action the &
    // before it makes the letter the menu accelerator.
    Panel.chBox_ChOpen->setText(QStringLiteral("Канал ") + letter);
    Panel.SetNameTextColor(Colors.NameText);
    Panel.cxEdStyle_Channel.Color = Colors.On;
    Panel.actCh_SetMode->setText(QStringLiteral("Выход канала &") + letter);
    Panel.actCh_SetMode->setShortcut(Shortcut);
    // Each panel starts on the page for no mode; ChFrameSetMode moves it to a sweep page later.
    Panel.pgCtrlChModes->setCurrentIndex(TframeCh::PageNone);
}

} // namespace

// QvGen is a reference to the generator inside DM_. DM is declared before it, so DM is bound
// first.
TfrmMain::TfrmMain(TDMmain& DM_, QWidget* Parent) : QMainWindow(Parent), DM(DM_), QvGen(DM_.QvGen) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(TQvApplication::Title));
    // No maximise button, because the window has a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetHelpContext(this, HC_MainWindow);

    // The order is needed. Every later step uses these actions, BuildMenu reads the panels'
    // actCh_SetMode from BuildChannelPanels, and BuildSignalViews searches for the help menu and
    // btnTzweb, so it must come last.
    BuildActions();
    BuildToolBar();
    BuildChannelPanels();
    BuildMenu();
    BuildStatusBar();
    BuildSignalViews();
    // Whenever the connection changes, each of the two actions is enabled only in the state where
    // it can act, and the device text is redrawn.
    connect(&DM, &TDMmain::GenActiveChanged, this, [this] {
        act_GenConnectUpdate();
        act_GenDisconnectUpdate();
        UpdateDeviceStatus();
    });
    connect(&DM, &TDMmain::DeviceChanged, this, &TfrmMain::UpdateDeviceStatus);

    FormCreate();
    // The height is the sum of the fixed parts: the menu bar, the tool bar fixed at 33, the panels
    // fixed at 451 and the status bar. For example, a 22-pixel menu bar and a 20-pixel status bar
    // give a window of 640 by 526.
    setFixedSize(640, menuBar()->sizeHint().height() + 33 + 451 + statusBar()->sizeHint().height());
}

TfrmMain::~TfrmMain() {
    // Events raised while the rest shuts down must not reach the panels.
    DM.FrameChA = nullptr;
    DM.FrameChB = nullptr;
}

// The window's actions with their hints and pictures, and their handlers.
void TfrmMain::BuildActions() {
    // The order of the pictures is relied on. Indices 0 to 3 are connect, disconnect, options and
    // update, and FormCreate uses index 3 again for btnGenUpdate.
    ImgListMain = {QIcon(QStringLiteral(":/icons/connect.png")),
                   QIcon(QStringLiteral(":/icons/disconnect.png")),
                   QIcon(QStringLiteral(":/icons/options.png")),
                   QIcon(QStringLiteral(":/icons/update.png"))};

    act_GenConnect =
        MakeAction(this, "act_GenConnect", QStringLiteral("Подключиться"),
                   QStringLiteral("Подключиться"), QStringLiteral("Подключение к генератору"));
    act_GenConnect->setIcon(ImgListMain[0]);
    act_GenDisconnect =
        MakeAction(this, "act_GenDisconnect", QStringLiteral("Отключиться"),
                   QStringLiteral("Отключиться"), QStringLiteral("Отключение от генератора"));
    act_GenDisconnect->setIcon(ImgListMain[1]);
    act_OptionsSet = MakeAction(
        this, "act_OptionsSet", QStringLiteral("Параметры..."), QStringLiteral("Параметры"),
        QStringLiteral("Открытие диалогового окна для настройки параметров приложения"));
    act_OptionsSet->setIcon(ImgListMain[2]);
    act_UpdateChls =
        MakeAction(this, "act_UpdateChls", QStringLiteral("Обновить"), QStringLiteral("Обновить"),
                   QStringLiteral("Обновление параметров каналов генератора"));
    act_UpdateChls->setIcon(ImgListMain[3]);
    actOnHelpContext = MakeAction(this, "actOnHelpContext", QStringLiteral("Содержание..."));
    actOnHelpContext->setShortcut(QKeySequence(Qt::Key_F1));
    act_TzwebPage = MakeAction(this, "act_TzwebPage", QStringLiteral("Домашняя страница"));
    actHelpContents = MakeAction(this, "actHelpContents", QStringLiteral("&Содержание"),
                                 QStringLiteral("Help Contents"));
    miExit = MakeAction(this, "miExit", QStringLiteral("В&ыход"));
    miHelpAbout = MakeAction(this, "miHelpAbout", QStringLiteral("&О программе..."));
    // The help action is in no menu or tool bar. Adding it to the window itself is what makes its
    // F1 shortcut work anywhere in the window.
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
    // This 33 is also counted in the constructor's fixed height.
    ToolBarMain->setFixedHeight(33);
    ToolBarMain->setIconSize(QSize(18, 18));
    ToolBarMain->addAction(act_GenConnect);
    ToolBarMain->addAction(act_GenDisconnect);
    ToolBarMain->addSeparator();
    ToolBarMain->addAction(act_OptionsSet);
    ToolBarMain->addSeparator();
    for (QAction* a : {act_GenConnect, act_GenDisconnect, act_OptionsSet}) {
        // widgetForAction can return null, hence the check; the three icon buttons are made square
        // at 25 pixels.
        if (QWidget* w = ToolBarMain->widgetForAction(a)) {
            w->setFixedSize(25, 25);
        }
    }
    btnGenUpdate = new QToolButton;
    btnGenUpdate->setObjectName(QStringLiteral("btnGenUpdate"));
    // The button takes its text, icon, hint and enabled state from act_UpdateChls.
    btnGenUpdate->setDefaultAction(act_UpdateChls);
    btnGenUpdate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnGenUpdate->setFixedSize(86, 25);
    // The button can take focus. act_UpdateChlsExecute and btnTzwebClick park the focus here.
    btnGenUpdate->setFocusPolicy(Qt::StrongFocus);
    ToolBarMain->addWidget(btnGenUpdate);
    // The expanding spacer pushes the logo to the right edge. BuildSignalViews inserts its action
    // just before this spacer.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarMain->addWidget(spacer);
    // A push button: the tool bar would shrink a tool button's picture to its own icon size.
    btnTzweb = new QPushButton;
    btnTzweb->setObjectName(QStringLiteral("btnTzweb"));
    btnTzweb->setIcon(QIcon(QStringLiteral(":/pictures/logo.png")));
    btnTzweb->setIconSize(QSize(83, 28));
    btnTzweb->setFixedSize(87, 32);
    // Clicking the logo leaves the focus where it was; btnTzwebClick then moves it to
    // btnGenUpdate.
    btnTzweb->setFocusPolicy(Qt::NoFocus);
    btnTzweb->setFlat(true);
    btnTzweb->setToolTip(QStringLiteral("Домашняя страница"));
    btnTzweb->setAccessibleName(QStringLiteral("Домашняя страница"));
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
    // Each panel fills its holder without margins, so the two holders' widths alone split the
    // window.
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
    // FormCreate halves this 640 between the two holders.
    pnlChannels->setFixedSize(640, 451);
    setCentralWidget(pnlChannels);
    // F2 and F3 become the shortcuts of the panels' mode actions, which BuildMenu puts in the
    // "Канал" menu.
    SetUpPanel(*frameChA, 'A', QvStartColorsChA, QKeySequence(Qt::Key_F2));
    SetUpPanel(*frameChB, 'B', QvStartColorsChB, QKeySequence(Qt::Key_F3));
    for (TframeCh* frame : {frameChA, frameChB}) {
        connect(frame, &TframeCh::ValueRefused, this, [this](const QString& Notice) {
            // A temporary message covers lblDevice while it is shown and clears itself after
            // RefusalNoticeMs, 5000 ms.
            statusBar()->showMessage(Notice, RefusalNoticeMs);
        });
    }
}

void TfrmMain::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("mnuMain"));
    QMenu* miGen = menuBar()->addMenu(QStringLiteral("&Генератор"));
    miGen->setObjectName(QStringLiteral("miGen"));
    miGen->addAction(act_GenConnect);
    miGen->addAction(act_GenDisconnect);
    miGen->addSeparator();
    miGen->addAction(act_OptionsSet);
    miGen->addSeparator();
    miGen->addAction(miExit);
    QMenu* miChannel = menuBar()->addMenu(QStringLiteral("&Канал"));
    miChannel->setObjectName(QStringLiteral("miChannel"));
    miChannel->addAction(frameChA->actCh_SetMode);
    miChannel->addAction(frameChB->actCh_SetMode);
    miChannel->addSeparator();
    miChannel->addAction(act_UpdateChls);
    QMenu* miHelp = menuBar()->addMenu(QStringLiteral("&Справка"));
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
    // Stretch 1 gives the label the whole width of the bar; action hints show over it as temporary
    // messages.
    statusBar()->addWidget(lblDevice, 1);
}

// What the outputs do: the virtual instrument's window (menu and tool bar, only while it is the
// device) and the preview computed from the model (menu, whatever the device).
void TfrmMain::BuildSignalViews() {
    act_VirtualGen = MakeAction(
        this, "act_VirtualGen", QStringLiteral("Виртуальный генератор"),
        QStringLiteral("Виртуальный генератор"),
        QStringLiteral("Выходы, монитор протокола, входы и неисправности виртуального генератора"));
    act_OutputPreview = MakeAction(
        this, "act_OutputPreview", QStringLiteral("Предпросмотр выходов"),
        QStringLiteral("Предпросмотр выходов"),
        QStringLiteral("Что сделают выходы при текущих настройках, расчёт без генератора"));
    connect(act_VirtualGen, &QAction::triggered, this,
            Guarded([this](bool) { act_VirtualGenExecute(); }));
    connect(act_OutputPreview, &QAction::triggered, this,
            Guarded([this](bool) { act_OutputPreviewExecute(); }));
    // DeviceChanged also drives UpdateDeviceStatus from the constructor; both slots run on each
    // change.
    connect(&DM, &TDMmain::DeviceChanged, this, &TfrmMain::act_VirtualGenUpdate);

    QMenu* miView = menuBar()->addMenu(QStringLiteral("&Вид"));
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
    // Finds the action just before the logo's widget, which is the spacer's. Inserting before it
    // gives: "Обновить", separator, "Виртуальный генератор", spacer, logo.
    for (QAction* a : ToolBarMain->actions()) {
        if (ToolBarMain->widgetForAction(a) == btnTzweb) {
            break;
        }
        spacer = a;
    }
    ToolBarMain->insertSeparator(spacer);
    ToolBarMain->insertAction(spacer, act_VirtualGen);
    // Sets the first enabled state, since no DeviceChanged has arrived yet.
    act_VirtualGenUpdate();
}

void TfrmMain::act_VirtualGenUpdate() {
    act_VirtualGen->setEnabled(DM.VirtualInstrument() != nullptr);
}

void TfrmMain::act_VirtualGenExecute() {
    if (!DM.VirtualInstrument()) {
        return;
    }
    // The window is made once and kept. Later calls only show it, raise it and focus it.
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
    // A preview already open is recomputed, so it shows the present settings.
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
    // With 640 pixels, A gets 320 and B gets the rest, so an odd width still fills the window.
    const int half = pnlChannels->width() / 2;
    pnlChA->setFixedWidth(half);
    pnlChB->setFixedWidth(pnlChannels->width() - half);

    // DM holds these panels from here until the destructor clears them.
    DM.FrameChA = frameChA;
    DM.FrameChB = frameChB;
    frameChA->InitPanel();
    frameChB->InitPanel();
    for (TframeCh* frame : {frameChA, frameChB}) {
        // Each panel calls back into this window, which decides what the other panel must do.
        frame->OnChSetMode = [this](TframeCh& p) { ChFrameSetMode(p); };
        frame->OnLFMmodePrep = [this](TframeCh& p) { ChLFMmodePrep(p); };
        frame->OnIntModApplied = [this](TframeCh& p) { ChIntModDuplexSync(p); };
    }
    act_GenConnectUpdate();
    act_GenDisconnectUpdate();
    UpdateDeviceStatus();
    // Connects at start only if the option exists and is set.
    if (DM.optAutoConnect && DM.optAutoConnect->Value()) {
        SetGenConnection(true);
    }
}

void TfrmMain::SetGenConnection(bool On) {
    QvGen.SetActive(On);
    // Success is judged by the state reached, not by the call. If connecting fails, Active() stays
    // false, and the message says "в" + "ключить".
    if (QvGen.Active() == On) {
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Подключение к устройству"),
                    QStringLiteral("Невозможно %1ключить генератор!")
                        .arg(On ? QStringLiteral("в") : QStringLiteral("вы")),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("msgConnection"));
    // The link's own words (libftdi's for USB) under the message, so that the operator sees why.
    if (const TQvGen4Link* link = QvGen.Link()) {
        box.setInformativeText(QString::fromStdString(link->LastErrorText()));
    }
    box.exec();
}

void TfrmMain::UpdateGenChannels() {
    // The batch lives until the function returns, so both panels are written within its span.
    TQvGen4UpdateBatch batch(QvGen);
    frameChA->ApplyToChannel();
    frameChB->ApplyToChannel();
}

void TfrmMain::act_GenConnectUpdate() {
    act_GenConnect->setEnabled(!QvGen.Active());
}

void TfrmMain::act_GenDisconnectUpdate() {
    act_GenDisconnect->setEnabled(QvGen.Active());
}

void TfrmMain::UpdateDeviceStatus() {
    lblDevice->setText(QStringLiteral("Устройство: %1, %2")
                           .arg(QString::fromUtf8(DeviceCaption(DM.Device())),
                                QvGen.Active() ? QStringLiteral("подключено")
                                               : QStringLiteral("нет подключения")));
}

void TfrmMain::miExitClick() {
    // Disconnects first; if that fails, the error box is shown and the window closes anyway.
    SetGenConnection(false);
    close();
}

void TfrmMain::act_UpdateChlsExecute() {
    QWidget* focused = focusWidget();
    // A field being typed in commits its text (and normalises its separator) first.
    QLineEdit* edit = qobject_cast<QLineEdit*>(focused);
    // An editable combo box is typed in through its line edit. For one that is not editable,
    // lineEdit() is null and nothing is emitted.
    if (auto* combo = qobject_cast<QComboBox*>(focused)) {
        edit = combo->lineEdit();
    }
    if (edit) {
        emit edit->editingFinished();
    }
    // The focus leaves the field before the panels are written and comes back to it afterwards.
    btnGenUpdate->setFocus();
    UpdateGenChannels();
    if (focused) {
        focused->setFocus();
    }
}

void TfrmMain::act_OptionsSetExecute() {
    if (!frmOptions) {
        // Does nothing until the entry point has set frmOptions.
        return;
    }
    // The controls are refilled from the options at every opening, so edits made before a Cancel
    // are not shown again. Only OK writes, saves and recolours both panels.
    frmOptions->OptionsToControls(false);
    if (frmOptions->exec() == QDialog::Accepted) {
        frmOptions->ControlsToOptions(true);
        frameChA->ApplyColorOptions(false);
        frameChB->ApplyColorOptions(false);
    }
}

void TfrmMain::ChFrameSetMode(TframeCh&) {
    // Both panels are rechecked, whichever one called. A sweeping A is on PageLFMm. B sweeps on
    // PageLFMd when A also sweeps, and on PageLFMm alone. A panel not in LFM keeps its page.
    const bool sweepA = frameChA->cmbBoxChMode->currentIndex() == TframeCh::ItemLFM;
    if (sweepA) {
        frameChA->pgCtrlChModes->setCurrentIndex(TframeCh::PageLFMm);
    }
    if (frameChB->cmbBoxChMode->currentIndex() == TframeCh::ItemLFM) {
        frameChB->pgCtrlChModes->setCurrentIndex(sweepA ? TframeCh::PageLFMd : TframeCh::PageLFMm);
    }
}

void TfrmMain::ChLFMmodePrep(TframeCh& Panel) {
    // Only B's sweep preparation also prepares A.
    if (&Panel == frameChB) {
        frameChA->PrepareLFM();
    }
}

void TfrmMain::ChIntModDuplexSync(TframeCh& Panel) {
    // Only a change on A is copied, and only while the duplex option is on; B is set without
    // raising its own handlers.
    if (&Panel == frameChA && QvGen.Options.EnableDuplexIntMod()) {
        frameChB->SelectIntModSilently();
    }
}

void TfrmMain::miHelpAboutClick() {
    TfrmAbout about(this);
    about.exec();
}

void TfrmMain::act_TzwebPageExecute() {
    DM.OpenUrl(QUrl(QString::fromLatin1(HomePageUrl)));
}

void TfrmMain::btnTzwebClick() {
    // Runs the same action as the menu, then gives the focus to "Обновить".
    act_TzwebPage->trigger();
    btnGenUpdate->setFocus();
}

void TfrmMain::actHelpContentsExecute() {
    bool callDefault = false;
    // callDefault is an output parameter that is not read here.
    DM.ApplicationEventsMainHelp(TDMmain::HELP_CONTENTS, 0, callDefault);
}

void TfrmMain::actOnHelpContextExecute() {
    // F1: the help of the focused control's context, else of the window.
    const int context = HelpContextOf(focusWidget() ? focusWidget() : this);
    bool callDefault = false;
    // A context of 0 means none was found, so the window's context is used instead.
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
