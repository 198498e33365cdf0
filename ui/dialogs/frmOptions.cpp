/*
 * Builds and runs the options dialog. A category tree on the left selects a page of the stacked
 * widget on the right; each node carries the index of its page. The pages are the clock,
 * auto-connect, device and language page, an empty one for "Цвета", and one colour page per
 * channel. OptionsToControls fills the controls from DM's options and the two panel colour sets.
 * ControlsToOptions checks the clock before it copies anything back, applies the generator
 * options, stores the device only when it changed, and saves on request. The reference-frequency
 * field recomputes the multiplier, and either of the two recomputes the resulting-frequency label.
 */
#include "frmOptions.h"

#include "DMmain.h"
#include "QvApplication.h"
#include "QvColorBox.h"
#include "QvGen4Errors.h"
#include "QvPanelColors.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"
#include "QvStyle.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <cmath>

namespace {

// The item data role that holds a tree node's absolute index. The indices 0 to 3 are the indices
// of the pages in pgCtrlSections.
constexpr int AbsIndexRole = Qt::UserRole + 1;

// Returns a caption label bound to Field as its buddy, so that its mnemonic focuses Field. The
// same text becomes Field's accessible name. The caller places the label.
QLabel* Buddy(const QString& Caption, QWidget* Field) {
    auto* label = new QLabel(Caption);
    label->setBuddy(Field);
    Field->setAccessibleName(Caption);
    return label;
}

} // namespace

TfrmOptions::TfrmOptions(TDMmain& DM_, TQvPanelColorOptions& ColorsA, TQvPanelColorOptions& ColorsB,
                         QWidget* Parent)
    : QDialog(Parent), DM(DM_), FColorsA(ColorsA), FColorsB(ColorsB) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Параметры"));
    // A title bar with a close and a context-help button. event() turns the help button into the
    // dialog's help page.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    SetHelpContext(this, HC_Options);

    // The builders must run first: LayOutDialog, ConnectHandlers and FormCreate use the widgets
    // they create.
    BuildCategoryTree();
    BuildSections();
    BuildButtons();
    LayOutDialog();
    ConnectHandlers();
    FormCreate();
    // Larger for a larger font, so that every page shows its texts whole.
    setFixedSize(QSize(600, 417).expandedTo(minimumSizeHint()));
}

// The category tree on the left; a node's absolute index is the index of its page.
void TfrmOptions::BuildCategoryTree() {
    pnlCategrs = new QWidget;
    pnlCategrs->setObjectName(QStringLiteral("pnlCategrs"));
    treeViewCategrs = new QTreeWidget;
    treeViewCategrs->setObjectName(QStringLiteral("treeViewCategrs"));
    treeViewCategrs->setAccessibleName(tr("Разделы"));
    treeViewCategrs->setHeaderHidden(true);
    // The tree can never collapse: there are no expand decorations, and ConnectHandlers re-expands
    // any node that collapses.
    treeViewCategrs->setRootIsDecorated(false);
    treeViewCategrs->setItemsExpandable(false);
    treeViewCategrs->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeViewCategrs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeViewCategrs->setFixedWidth(QvScaled(140));
    auto* common = new QTreeWidgetItem(treeViewCategrs, {tr("Общие")});
    auto* colours = new QTreeWidgetItem(treeViewCategrs, {tr("Цвета")});
    auto* colA = new QTreeWidgetItem(colours, {tr("Канал A")});
    auto* colB = new QTreeWidgetItem(colours, {tr("Канал B")});
    int index = 0;
    // Numbers the nodes in this order, 0 "Общие", 1 "Цвета", 2 channel A, 3 channel B. It matches
    // the order of Pages.
    for (QTreeWidgetItem* node : {common, colours, colA, colB}) {
        node->setData(0, AbsIndexRole, index++);
    }
    // The selection stays visible while the tree has no focus.
    QPalette treePal = treeViewCategrs->palette();
    treePal.setColor(QPalette::Inactive, QPalette::Highlight,
                     treePal.color(QPalette::Active, QPalette::Highlight));
    treePal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     treePal.color(QPalette::Active, QPalette::HighlightedText));
    treeViewCategrs->setPalette(treePal);
    (new QVBoxLayout(pnlCategrs))->addWidget(treeViewCategrs);
}

