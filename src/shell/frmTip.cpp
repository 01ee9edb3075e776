// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmTip.h"

#include "core/StartupSettings.h"
#include "platform/Paths.h"
#include "widgets/Named.h"

#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using widgets::named;

// Shows one random line of a text file in a small dialog. The constructor builds the widgets, then
// seeds the generator and loads the file, unless the setting is 0; in that case it marks the
// window unloaded, and exec() answers Rejected. Loading and the Next Tip button both end in
// showRandomTip, which picks a number from 1 up and has DisplayCurrentTip write the text.
const QString tipsFileName = QStringLiteral("TIPOFDAY.TXT");
// At 15 twips to the pixel, 5385 / 15 = 359 and 2925 / 15 = 195.
constexpr QSize tipSize(359, 195); // 5385 x 2925 twips
} // namespace

frmTip::frmTip(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setFixedSize(tipSize);

    Picture1 = named(new QFrame(this), "Picture1");
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);

    Image1 = named(new QLabel(Picture1), "Image1");
    Image1->setPixmap(QIcon(platform::resourceDirectory() + QStringLiteral("/icons/tip.svg")).pixmap(32, 32));
    Label1 = named(new QLabel(QStringLiteral("Did you know..."), Picture1), "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    lblTipText = named(new QLabel(Picture1), "lblTipText");
    // A tip containing markup such as <b> is shown as written; a label would otherwise guess the
    // format.
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* box = new QGridLayout(Picture1);
    box->addWidget(Image1, 0, 0, Qt::AlignTop);
    box->addWidget(Label1, 0, 1, Qt::AlignVCenter);
    box->addWidget(lblTipText, 1, 1);
    box->setRowStretch(1, 1);
    box->setColumnStretch(1, 1);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true); // Enter; Esc closes the dialog as well
    cmdNextTip = named(new QPushButton(QStringLiteral("&Next Tip"), this), "cmdNextTip");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNextTip);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Picture1, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmTip::on_cmdOK_clicked);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::on_cmdNextTip_clicked);

    // This test comes after the widgets are built, so the widget pointers are valid in an unloaded
    // window as well.
    if (Module1::settings.tipofday == 0) {
        m_unloaded = true;
        return;
    }
    m_random.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    if (!LoadTips(platform::resourceDirectory() + QLatin1Char('/') + tipsFileName))
        lblTipText->setText(QStringLiteral("That the ") + tipsFileName + QStringLiteral(" file was not found? "));
}

int frmTip::exec()
{
    return m_unloaded ? QDialog::Rejected : QDialog::exec();
}

QStringList frmTip::parseTips(const QByteArray& contents)
{
    // "a\r\nb\n" splits into "a\r", "b" and an empty piece; the last is dropped and the carriage
    // return cut, leaving "a" and "b".
    QStringList lines = QString::fromUtf8(contents).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break, or an empty file
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

int frmTip::tipNumberFor(double random, int count)
{
    // Of 10 tips, 0.0 gives 1 and 0.99 gives 9 + 1 = 10. A count of 0 gives 1, because std::clamp
    // needs an upper bound no lower than the lower one.
    return std::clamp(static_cast<int>(random * count) + 1, 1, std::max(count, 1));
}

bool frmTip::LoadTips(const QString& path)
{
    // Cleared before the checks, so a failed load does not leave the earlier tips behind.
    m_tips.clear();
    m_currentTip = 0;
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_tips = parseTips(file.readAll());
    showRandomTip();
    return true;
}

void frmTip::showRandomTip()
{
    // An empty list still sets the number to 1, which is why DisplayCurrentTip tests the list and
    // not the number.
    m_currentTip = tipNumberFor(m_random.generateDouble(), static_cast<int>(m_tips.size()));
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (m_tips.isEmpty())
        return;
    lblTipText->setText(m_tips.at(m_currentTip - 1));
}

void frmTip::on_cmdOK_clicked()
{
    accept();
}

void frmTip::on_cmdNextTip_clicked()
{
    // The draw is independent of the current tip, so the same one can come up again.
    showRandomTip();
}
