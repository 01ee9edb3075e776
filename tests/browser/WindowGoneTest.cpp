// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "browser/DetailPanes.h"
#include "widgets/FlexGrid.h"

#include <QPointer>
#include <QToolBar>

using browser::ObjectType;
using platform::ui::Answer;

namespace {

class WindowGone : public test::DetailFixture {
protected:
    // The browser is closed from inside the next question, which is answered late with `answer`:
    // the window goes as a person's close makes it go (deleted once its handler returns).
    QPointer<Form1> closeUnderNextQuestion(Answer answer)
    {
        const QPointer<Form1> window = browser.release();
        window->setAttribute(Qt::WA_DeleteOnClose);
        ui.answerLate(200);
        ui.actWhileShown(test::UiHarness::Kind::Message, [window] { window->close(); });
        ui.answerNext(answer);
        return window;
    }

    static bool gone(const QPointer<Form1>& window)
    {
        return test::waitFor([&window] {
            test::flushDeletes();
            return window.isNull();
        });
    }
};

struct GoneCase {
    const char* toolbar;
    int button;
    ObjectType type;
    const char* name;
    Answer answer;
};

// A drop or recompile whose window is closed while its question is up sends nothing, refills no
// list and reads no errors, whatever the late answer: the window is deleted once the press ends.
TEST_F(WindowGone, ADropOrRecompileWhoseWindowWentUnderItsQuestionSendsNothingMore)
{
    const GoneCase cases[] = {
        {"tbarTable", 1, ObjectType::Table, "EMP", Answer::Yes},
        {"tbrFunc", 2, ObjectType::Function, "GET_SAL", Answer::Yes},
        {"tbrFunc", 2, ObjectType::Function, "GET_SAL", Answer::No},
        {"tbrPackage", 2, ObjectType::Package, "EMP_PKG", Answer::Yes},
        {"tbrFunc", 4, ObjectType::Function, "GET_SAL", Answer::No},
        {"tbrSeq", 2, ObjectType::Sequence, "EMP_SEQ", Answer::Yes},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 button %2").arg(QLatin1String(c.toolbar)).arg(c.button).toStdString());
        Form1& window = openDetails();
        select(c.type, QLatin1String(c.name));
        QToolBar* bar = window.typeToolbar(QLatin1String(c.toolbar));
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(bar->actions().at(c.button - 1));
        server.clearEvents();
        ui.clear();
        const QPointer<Form1> closing = closeUnderNextQuestion(c.answer);

        test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

        EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.shown().size(), 1) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(gone(closing));
    }
}

// The row toolbars of the table pane reload the pane after their question; not when the window
// went while it was up.
TEST_F(WindowGone, ATablePaneRowDropWhoseWindowWentReloadsNothing)
{
    Form1& window = openDetails();
    select(ObjectType::Table, QStringLiteral("EMP"));
    widgets::FlexGrid& indexes = *window.detailPanes()->grid(QStringLiteral("msfgIndex"));
    indexes.setRows(2);
    indexes.setCols(2);
    indexes.setTextMatrix(1, 0, QStringLiteral("SCOTT"));
    indexes.setTextMatrix(1, 1, QStringLiteral("EMP_IX"));
    indexes.setRow(1);
    QToolBar* bar = window.findChild<QToolBar*>(QStringLiteral("tbrTableIndex"));
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(bar->actions().at(0));
    server.clearEvents();
    const QPointer<Form1> closing = closeUnderNextQuestion(Answer::Yes);

    test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

    EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Drop index SCOTT.EMP_IX?")});
    EXPECT_TRUE(gone(closing));
}

} // namespace
