// SPDX-License-Identifier: GPL-3.0-or-later
// Replace All of the find dialog over 2,000, 4,000 and 8,000 matches, one a line: from the
// click on "Replace All" until the window has painted the new text, in a code editor (the SQL
// and PL/SQL panes) and in a rich-text box (the rich-text PL/SQL editor). The window takes no
// input meanwhile, so each figure is also how long it stands still. Beside them, in the same
// rounds, the same text replaced as a plain string (QString::replace): the least any replace of
// every match costs. Odd rounds run the windows first, even rounds the string; the load over the
// last minute is printed with each round. Run: replace_all [--rounds=N]
#include "WindowFill.h"

#include "platform/CodeEditor.h"
#include "sqleditor/frmFind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

const QString searched = QStringLiteral("emp");
const QString replacement = QStringLiteral("employees");

// `matches` lines of a script, each naming the table once, in either case.
QString script(int matches)
{
    QString text;
    for (int line = 0; line < matches; ++line)
        text += QStringLiteral("select ename, sal from %1 where deptno = %2; -- M\u00fcller \U0001F600\n")
                    .arg(line % 2 ? QStringLiteral("emp") : QStringLiteral("EMP"))
                    .arg(line % 40);
    return text;
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// A window holding one text box with the text, the find dialog over it with the search and
// replacement typed, and the time from the click on Replace All to the repaint after it.
double replaceAllIn(QWidget* box, const std::function<void(const QString&)>& setText,
                    const std::function<QString()>& text, const QString& original)
{
    QWidget window;
    window.resize(1000, 700);
    (new QVBoxLayout(&window))->addWidget(box);
    setText(original);
    window.show();
    QCoreApplication::processEvents();
    frmFind find;
    find.setTxt(box, &window);
    find.show();
    find.findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(searched);
    find.findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(replacement);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("cmdReplaceAll")), Qt::LeftButton);
    QCoreApplication::processEvents();
    const double ms = msSince(clock);
    if (text() != QString(original).replace(searched, replacement, Qt::CaseInsensitive))
        std::printf("  NOT EVERY MATCH REPLACED\n");
    return ms;
}

double codeEditor(const QString& original)
{
    auto* editor = new platform::CodeEditor;
    return replaceAllIn(
        editor, [editor](const QString& text) { editor->setText(text); }, [editor] { return editor->text(); },
        original);
}

double richTextBox(const QString& original)
{
    auto* box = new QTextEdit;
    return replaceAllIn(
        box, [box](const QString& text) { box->setPlainText(text); }, [box] { return box->toPlainText(); }, original);
}

double plainString(const QString& original)
{
    QElapsedTimer clock;
    clock.start();
    const QString replaced = QString(original).replace(searched, replacement, Qt::CaseInsensitive);
    const double ms = msSince(clock);
    if (replaced.size() <= original.size())
        std::printf("  NOTHING REPLACED\n");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = fillbench::takeOptions(argc, argv, {}).rounds;
    fillbench::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    fillbench::Summary summary(QStringLiteral("replace_all"));

    struct Figure {
        const char* name;
        std::function<double(const QString&)> run;
    };
    const Figure windows[] = {{"code editor", codeEditor}, {"rich-text box", richTextBox}};
    for (const int matches : {2000, 4000, 8000}) {
        const QString original = script(matches);
        std::vector<double> strings;
        std::vector<std::vector<double>> ours(std::size(windows));
        std::vector<std::vector<double>> ratios(std::size(windows));
        std::vector<double> loads;
        for (int round = 1; round <= rounds; ++round) {
            const bool windowsFirst = round % 2 == 1;
            if (!windowsFirst)
                strings.push_back(plainString(original));
            for (std::size_t at = 0; at < std::size(windows); ++at)
                ours[at].push_back(windows[at].run(original));
            if (windowsFirst)
                strings.push_back(plainString(original));
            loads.push_back(benchsupport::loadOverAMinute());
            for (std::size_t at = 0; at < std::size(windows); ++at) {
                ratios[at].push_back(ours[at].back() / strings.back());
                std::printf("  %d matches, round %d %-14s %8.1f ms  string %6.2f ms  (%s first)  load %s\n", matches,
                            round, windows[at].name, ours[at].back(), strings.back(),
                            windowsFirst ? "window" : "string", benchsupport::loadAverage().c_str());
            }
            std::fflush(stdout);
        }
        for (std::size_t at = 0; at < std::size(windows); ++at) {
            summary.add(QStringLiteral("Replace All, %1 matches, %2").arg(matches).arg(QLatin1String(windows[at].name)),
                        QStringLiteral("ms"), ours[at], QStringLiteral("QString::replace"), strings, ratios[at],
                        loads);
        }
    }
    summary.print();
    return 0;
}