// The section title and the page control on the right, with its four pages.
void TfrmOptions::BuildSections() {
    pnlOptions = new QWidget;
    pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
    lblSection = new QLabel;
    lblSection->setObjectName(QStringLiteral("lblSection"));
    QFont bold = lblSection->font();
    bold.setBold(true);
    lblSection->setFont(bold);
    lblSection->setAutoFillBackground(true);
    lblSection->setStyleSheet(
        QStringLiteral("QLabel { background-color: #A6CAF0; border: 1px solid gray; }"));
    pgCtrlSections = new QStackedWidget;
    pgCtrlSections->setObjectName(QStringLiteral("pgCtrlSections"));
    pgCtrlSections->setFocusPolicy(Qt::NoFocus);

    // Object names and titles in the same order as Pages. QT_TR_NOOP only marks a title for
    // translation; tr translates it when it is set. pgCtrlSectionsChange shows the title.
    const std::array<std::pair<const char*, const char*>, 4> pageNames{{
        {"tabSh_Common", QT_TR_NOOP("Общие")},
        {"tabSh_clrs", QT_TR_NOOP("Цвета")},
        {"tabSh_clr_chA", QT_TR_NOOP("Цвета: Канал A")},
        {"tabSh_clr_chB", QT_TR_NOOP("Цвета: Канал B")},
    }};
    // Page 1 is an empty widget. treeViewCategrsChange sends the "Цвета" node to its first child,
    // so that page is not selected through the tree. Each BuildColourPage call stores its three
    // boxes in the member pointers given.
    Pages = {BuildCommonPage(), new QWidget,
             BuildColourPage(QStringLiteral("A"),
                             {&clrBox_clr_chA_NameText, &clrBox_clr_chA_On, &clrBox_clr_chA_Off}),
             BuildColourPage(QStringLiteral("B"),
                             {&clrBox_clr_chB_NameText, &clrBox_clr_chB_On, &clrBox_clr_chB_Off})};
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        Pages[i]->setObjectName(QString::fromLatin1(pageNames[i].first));
        Pages[i]->setWindowTitle(tr(pageNames[i].second));
        pgCtrlSections->addWidget(Pages[i]);
    }
    auto* right = new QVBoxLayout(pnlOptions);
    right->addWidget(lblSection);
    right->addWidget(pgCtrlSections, 1);
}

