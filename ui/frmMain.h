// The main window: menu, tool bar, status bar and the two channel panels. It binds the panels to
// the generator's channels, connects and disconnects, writes both panels on "Обновить", opens the
// options dialog and the About box, and keeps the panels consistent where one channel's mode
// depends on the other's.
#pragma once

#include "DMmain.h"

#include <QMainWindow>

#include <array>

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

    // The maker's home page.
    static constexpr const char* HomePageUrl = "https://sivalon.example/";

    TDMmain& DM;
    TQvGen4& QvGen;
    // Set by the entry point once the dialog exists.
    TfrmOptions* frmOptions = nullptr;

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

    QAction* act_GenConnect;
    QAction* act_GenDisconnect;
    QAction* act_OptionsSet;
    QAction* act_UpdateChls;
    QAction* actOnHelpContext;
    QAction* act_TzwebPage; // "Домашняя страница": the maker's home page
    QAction* actHelpContents;
    QAction* miExit;
    QAction* miHelpAbout;
    QAction* act_VirtualGen; // "Виртуальный генератор": its window, while it is the device
    QAction* act_OutputPreview; // "Предпросмотр выходов": whatever the device
    // Created when first opened; children of the main window.
    TfrmVirtualGen* frmVirtualGen = nullptr;
    TfrmOutputPreview* frmOutputPreview = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void BuildActions();
    void BuildToolBar();
    void BuildChannelPanels();
    void BuildMenu();
    void BuildStatusBar();
    void BuildSignalViews();
    void act_VirtualGenUpdate();
    void act_VirtualGenExecute();
    void act_OutputPreviewExecute();
    void FormCreate();
    void act_GenConnectUpdate();
    void act_GenDisconnectUpdate();
    void UpdateDeviceStatus();
    void miExitClick();
    void act_UpdateChlsExecute();
    void act_OptionsSetExecute();
    void miHelpAboutClick();
    void act_TzwebPageExecute(); // opens the maker's home page in the browser
    void btnTzwebClick(); // the logo: the home page, then the focus back to "Обновить"
    void actHelpContentsExecute();
    void actOnHelpContextExecute();
};
