// The window on the real USB path (offscreen): connecting to the emulated chip, programming it,
// losing it in the middle of a cycle and getting it back, and choosing between several chips.
#include "QvApplication.h"
#include "QvEmulatedFtdi.h"
#include "QvProgramFixture.h"

#include <QComboBox>
#include <QInputDialog>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The program on the INI file's device, the USB instrument, opened as the program opens it.
struct TWindow : TQvProgram {
    explicit TWindow(const QByteArray& Ini) : TQvProgram({.Device = std::nullopt, .Ini = Ini}) {}
};

double CarrierKHz(TQvEmulatedFtdi& Usb, int Chip, TQvGen4ChNames Ch) {
    double kHz = 0;
    Usb.WithInstrument(Chip, [&](TQvVirtualInstrument& I) {
        kHz = I.Output(Ch).On ? I.WordToHz(I.Output(Ch).FreqWord) / 1000 : -1;
    });
    return kHz;
}

} // namespace

class TestUsbWindow : public QObject {
    Q_OBJECT
private slots:
    void ConnectsLosesTheChipMidCycleAndRestoresTheSetUp();
    void AsksWhichChipWhenSeveralArePluggedIn();
};

void TestUsbWindow::ConnectsLosesTheChipMidCycleAndRestoresTheSetUp() {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    TWindow w("[Common]\nDevice=usb\nAutoConnect=1\n");
    TQvGen4& gen = w.DM->QvGen;
    QTRY_VERIFY(gen.Active());
    gen.ChA.SetMode(QGMdC_gen);
    gen.ChA.Set_sinFrequency(2500);
    QCOMPARE(std::lround(CarrierKHz(usb, chip, QGCN_A)), 2500L);

    // The cable goes in the middle of the third frame of the next cycle.
    usb.FailWrite(chip, 3, 2, true);
    QvGuard([&] { gen.ChA.Set_sinFrequency(3000); });
    QTRY_COMPARE(w.Modal.Boxes.size(), std::size_t{1});
    QCOMPARE(w.Modal.Boxes[0].Name, QStringLiteral("msgInstrumentLost"));
    QVERIFY2(w.Modal.Boxes[0].Informative.contains(QStringLiteral("LIBUSB_ERROR_NO_DEVICE")),
             qPrintable(w.Modal.Boxes[0].Informative));
    QVERIFY(w.DM->WaitingForInstrument());
    QCOMPARE(gen.ChA.Frequency(), 3000.0); // the model keeps what the operator set

    // Back (the instrument was off meanwhile): the window reconnects and programs it again.
    usb.PlugIn(chip);
    QVERIFY(!gen.Active());
    QTRY_VERIFY_WITH_TIMEOUT(gen.Active(), 3 * TDMmain::ReconnectIntervalMs);
    QCOMPARE(std::lround(CarrierKHz(usb, chip, QGCN_A)), 3000L);
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { QCOMPARE(I.ProtocolErrorCount(), 0u); });
    QCOMPARE(w.Modal.Boxes.size(), std::size_t{1}); // one message for one loss
}

void TestUsbWindow::AsksWhichChipWhenSeveralArePluggedIn() {
    TQvEmulatedFtdi usb;
    const int other = usb.AddChip({.Serial = "A5XK3RJT", .Description = "USB-Serial Cable"});
    const int ours = usb.AddChip({.Serial = "QV4TN001", .Port = 3});
    TWindow w("[Common]\nDevice=usb\nAutoConnect=0\n");
    QStringList offered;
    w.Modal.OnDialog = [&](QDialog& d) {
        auto& ask = dynamic_cast<QInputDialog&>(d);
        QCOMPARE(ask.objectName(), QStringLiteral("dlgChooseChip"));
        offered = ask.comboBoxItems();
        ask.setTextValue(offered.value(1));
        ask.accept();
    };
    w.Main->act_GenConnect->trigger();
    QTRY_VERIFY(w.DM->QvGen.Active());
    QCOMPARE(
        offered,
        (QStringList{QStringLiteral("1-2  0403:6001  FTDI  USB-Serial Cable  serial A5XK3RJT"),
                     QStringLiteral("1-3  0403:6001  FTDI  FT232R USB UART  serial QV4TN001")}));
    QVERIFY(usb.Received(other).empty());
    QVERIFY(!usb.Received(ours).empty());
    QVERIFY2(w.IniText().contains("Device=usb:serial=QV4TN001"), w.IniText().constData());
    QVERIFY(w.Modal.Boxes.empty());

    // The options dialog's chooser lists what is plugged in, the stored choice selected; choosing
    // the other chip there moves the connection to it.
    usb.ClearReceived(ours);
    int listed = 0;
    QString current;
    w.Modal.OnDialog = [&](QDialog& d) {
        auto* chips = d.findChild<QComboBox*>(QStringLiteral("cmbBox_dev_Chip"));
        QVERIFY(chips);
        listed = chips->count();
        current = chips->currentText();
        chips->setCurrentIndex(chips->findData(QStringLiteral("serial=A5XK3RJT")));
        d.accept();
    };
    w.Main->act_OptionsSet->trigger();
    QCOMPARE(listed, 3); // "the only one plugged in" and the two chips
    QCOMPARE(current, offered.value(1));
    QTRY_VERIFY(w.DM->QvGen.Active());
    QVERIFY(!usb.Received(other).empty());
    // Ours got only resets (the dialog's cycle, the disconnection), never a set-up.
    const auto left = usb.Received(ours);
    QVERIFY(!left.empty() && left.size() % 6 == 0);
    for (std::size_t i = 0; i < left.size(); ++i) {
        QCOMPARE(left[i], std::uint8_t(i % 6 == 0 ? 0xF0 : 0));
    }
}

int main(int argc, char** argv) {
    if (const std::string why = TQvEmulatedFtdi::Unavailable(); !why.empty()) {
        std::printf("skipped: %s\n", why.c_str());
        return 77;
    }
    TQvApplication app(argc, argv);
    TestUsbWindow tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "TestUsbWindow.moc"
