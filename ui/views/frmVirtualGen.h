// The window "Виртуальный генератор": what the virtual instrument's outputs do over time, the
// protocol monitor of every frame it received, the inputs it reads (the ADC input, external
// inputs 1 and 2) and switches that make it fail like a device, so that an operator without
// hardware sees the instrument react to every change and how the program meets a faulty device.
// Non-modal; its geometry is kept in the INI file.
#pragma once

#include "DMmain.h"
#include "QvAppOption.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;
class TQvOutputPlots;
class TQvVirtualInstrument;

class TfrmVirtualGen final : public QWidget {
    Q_OBJECT
public:
    // The forms an external input's source offers, in the order of its drop-down.
    enum TInputForm { InputSine, InputTriangle, InputRectangle };
    static constexpr int LIVE_REDRAW_MS = 200; // while an input moves an output
    static constexpr int ADC_STEPS = 100;      // slider positions per unit of the ADC input

    explicit TfrmVirtualGen(TDMmain& DM, QWidget* Parent = nullptr);
    ~TfrmVirtualGen() override;

    // The instrument's present time, s: the window's clock.
    double Now() const;
    // Reads the instrument again: the monitor's new lines and both outputs' plots.
    void Refresh();
    // Writes the monitor's lines as UTF-8 text; throws when the file cannot be written.
    void SaveMonitor(const QString& Path) const;

    TQvOutputPlots* OutputA;
    TQvOutputPlots* OutputB;
    QPlainTextEdit* memoMonitor;
    QPushButton* btnSaveMonitor;
    QSlider* sldADC;
    QLabel* lblADCLevel;
    std::array<QComboBox*, 2> cmbInputForm;
    std::array<QDoubleSpinBox*, 2> spnInputHz;
    std::array<QDoubleSpinBox*, 2> spnInputLevel;
    QCheckBox* chkFaultNoDevice;
    QPushButton* btnFaultWrite;
    QCheckBox* chkFaultSilentReads;
    QCheckBox* chkFaultPulledOut;
    QTimer* tmrLive;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    QWidget* BuildPlots();
    QWidget* BuildMonitor();
    QWidget* BuildInputs();
    QWidget* BuildFaults();
    void Bind();
    void ApplyInput(int Input);
    void ApplyAdc();
    void AppendMonitorLines();
    void RedrawPlots();
    void SaveGeometryOption();
    void btnSaveMonitorClick();

    TDMmain& DM;
    std::shared_ptr<TQvVirtualInstrument> FInstrument;
    std::uint64_t FMonitorSeq = 0;
    int FMonitorLines = 0;
    QElapsedTimer FClock;
    // The slider's positions over time (s, level), so that a plot of tuning shows its moves.
    std::shared_ptr<std::vector<std::pair<double, double>>> FAdcHistory;
    TQvAppOptionOwner FOptionOwner;
    TQvAppStrOption* optGeometry = nullptr; // VirtualGen/Geometry
};
