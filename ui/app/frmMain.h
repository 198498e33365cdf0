// The main window: menu, tool bar, status bar and the two channel panels. It binds the panels to
// the generator's channels, connects and disconnects, writes both panels on "Обновить", opens the
// options dialog and the About box, asks the questions (over-modulation, saving a changed set-up)
// and keeps the panels consistent where one channel's mode depends on the other's. The set-up
// file rules are TQvSetUpSession's; the window gives them their menu, dialogs and status bar.
#pragma once

#include "DMmain.h"
#include "QvSetUpSession.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QPushButton;
class QToolButton;
class TframeCh;
class TfrmOptions;
class TfrmOutputPreview;
class TfrmVirtualGen;
class TQvHintStyle;

class TfrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TDMmain& DM, QWidget* Parent = nullptr);
    ~TfrmMain() override;

    void SetGenConnection(bool On);
    void UpdateGenChannels();

    // Panel hooks.
    void ChFrameSetMode(TframeCh& Panel);
    void ChLFMmodePrep(TframeCh& Panel);
    void ChIntModDuplexSync(TframeCh& Panel);

    // How long the status bar names a refused value.
    static constexpr int RefusalNoticeMs = 5000;

    // --- Set-ups in files (TQvSetUpSession) ---
    // Applies the set-up in Path to the model and the panels with both outputs off, then runs one
    // update cycle. A damaged or foreign file is refused with a message and changes nothing.
    // Returns whether the file was applied.
    bool OpenSetUp(const QString& Path);
    // Saves the model's set-up into Path; false (after the message) when it could not.
    bool SaveSetUp(const QString& Path);
    // The file of the set-up in use (empty: none) and whether the set-up changed since.
    QString SetUpFile() const { return FSetUps.File(); }
    bool SetUpModified() const { return FSetUps.Modified(); }
    // The recent files, newest first, as the INI file keeps them.
    QStringList RecentFiles() const { return FSetUps.RecentFiles(); }
    TQvSetUpSession& SetUps() { return FSetUps; }
    // Closes the program as "Выход" does, without questions (a quit signal).
    void QuitBySignal();

    // Runs Step from the message loop once start-up has finished: the window has been painted
    // (when it is shown) and the start-up connection made. Steps run in the order given.
    void WhenStarted(std::function<void()> Step);
    // How long a shown window that gets no paint holds the start-up connection back.
    static constexpr int StartUpPaintWaitMs = 1000;
    bool Started() const { return FStarted; }

    TDMmain& DM;
    TQvGen4& QvGen;
    // The options dialog, built when first asked for (it is not needed for the window to come up)
    // and kept from then on as a child of the main window.
    TfrmOptions& OptionsDialog();

    QToolBar* ToolBarMain;
    QToolButton* btnGenUpdate;
    QPushButton* btnTzweb; // the maker's logo at the right of the tool bar; opens the home page
    QWidget* pnlChannels;
    QWidget* pnlChA;
    QWidget* pnlChB;
    TframeCh* frameChA;
    TframeCh* frameChB;
    QLabel* lblDevice;
    std::array<QIcon, 4> ImgListMain;
    // Hints of every window in rounded windows with the information picture.
    TQvHintStyle* cxHintStyleCtrlMain;

    QAction* act_GenConnect;
    QAction* act_GenDisconnect;
    QAction* act_OptionsSet;
    QAction* act_UpdateChls;
    QAction* actOnHelpContext;
    QAction* act_TzwebPage; // "Домашняя страница"
    QAction* actHelpContents;
    QAction* miExit;
    QAction* miHelpAbout;
    QAction* act_SetUpOpen; // "Открыть настройки…"
    QAction* act_SetUpSave; // "Сохранить настройки…"
    QMenu* miGen;
    QMenu* miRecentFiles;
    QAction* act_VirtualGen; // "Виртуальный генератор": its window, while it is the device
    QAction* act_OutputPreview; // "Предпросмотр выходов": whatever the device
    // Created when first opened; children of the main window.
    TfrmVirtualGen* frmVirtualGen = nullptr;
    TfrmOutputPreview* frmOutputPreview = nullptr;
    TfrmOptions* frmOptions = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void BuildActions();
    void BuildToolBar();
    void BuildChannelPanels();
    void BuildMenu();
    void BuildStatusBar();
    void BuildSetUpFiles();
    void act_SetUpOpenExecute();
    void act_SetUpSaveExecute();
    QString AskSetUpFile(bool Save);
    void UpdateRecentMenu();
    void UpdateTitle();
    bool AskToSaveSetUp();
    // The over-modulation question, asked inside the update cycle: may Channel's level be
    // lowered to Amplitude? Once declined it is asked again only when its cause (the mode, the
    // level, the limit) changes.
    void AskOverModulation(TQvGen4ChNames Channel, double Amplitude);
    TframeCh& PanelOf(TQvGen4ChNames Channel) const;
    void ShowConnectionFailure(bool On);
    // Connecting found several FTDI chips and none chosen: asks which one is the instrument and
    // stores the choice. False when there was nothing to ask or the operator declined.
    bool AskForChip();
    void ShowInstrumentLost(const QString& Reason);
    void BuildSignalViews();
    void act_VirtualGenUpdate();
    void act_VirtualGenExecute();
    void act_OutputPreviewExecute();
    void FormCreate();
    void FinishStartUp();
    void act_GenConnectUpdate();
    void act_GenDisconnectUpdate();
    void UpdateDeviceStatus();
    void miExitClick();
    void act_UpdateChlsExecute();
    void act_OptionsSetExecute();
    void miHelpAboutClick();
    void act_TzwebPageExecute(); // the home page (Common/HomePage, else the help's start page)
    void btnTzwebClick(); // the logo: the home page, then the focus back to "Обновить"
    void actHelpContentsExecute();
    void actOnHelpContextExecute();

    TQvSetUpSession FSetUps;
    // What caused the over-modulation question a channel's operator last answered "Нет" to.
    struct TOverModulation {
        TQvGen4ModesCommon Mode;
        double Amplitude;
        double Limit;
        bool operator==(const TOverModulation&) const = default;
    };
    std::array<std::optional<TOverModulation>, 2> FOverModDeclined;
    bool FQuitting = false; // "Выход" or a quit signal: no more questions
    // Start-up: the first paint is awaited before connecting, so that the window shows at once.
    bool FPainted = false;
    bool FStarted = false;
    std::vector<std::function<void()>> FStartSteps;
};
