// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/ConnectionWorker.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    db::shareOneAllocatorArena();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillet"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
