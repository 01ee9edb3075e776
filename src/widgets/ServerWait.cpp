// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerWait.h"

#include "db/WindowWait.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace widgets {
namespace {

// Short calls end unseen; input meanwhile waits rather than reaching a window mid-call.
constexpr int quietMs = 500;
// A cancel sent just before the driver began its call reaches nothing: it is sent again.
constexpr int stopRepeatMs = 200;

bool oneWindowProgram = false;

QString waitText(const db::WaitingCall& call)
{
    if (call.hasStarted())
        return QStringLiteral("Waiting for the server...");
    if (call.waitsBehindItsOwnRows())
        return QStringLiteral("This window is still fetching the rows of its result.\n"
                              "Stop ends that fetch; this one then runs.");
    return oneWindowProgram ? QStringLiteral("The statement that is running must end first.\n"
                                             "Stop ends it; this one then runs.")
                            : QStringLiteral("Another window's statement is running on this connection.\n"
                                             "Stop ends it; this one then runs.");
}

} // namespace

void setOneWindowProgram(bool oneWindow)
{
    oneWindowProgram = oneWindow;
}

void waitForServer(db::WaitingCall& call)
{
    // The handler that waits, and every handler under it, may belong to a window that a timer
    // or a held close deletes meanwhile: it goes once they have returned, and they see it going.
    const platform::ui::DeleteHold hold;
    QEventLoop loop;
    QObject::connect(&call, &db::WaitingCall::finished, &loop, &QEventLoop::quit);
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(quietMs);
    if (!call.isFinished() && loop.exec(QEventLoop::ExcludeUserInputEvents) < 0)
        return;   // the application is quitting
    if (call.isFinished())
        return;

    QDialog box(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box.setObjectName(QStringLiteral("dlgServerWait"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(waitText(call), &box);
    auto* cmdStop = new QPushButton(QStringLiteral("Stop"), &box);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // The person may go on typing while the box shows: a key meant for the window presses
    // nothing here. A click and Esc stop.
    cmdStop->setAutoDefault(false);
    cmdStop->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(cmdStop, 0, Qt::AlignHCenter);

    QTimer stopRepeat;
    stopRepeat.setInterval(stopRepeatMs);
    QObject::connect(&stopRepeat, &QTimer::timeout, &call, &db::WaitingCall::repeatStop);
    const auto stop = [&] {
        text->setText(QStringLiteral("Stopping..."));
        call.stop();
        stopRepeat.start();
    };
    QObject::connect(cmdStop, &QPushButton::clicked, &box, stop);
    // Esc asks for Stop too; the box stays until the call has ended.
    QObject::connect(&box, &QDialog::rejected, &box, [&] {
        stop();
        box.show();
    });
    // Once the statement it waited behind has ended, the call runs: a Stop meant for that
    // statement is over, and the next Stop is this call's.
    QObject::connect(&call, &db::WaitingCall::started, &box, [&] {
        if (!call.isStopping()) {
            stopRepeat.stop();
            text->setText(waitText(call));
        }
    });
    box.show();
    while (!call.isFinished()) {
        if (loop.exec() < 0)
            return;
    }
}

} // namespace widgets
