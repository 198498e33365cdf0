// Starts the program as "qvvantor --virtual" would, connects, switches both outputs on and saves
// a picture of the main window. With --page it first sets the panels up to show mode pages:
//   sweep       channel A on a single sweep, channel B on the sweep synchronised to it
//   keying      channel A on QPSK, channel B on BFSK
//   modulation  channel A modulated in frequency, channel B in amplitude (internal modulation)
//   intmod      the internal-modulation pages: A a rectangle from the microcontroller's memory
//               with its duplex option, B a triangle from the synthesizer's memory
//   tuning      channel A on manual tuning, channel B on external modulation of the phase
// With --window virtual the picture is of the window "Виртуальный генератор" instead, with
// --window options of the options dialog.
// Usage: qvvantor_screenshot FILE.png [--page sweep|keying|modulation|intmod|tuning]
//                            [--window virtual|options] [qvvantor options]
#include "QvLFMPage.h"
#include "QvLFMdPage.h"
#include "QvRoutines.h"
#include "QvVantorMain.h"
#include "QvXSKPage.h"
#include "frameCh.h"
#include "frmMain.h"
#include "frmOptions.h"
#include "frmVirtualGen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void ShowSweepPages(TfrmMain& Main) {
    TframeCh& a = *Main.frameChA;
    TframeCh& b = *Main.frameChB;
    a.cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    b.cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    auto* page = a.findChild<TQvLFMPage*>();
    page->edtLFM_freqBot->setText(QStringLiteral("10"));
    page->edtLFM_freqTop->setText(QStringLiteral("20"));
    page->edtLFM_incT0->setText(QStringLiteral("1"));
    page->edtLFM_incT1->setText(QStringLiteral("2"));
    page->edtLFM_decT0->setText(QStringLiteral("4"));
    page->edtLFM_decT1->setText(QStringLiteral("2"));
    b.findChild<TQvLFMdPage*>()->edtLFM_freqDelta->setText(FloatToStr(0.5));
    Main.act_UpdateChls->trigger();
}

void ShowKeyingPages(TfrmMain& Main) {
    TframeCh& a = *Main.frameChA;
    TframeCh& b = *Main.frameChB;
    a.cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
    b.cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
    auto* qpsk = a.findChild<TQvXSKPage*>();
    qpsk->rdBtn_xSK[TQvXSKPage::ItemQPSK]->click();
    auto* bfsk = b.findChild<TQvXSKPage*>();
    bfsk->edt_xSK_p[0]->setText(QStringLiteral("10"));
    bfsk->edt_xSK_p[1]->setText(FloatToStr(10.5));
    Main.act_UpdateChls->trigger();
}

template <class T> T* Named(QWidget* Parent, const char* Name) {
    return Parent->findChild<T*>(QString::fromLatin1(Name));
}

// Channel A's output on again where B's mode switched it off.
void OutputAOn(TfrmMain& Main) {
    if (!Main.frameChA->actCh_SetMode->isChecked()) {
        Main.frameChA->actCh_SetMode->trigger();
    }
}

void ShowIntModPages(TfrmMain& Main) {
    TframeCh& a = *Main.frameChA;
    TframeCh& b = *Main.frameChB;
    a.cmbBoxChMode->setCurrentIndex(TframeCh::ItemIntMod);
    Named<QComboBox>(&a, "cmbBox_IntModFunc")->setCurrentIndex(2);
    b.cmbBoxChMode->setCurrentIndex(TframeCh::ItemIntMod);
    Named<QRadioButton>(&b, "rdBtnIntMod_ramDDS")->click();
    Named<QComboBox>(&b, "cmbBox_IntModFunc")->setCurrentIndex(1);
    Main.act_UpdateChls->trigger();
    OutputAOn(Main);
}

void ShowTuningPages(TfrmMain& Main) {
    TframeCh& a = *Main.frameChA;
    TframeCh& b = *Main.frameChB;
    a.edtAmpl->setCurrentText(QStringLiteral("-10"));
    b.edtAmpl->setCurrentText(QStringLiteral("-10"));
    a.cmbBoxChMode->setCurrentIndex(TframeCh::ItemTuner);
    Named<QComboBox>(&a, "cmbBox_TunerBy")->setCurrentIndex(2);
    b.cmbBoxChMode->setCurrentIndex(TframeCh::ItemExtMod);
    Named<QComboBox>(&b, "cmbBox_ExtModBy")->setCurrentIndex(1);
    Main.act_UpdateChls->trigger();
    OutputAOn(Main);
}

// The model set up directly, in one cycle: A modulated in frequency by a 1 kHz sine, B in
// amplitude by a 2 kHz triangle.
void SetUpModulation(TfrmMain& Main) {
    TQvGen4& gen = Main.QvGen;
    TQvGen4UpdateBatch batch(gen);
    gen.ChA.SetOpened(true);
    gen.ChA.SetMode(QGMdC_IntModulation);
    gen.ChA.Set_sinFrequency(10000);
    gen.ChA.IntModulation.SetType(QGAFPms_freq);
    gen.ChA.IntModulation.SetFm(1000);
    gen.ChB.SetOpened(true);
    gen.ChB.SetMode(QGMdC_IntModulation);
    gen.ChB.Set_sinAmplitude(60);
    gen.ChB.IntModulation.SetType(QGAFPms_ampl);
    gen.ChB.IntModulation.SetMathFuncType(QMFT_triangle);
    gen.ChB.IntModulation.SetFm(2000);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qvvantor_screenshot FILE.png [--page sweep|keying] "
                             "[options]\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    std::string page;
    std::string window;
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            page = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
            window = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    if (!page.empty() && page != "sweep" && page != "keying" && page != "modulation" &&
        page != "intmod" && page != "tuning") {
        std::fprintf(stderr, "unknown page: %s\n", page.c_str());
        return 2;
    }
    if (!window.empty() && window != "virtual" && window != "options") {
        std::fprintf(stderr, "unknown window: %s\n", window.c_str());
        return 2;
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    bool saved = false;
    RunQvVantor(count, args.data(), [&](TfrmMain& Main) {
        if (!Main.QvGen.Active()) {
            Main.act_GenConnect->trigger();
        }
        Main.frameChA->actCh_SetMode->trigger();
        Main.frameChB->actCh_SetMode->trigger();
        if (page == "sweep") {
            ShowSweepPages(Main);
        } else if (page == "keying") {
            ShowKeyingPages(Main);
        } else if (page == "modulation") {
            SetUpModulation(Main);
        } else if (page == "intmod") {
            ShowIntModPages(Main);
        } else if (page == "tuning") {
            ShowTuningPages(Main);
        }
        QWidget* shown = &Main;
        if (window == "virtual") {
            Main.act_VirtualGen->trigger();
            shown = Main.frmVirtualGen;
            shown->resize(1200, 860);
        } else if (window == "options") {
            TfrmOptions& options = Main.OptionsDialog();
            options.OptionsToControls(false);
            options.show();
            shown = &options;
        }
        // Let the window paint before it is grabbed.
        QTimer::singleShot(700, &Main, [&Main, shown, &saved, target] {
            saved = shown->grab().save(target);
            Main.close();
        });
    });
    return saved ? 0 : 1;
}
