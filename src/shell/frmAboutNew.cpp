// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmAboutNew.h"

#include "platform/Paths.h"
#include "shell/OutsidePrograms.h"
#include "shell/ProgramVersion.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using widgets::named;

} // namespace

// Builds the About box in code and answers its two buttons. The constructor creates the labels and
// buttons, lays them out in three columns and connects the clicks. OK accepts the dialog; the
// other button goes through StartSysInfo to a short-lived OutsidePrograms that works with the
// starter given here. That starter is held by reference, so it must outlive the dialog.
frmAboutNew::frmAboutNew(shell::ProgramStarter& starter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_starter(starter)
{
    setObjectName(QStringLiteral("frmAboutNew"));
    setWindowTitle(QStringLiteral("About Tavik"));
    setAutoFillBackground(true);
    // palette() gives a read-only reference, so the colour is changed on a copy and set back.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    imgLogo = named(new QLabel(this), "imgLogo");
    imgLogo->setPixmap(QIcon(platform::resourceDirectory() + QStringLiteral("/icons/logo.svg")).pixmap(64, 64));

    lblProduct = named(new QLabel(QStringLiteral("TAVIK"), this), "lblProduct");
    lblProduct->setFont(QFont(QStringLiteral("Arial"), 18, QFont::Bold));
    QPalette blue = lblProduct->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblProduct->setPalette(blue);

    lblDescription = named(new QLabel(QStringLiteral("Database tool for Developers, DBAs and Data Analysts"), this),
                           "lblDescription");
    lblVersion = named(new QLabel(shell::programVersionText(), this), "lblVersion");

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true); // Enter; Esc closes the dialog as well
    cmdSysInfo = named(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo");

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblProduct);
    texts->addWidget(lblDescription);
    texts->addWidget(lblVersion);
    texts->addStretch();
    // This column has no parent until addLayout hands it to the grid, which then owns it.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(imgLogo, 0, 0, Qt::AlignTop);
    layout->addLayout(texts, 0, 1);
    layout->addLayout(buttons, 0, 2);
    // The dialog takes the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmAboutNew::on_cmdOK_clicked);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAboutNew::on_cmdSysInfo_clicked);
}

void frmAboutNew::StartSysInfo()
{
    // The helper lives for this one call. Passing the dialog as parent puts its message boxes over
    // the About box, and the result can be dropped because failures are shown there.
    shell::OutsidePrograms(m_starter, this).startSystemInformation();
}

void frmAboutNew::on_cmdOK_clicked()
{
    accept();
}

void frmAboutNew::on_cmdSysInfo_clicked()
{
    StartSysInfo();
}
