// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmSplash.h"

#include "platform/Paths.h"
#include "shell/ProgramVersion.h"
#include "widgets/Named.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

using widgets::named;

// Shows a frameless start-up window that closes as accepted at the first sign of the user. The
// contents sit in Frame1, which fills the window up to a strip of `margin` pixels. The ways out
// take different routes: keys arrive in keyPressEvent, presses on the frame in the event filter,
// and pointer movement in mouseMoveEvent.
constexpr int margin = 6;
// At 15 twips to the pixel, 7380 / 15 = 492 and 4395 / 15 = 293.
constexpr QSize splashSize(492, 293); // 7380 x 4395 twips
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(splashSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Without tracking, the window would get move events only while a mouse button is held down.
    setMouseTracking(true);

    Frame1 = named(new QFrame(this), "Frame1");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    Frame1->setPalette(white);
    // Presses inside the frame are delivered to the frame, not to the dialog, so the dialog has to
    // watch it.
    Frame1->installEventFilter(this);

    lblProductName = named(new QLabel(QStringLiteral("Tavik for Oracle"), Frame1), "lblProductName");
    QFont productFont(QStringLiteral("Arial"), 24, QFont::Bold);
    lblProductName->setFont(productFont);
    QPalette highlight = lblProductName->palette();
    highlight.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblProductName->setPalette(highlight);

    lblVersion = named(new QLabel(shell::programVersionText(), Frame1), "lblVersion");
    lblVersion->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    imgLogo = named(new QLabel(Frame1), "imgLogo");
    imgLogo->setFixedSize(96, 96);
    imgLogo->setScaledContents(true);
    imgLogo->setPixmap(QIcon(platform::resourceDirectory() + QStringLiteral("/icons/logo.svg")).pixmap(96, 96));

    Label1 = named(new QLabel(QStringLiteral("Press any key or click to continue"), Frame1), "Label1");
    Label1->setFont(QFont(QStringLiteral("Arial"), 8));

    auto* content = new QGridLayout(Frame1);
    content->addWidget(imgLogo, 0, 0, 2, 1, Qt::AlignTop);
    content->addWidget(lblProductName, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    content->addWidget(lblVersion, 1, 1, Qt::AlignRight | Qt::AlignTop);
    content->addWidget(Label1, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    // The last row takes the spare height, which pushes the hint to the bottom edge.
    content->setRowStretch(2, 1);
    content->setColumnStretch(1, 1);
    content->setContentsMargins(18, 18, 18, 12);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->addWidget(Frame1);
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    // The base handler is not called, so Esc accepts here too instead of rejecting.
    accept();
}

void frmSplash::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over the frame's children reach the window too; only the margin counts.
    if (!Frame1->geometry().contains(event->position().toPoint()))
        accept();
}

void frmSplash::showEvent(QShowEvent* event)
{
    // On an available area of 1920 x 1040 at the origin the centres are (959, 519) and (245, 146),
    // so the window moves to (714, 373).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        accept();
        // The press has been dealt with and goes no further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
