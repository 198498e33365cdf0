/*
 * Builds a fixed-size About box. A picture fills the left column across the first three rows,
 * beside a bold product name, a smaller bold module line and the version. A wrapped notice and a
 * default OK button span both columns below. Fonts are set in scaled pixel sizes, and the box
 * keeps 442 × 256 unless its layout needs more.
 */
#include "frmAbout.h"

#include "QvRoutines.h"
#include "QvStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfrmAbout::TfrmAbout(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("О программе Модуль управления Сивалон Ж7-ТН4/90"));

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgAbout"));
    picture->setPixmap(QvPicture(QStringLiteral(":/pictures/about.png")));
    // A fixed size, so the three text rows beside it cannot squeeze the picture.
    picture->setFixedSize(150, 104);

    auto* product = new QLabel(tr("Сивалон Ж7-ТН4/90"));
    product->setObjectName(QStringLiteral("lblProduct"));
    // One font copy serves both headings: it is made bold here, so the module line below is bold
    // too, only at the smaller scaled size.
    QFont f = product->font();
    f.setBold(true);
    f.setPixelSize(QvScaled(16));
    product->setFont(f);
    product->setWordWrap(true);

    auto* module = new QLabel(tr("Модуль управления"));
    module->setObjectName(QStringLiteral("lblModule"));
    f.setPixelSize(QvScaled(13));
    module->setFont(f);

    auto* version = new QLabel(tr("Версия 1.0.1.11"));
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* notice = new QLabel(tr("© Сивалон. Программа управления генератором "
                                 "сигналов двухканальным Ж7-ТН4/90."));
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    // Enter accepts the box through this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(product, 0, 1);
    grid->addWidget(module, 1, 1);
    grid->addWidget(version, 2, 1, Qt::AlignTop);
    grid->addWidget(notice, 3, 0, 1, 2);
    grid->addWidget(ok, 4, 0, 1, 2, Qt::AlignHCenter);
    // The text column takes the extra width and the version row takes the extra height, so the
    // first two headings stay together at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    // Larger for a larger font, so that its texts stay whole.
    setFixedSize(QSize(442, 256).expandedTo(minimumSizeHint()));
}