// "Общие": the reference clock, connecting at start and the device.
QWidget* TfrmOptions::BuildCommonPage() {
    auto* pageCommon = new QWidget;
    QFont bold = font();
    bold.setBold(true);
    ChBox_gen_UseExtRefFreq = new QCheckBox(tr("Использовать внешний источник опорной частоты"));
    ChBox_gen_UseExtRefFreq->setObjectName(QStringLiteral("ChBox_gen_UseExtRefFreq"));
    grpBox_RefFreq = new QGroupBox(tr("Тактовая частота"));
    grpBox_RefFreq->setObjectName(QStringLiteral("grpBox_RefFreq"));
    // The field takes only text that matches the FreqInMHz mask. "25" stands until
    // OptionsToControls writes the stored value.
    edt_RefFreq = new QLineEdit(QStringLiteral("25"));
    edt_RefFreq->setObjectName(QStringLiteral("edt_RefFreq"));
    edt_RefFreq->setValidator(
        new QRegularExpressionValidator(MaskExpression(TQvMask::FreqInMHz), edt_RefFreq));
    edtFreqScale = new QSpinBox;
    edtFreqScale->setObjectName(QStringLiteral("edtFreqScale"));
    // Set to the generator's limits; setValue clamps anything outside them.
    edtFreqScale->setRange(TQvGen4::FREQSCALE_MIN, TQvGen4::FREQSCALE_MAX);
    edtFreqScale->setValue(TQvGen4::FREQSCALE_MIN);
    // A placeholder until UpdateGenFreqLabel writes reference × multiplier.
    lblGenFreq = new QLabel(QStringLiteral("400"));
    lblGenFreq->setObjectName(QStringLiteral("lblGenFreq"));
    lblGenFreq->setFont(bold);
    lblGenFreq->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblGenFreq->setFixedWidth(QvScaled(80));
    auto* clock = new QGridLayout(grpBox_RefFreq);
    clock->addWidget(Buddy(tr("Опорная частота"), edt_RefFreq), 0, 0);
    clock->addWidget(edt_RefFreq, 0, 1);
    clock->addWidget(new QLabel(tr("МГц")), 0, 2);
    clock->addWidget(Buddy(tr("Множитель"), edtFreqScale), 1, 0);
    clock->addWidget(edtFreqScale, 1, 1);
    auto* genFreqCaption = new QLabel(tr("Результирующая частота"));
    lblGenFreq->setAccessibleName(genFreqCaption->text());
    clock->addWidget(genFreqCaption, 2, 0);
    clock->addWidget(lblGenFreq, 2, 1, Qt::AlignRight);
    clock->addWidget(new QLabel(tr("МГц")), 2, 2);
    chBox_comn_AutoConnect = new QCheckBox(tr("Подключаться к генератору при старте программы"));
    chBox_comn_AutoConnect->setObjectName(QStringLiteral("chBox_comn_AutoConnect"));
    grpBox_Device = new QGroupBox(tr("Устройство"));
    grpBox_Device->setObjectName(QStringLiteral("grpBox_Device"));
    cmbBox_dev_Chip = new QComboBox;
    cmbBox_dev_Chip->setObjectName(QStringLiteral("cmbBox_dev_Chip"));
    btn_dev_Refresh = new QPushButton(tr("Обновить список"));
    btn_dev_Refresh->setObjectName(QStringLiteral("btn_dev_Refresh"));
    // The chips' lines are long: the field takes the width there is, its list shows them whole.
    cmbBox_dev_Chip->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbBox_dev_Chip->setMinimumContentsLength(16);
    auto* chip = new QGridLayout;
    chip->addWidget(Buddy(tr("Микросхема"), cmbBox_dev_Chip), 0, 0);
    chip->addWidget(cmbBox_dev_Chip, 0, 1);
    chip->addWidget(btn_dev_Refresh, 1, 1, Qt::AlignLeft);
    chip->setColumnStretch(1, 1);
    // The chip chooser under the device that runs on a chip.
    auto* device = new QVBoxLayout(grpBox_Device);
    // One radio button per QvDevices row, kept in rdBtn_dev with its device. A row that takes a
    // chip gets the chip grid below it, and its button enables or disables the chip field and the
    // refresh button as it toggles.
    for (const TQvDeviceRow& row : QvDevices()) {
        auto* button = new QRadioButton(QCoreApplication::translate("QvDevices", row.Caption));
        button->setObjectName(QStringLiteral("rdBtn_dev_") + QString::fromUtf8(row.Key));
        rdBtn_dev.emplace_back(row.Device, button);
        device->addWidget(button);
        if (row.TakesChip) {
            device->addLayout(chip);
            connect(button, &QRadioButton::toggled, cmbBox_dev_Chip, &QWidget::setEnabled);
            connect(button, &QRadioButton::toggled, btn_dev_Refresh, &QWidget::setEnabled);
        }
    }
    // Re-reads the chip list while keeping the current item's selection chosen. When that item's
    // text does not parse, a default TQvUsbSelect is used instead.
    connect(btn_dev_Refresh, &QPushButton::clicked, this, Guarded([this](bool) {
                TQvText error;
                const auto chosen = TQvUsbSelect::Parse(
                    cmbBox_dev_Chip->currentData().toString().toStdString(), error);
                FillChipList(chosen.value_or(TQvUsbSelect{}));
            }));
    cmbBox_comn_Language = new QComboBox;
    cmbBox_comn_Language->setObjectName(QStringLiteral("cmbBox_comn_Language"));
    // The language names stay in their own language, so that each can be found in any.
    cmbBox_comn_Language->addItem(tr("Как в системе"), QStringLiteral("auto"));
    cmbBox_comn_Language->addItem(QStringLiteral("Русский"), QStringLiteral("ru"));
    cmbBox_comn_Language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    auto* language = new QHBoxLayout;
    language->addWidget(Buddy(tr("Язык"), cmbBox_comn_Language));
    // The list takes the room left, so that each language's name shows whole at any font size.
    language->addWidget(cmbBox_comn_Language, 1);
    language->addWidget(new QLabel(tr("(при следующем запуске)")));
    auto* commonLayout = new QVBoxLayout(pageCommon);
    commonLayout->addWidget(ChBox_gen_UseExtRefFreq);
    commonLayout->addWidget(grpBox_RefFreq);
    commonLayout->addWidget(chBox_comn_AutoConnect);
    commonLayout->addWidget(grpBox_Device);
    commonLayout->addLayout(language);
    commonLayout->addStretch();
    return pageCommon;
}

// "Цвета: Канал …": the three colour pickers of one channel.
QWidget* TfrmOptions::BuildColourPage(const QString& Letter, std::array<TQvColorBox**, 3> Boxes) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The suffixes produce object names such as clrBox_clr_chA_On, matching the member names.
    const std::array<const char*, 3> suffix{"NameText", "On", "Off"};
    const std::array<QString, 3> caption{tr("Заголовок канала"), tr("Активная панель"),
                                         tr("Неактивная панель")};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* box = new TQvColorBox;
        box->setObjectName(QStringLiteral("clrBox_clr_ch") + Letter + QLatin1Char('_') +
                           QString::fromLatin1(suffix[i]));
        form->addRow(Buddy(caption[i], box), box);
        *Boxes[i] = box;
    }
    return page;
}

// OK and Cancel at the bottom.
void TfrmOptions::BuildButtons() {
    pnlOkCancelButtons = new QWidget;
    pnlOkCancelButtons->setObjectName(QStringLiteral("pnlOkCancelButtons"));
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Отмена"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK goes through btnOKClick, which checks the clock first. Cancel rejects at once and copies
    // nothing.
    connect(btnOK, &QPushButton::clicked, this, Guarded([this](bool) { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout(pnlOkCancelButtons);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
}

void TfrmOptions::LayOutDialog() {
    auto* middle = new QHBoxLayout;
    middle->addWidget(pnlCategrs);
    middle->addWidget(pnlOptions, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(middle, 1);
    all->addWidget(pnlOkCancelButtons);
}

void TfrmOptions::ConnectHandlers() {
    connect(
        treeViewCategrs, &QTreeWidget::currentItemChanged, this,
        Guarded([this](QTreeWidgetItem* Node, QTreeWidgetItem*) { treeViewCategrsChange(Node); }));
    // Undoes any collapse, so the channel nodes stay reachable.
    connect(treeViewCategrs, &QTreeWidget::itemCollapsed, treeViewCategrs,
            [this](QTreeWidgetItem* Node) { treeViewCategrs->expandItem(Node); });
    connect(pgCtrlSections, &QStackedWidget::currentChanged, this,
            Guarded([this](int) { pgCtrlSectionsChange(); }));
    connect(ChBox_gen_UseExtRefFreq, &QCheckBox::toggled, this,
            Guarded([this](bool) { ChBox_gen_UseExtRefFreqPropertiesChange(); }));
    // Every change of the text recomputes the multiplier and the result; a text that is no
    // number yet (an emptied field, a lone separator, a 0 on the way to 0,5) waits for the
    // field to be left, where its error is shown, instead of a message at every keystroke.
    connect(edt_RefFreq, &QLineEdit::textChanged, this, Guarded([this](const QString& Text) {
                // Examples: "0" parses to 0 and is skipped, since FreqScaleFor throws on zero.
                // "0,5" is converted to the locale separator, parses to 0.5 and recomputes. ","
                // throws EQvConvertError and returns.
                QString text = Text;
                FixDecimalSeparator(text, LocaleDecimalSeparator());
                double value = 0;
                try {
                    value = StrToFloat(text);
                } catch (const EQvConvertError&) {
                    return;
                }
                if (value != 0) {
                    edt_RefFreqPropertiesEditValueChanged();
                }
            }));
    connect(edt_RefFreq, &QLineEdit::editingFinished, this,
            Guarded([this] { edt_RefFreqPropertiesEditValueChanged(); }));
    connect(edtFreqScale, &QSpinBox::valueChanged, this,
            Guarded([this](int) { edtFreqScalePropertiesChange(); }));
    // F1 opens the help of the focused field, not the dialog's.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, Guarded([this] { ShowContextHelp(); }));
}

void TfrmOptions::FormCreate() {
    // setCurrentItem lands on page 0, which is already current, so currentChanged never fires. The
    // section title is therefore set directly below, and the clock group is enabled to match its
    // check box.
    treeViewCategrs->expandAll();
    treeViewCategrs->setCurrentItem(treeViewCategrs->topLevelItem(0));
    pgCtrlSectionsChange();
    ChBox_gen_UseExtRefFreqPropertiesChange();
}

bool TfrmOptions::event(QEvent* Event) {
    // The title bar's help button opens the dialog's help page instead of "What's this".
    if (Event->type() == QEvent::EnterWhatsThisMode) {
        // Leaves the mode Qt has just entered and returns true, so the dialog never waits for a
        // "What's this" click.
        QWhatsThis::leaveWhatsThisMode();
        QvGuard([this] {
            bool callDefault = false;
            DM.ApplicationEventsMainHelp(TDMmain::HELP_CONTEXT, HC_Options, callDefault);
        });
        return true;
    }
    return QDialog::event(Event);
}

void TfrmOptions::ShowContextHelp() {
    // Uses the focused widget's help context, or the dialog's when nothing has focus. A context of
    // 0 falls back to HC_Options. callDefault is not read afterwards.
    const int context = HelpContextOf(focusWidget() ? focusWidget() : this);
    bool callDefault = false;
    DM.ApplicationEventsMainHelp(TDMmain::HELP_CONTEXT, context ? context : HC_Options,
                                 callDefault);
}

void TfrmOptions::treeViewCategrsChange(QTreeWidgetItem* Node) {
    // currentItemChanged can pass no item.
    if (!Node) {
        return;
    }
    // "Цвета" has no page of its own: it opens its first channel. A click selects the clicked
    // row after this handler has run, so once the click is over the highlight is put back on
    // the channel shown.
    if (Node->data(0, AbsIndexRole).toInt() == 1) {
        QTreeWidgetItem* first = Node->child(0);
        treeViewCategrs->setCurrentItem(first);
        // Runs after the click has been handled. It selects the channel again only when it is
        // still current but has lost its selection.
        QTimer::singleShot(0, treeViewCategrs, [this, first] {
            if (treeViewCategrs->currentItem() == first && !first->isSelected()) {
                treeViewCategrs->setCurrentItem(first);
            }
        });
        return;
    }
    // For every other node the absolute index is the page index.
    pgCtrlSections->setCurrentIndex(Node->data(0, AbsIndexRole).toInt());
}

void TfrmOptions::pgCtrlSectionsChange() {
    // The leading space keeps the title off the label's border.
    lblSection->setText(QLatin1Char(' ') + pgCtrlSections->currentWidget()->windowTitle());
}

void TfrmOptions::ChBox_gen_UseExtRefFreqPropertiesChange() {
    const bool on = ChBox_gen_UseExtRefFreq->isChecked();
    grpBox_RefFreq->setEnabled(on);
    // findChildren is recursive, so every field, caption and unit label of the clock group follows
    // the check box as well.
    for (QWidget* w : grpBox_RefFreq->findChildren<QWidget*>()) {
        w->setEnabled(on);
    }
}

int TfrmOptions::FreqScaleFor(double RefFreq) {
    if (RefFreq == 0) {
        throw EQvConvertError("Floating point division by zero");
    }
    // nearbyint: a tie goes to the even multiplier.
    double k = std::nearbyint(400 / RefFreq);
    if (RefFreq * k > 410) {
        k -= 1;
    }
    if (!(k <= 20)) {
        k = 20;
    }
    if (k < 4) {
        k = 4;
    }
    return static_cast<int>(k);
}

void TfrmOptions::edt_RefFreqPropertiesEditValueChanged() {
    // The field reports every time it loses the focus; only a changed value recomputes the
    // multiplier, so that one chosen by hand survives a pass through the field.
    if (edt_RefFreq->text() == FRefFreqTaken) {
        return;
    }
    // FixDecimalSeparator swaps in the locale's separator, which keeps the length of the text.
    QString text = edt_RefFreq->text();
    FixDecimalSeparator(text, LocaleDecimalSeparator());
    if (text != edt_RefFreq->text()) {
        // The same length: the operator goes on typing where the cursor was.
        const int cursor = edt_RefFreq->cursorPosition();
        // Recorded before setText, so the textChanged that setText fires finds the text already
        // taken and returns instead of recomputing twice.
        FRefFreqTaken = text;
        edt_RefFreq->setText(text);
        edt_RefFreq->setCursorPosition(cursor);
    }
    FRefFreqTaken = text;
    // setValue emits valueChanged only when the multiplier differs, so the label is updated
    // explicitly below. A zero or non-numeric text throws here, out to the Guarded handler.
    edtFreqScale->setValue(FreqScaleFor(StrToFloat(text)));
    UpdateGenFreqLabel();
}

void TfrmOptions::edtFreqScalePropertiesChange() {
    UpdateGenFreqLabel();
}

void TfrmOptions::UpdateGenFreqLabel() {
    // Resulting frequency = reference × multiplier, e.g. 25 × 16 = 400. A text that is no number
    // throws.
    lblGenFreq->setText(FloatToStr(StrToFloat(edt_RefFreq->text()) * edtFreqScale->value()));
}

void TfrmOptions::OptionsToControls(bool Reload) {
    if (Reload) {
        // Reload re-reads the stored options before they are shown, discarding values changed in
        // the model since.
        DM.QvAppOptionsRep.LoadOptions();
    }
    const TQvPanelColors a = FColorsA.ColorOptions();
    const TQvPanelColors b = FColorsB.ColorOptions();
    chBox_comn_AutoConnect->setChecked(DM.optAutoConnect->Value());
    // An unknown stored code gives findData −1, which becomes item 0, "Как в системе".
    cmbBox_comn_Language->setCurrentIndex(std::max(
        0, cmbBox_comn_Language->findData(QString::fromStdString(DM.optLanguage->Value()))));
    clrBox_clr_chA_NameText->SetColorValue(a.NameText);
    clrBox_clr_chB_NameText->SetColorValue(b.NameText);
    clrBox_clr_chA_On->SetColorValue(a.On);
    clrBox_clr_chB_On->SetColorValue(b.On);
    clrBox_clr_chA_Off->SetColorValue(a.Off);
    clrBox_clr_chB_Off->SetColorValue(b.Off);
    ChBox_gen_UseExtRefFreq->setChecked(DM.optUseExtFreq->Value());
    // Called directly because setChecked emits nothing when the state does not change.
    ChBox_gen_UseExtRefFreqPropertiesChange();
    // The textChanged from setText recomputes the multiplier. The stored multiplier is therefore
    // set afterwards, and FRefFreqTaken is recorded first so that a later pass through the field
    // keeps it.
    edt_RefFreq->setText(FloatToStr(DM.optRefFreq->Value()));
    FRefFreqTaken = edt_RefFreq->text();
    edtFreqScale->setValue(DM.optFreqScale->Value());
    DeviceButton(DM.Device())->setChecked(true);
    // Set explicitly: checking an already checked button emits no toggled.
    cmbBox_dev_Chip->setEnabled(QvDeviceRow(DM.Device()).TakesChip);
    btn_dev_Refresh->setEnabled(QvDeviceRow(DM.Device()).TakesChip);
    FillChipList(DM.DeviceChoice().Usb);
    UpdateGenFreqLabel();
}

// Returns the button of Device, or the first row's button when no row matches. rdBtn_dev must not
// be empty.
QRadioButton* TfrmOptions::DeviceButton(TQvDevice Device) const {
    for (const auto& [device, button] : rdBtn_dev) {
        if (device == Device) {
            return button;
        }
    }
    return rdBtn_dev.front().second;
}

// Rebuilds the chip list. Item 0 has empty data and means the only connected chip. Each found
// chip's data is its serial, or its bus path when it has none. A chosen chip that was not found is
// added with a "не подключена" mark. The chosen item is selected, else item 0.
void TfrmOptions::FillChipList(const TQvUsbSelect& Chosen) {
    // The item data is the selection's text after "usb:", without the ids looked for.
    TQvUsbSelect chosen = Chosen;
    // Ids cleared so that chosenText compares equal to the items' data, which carry no ids.
    chosen.Vendor = chosen.Product = 0;
    const QString chosenText = QString::fromStdString(chosen.Text());
    cmbBox_dev_Chip->clear();
    cmbBox_dev_Chip->addItem(tr("Единственная подключённая"), QString());
    TQvText error;
    for (const TQvUsbChip& c : QvListUsbChips(Chosen.Vendor, Chosen.Product, error)) {
        TQvUsbSelect s;
        (c.Serial.empty() ? s.BusPath : s.Serial) = c.Serial.empty() ? c.BusPath : c.Serial;
        cmbBox_dev_Chip->addItem(QString::fromStdString(c.Line()),
                                 QString::fromStdString(s.Text()));
    }
    if (!chosenText.isEmpty() && cmbBox_dev_Chip->findData(chosenText) < 0) {
        cmbBox_dev_Chip->addItem(tr("%1 (не подключена)").arg(chosenText), chosenText);
    }
    cmbBox_dev_Chip->setCurrentIndex(std::max(0, cmbBox_dev_Chip->findData(chosenText)));
    // Widens the popup to its longest line plus 16 pixels, while the field itself stays narrow.
    cmbBox_dev_Chip->view()->setMinimumWidth(cmbBox_dev_Chip->view()->sizeHintForColumn(0) + 16);
}

void TfrmOptions::btnOKClick() {
    // A clock that CheckClock refuses throws, so accept is never reached and the dialog stays open
    // on the faulty field.
    CheckClock();
    accept();
}

double TfrmOptions::CheckClock() {
    // Puts the focus on the refused field and selects a line edit's text, ready to be retyped.
    const auto refuse = [](QWidget* Field) {
        Field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(Field)) {
            edit->selectAll();
        }
    };
    double refFreq = 0;
    try {
        refFreq = StrToFloat(edt_RefFreq->text());
    } catch (...) {
        refuse(edt_RefFreq);
        // Rethrown after the focus is set: a text that is no number faults the reference field.
        throw;
    }
    const TQvGen4::TClockCheck check = TQvGen4::CheckClock(refFreq, edtFreqScale->value());
    if (check.Fault != TQvGen4::TClockFault::None) {
        // TQvGen4::CheckClock names the faulty value, and only the field that holds it takes the
        // focus.
        refuse(check.Fault == TQvGen4::TClockFault::RefFreq ? static_cast<QWidget*>(edt_RefFreq)
                                                            : edtFreqScale);
        throw EQvGen4Error(check.Message);
    }
    return refFreq;
}

void TfrmOptions::ControlsToOptions(bool Save) {
    // Checked before anything is copied, so that a clock the generator cannot use leaves every
    // option, and the generator, as they were instead of half of them changed.
    const double refFreq = CheckClock();
    DM.optAutoConnect->SetValue(chBox_comn_AutoConnect->isChecked());
    DM.optLanguage->SetValue(cmbBox_comn_Language->currentData().toString().toStdString());
    FColorsA.SetColorOptions({clrBox_clr_chA_NameText->ColorValue(),
                              clrBox_clr_chA_On->ColorValue(), clrBox_clr_chA_Off->ColorValue()});
    FColorsB.SetColorOptions({clrBox_clr_chB_NameText->ColorValue(),
                              clrBox_clr_chB_On->ColorValue(), clrBox_clr_chB_Off->ColorValue()});
    DM.optUseExtFreq->SetValue(ChBox_gen_UseExtRefFreq->isChecked());
    DM.optRefFreq->SetValue(refFreq);
    DM.optFreqScale->SetValue(edtFreqScale->value());
    {
        // The batch object exists only while ApplyGenOptions runs and ends at the closing brace.
        TQvGen4UpdateBatch batch(DM.QvGen);
        DM.ApplyGenOptions();
    }
    // Starts from the current choice, so the ids and the chip stay as they are unless the dialog
    // changes them. The checked button picks the device.
    TQvDeviceChoice wanted = DM.DeviceChoice();
    for (const auto& [device, button] : rdBtn_dev) {
        if (button->isChecked()) {
            wanted.Device = device;
        }
    }
    if (QvDeviceRow(wanted.Device).TakesChip) {
        TQvText error;
        // A chip text that does not parse gives a default selection.
        TQvUsbSelect chip =
            TQvUsbSelect::Parse(cmbBox_dev_Chip->currentData().toString().toStdString(), error)
                .value_or(TQvUsbSelect{});
        chip.Vendor = wanted.Usb.Vendor; // the ids looked for are kept from the INI file
        chip.Product = wanted.Usb.Product;
        wanted.Usb = chip;
    }
    // Only an actual change of the device is stored, so that a run with --virtual leaves the
    // stored choice alone when the operator confirms the dialog unchanged.
    if (!(wanted == DM.DeviceChoice())) {
        DM.SetDevice(wanted);
    }
    if (Save) {
        // Only with Save are the options written out; otherwise they change in the model alone.
        DM.QvAppOptionsRep.SaveOptions();
    }
}
