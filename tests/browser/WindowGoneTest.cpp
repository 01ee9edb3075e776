// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "browser/DetailPanes.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"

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

// A window deleted while its action waits for the server (by a timer's deleteLater, or by a
// close that deletes it) goes once the press has returned, and the press sends nothing after the
// statement it waited for: no further drop or compile of the selected objects, no drop after
// the pending-work check, no list refilled.
TEST_F(WindowGone, AWindowDeletedWhileItsActionWaitsForTheServerGoesOnceThePressReturns)
{
    struct HeldCase {
        const char* toolbar;
        int button;
        ObjectType type;
        QStringList names; // all selected
        const char* held;  // the statement the server takes its time over
        bool asks;
    };
    const HeldCase cases[] = {
        {"tbarTable", 1, ObjectType::Table, {"EMP", "DEPT"}, "^DROP ", true},
        {"tbrFunc", 2, ObjectType::Function, {"GET_SAL"}, "^DROP ", true},
        {"tbrSeq", 2, ObjectType::Sequence, {"EMP_SEQ"}, "^DROP ", true},
        {"tbrPackage", 2, ObjectType::Package, {"EMP_PKG"}, "^DROP ", true},
        {"tbrView", 3, ObjectType::View, {"EMP_V", "DEPT_V"}, "^ALTER VIEW ", false},
        {"tbrFunc", 2, ObjectType::Function, {"GET_SAL"}, "dbms_transaction", true},
    };
    const std::pair<const char*, void (*)(QWidget&)> deletes[] = {
        {"deleteLater", [](QWidget& window) { window.deleteLater(); }},
        {"close", [](QWidget& window) { window.close(); }},
    };
    for (const HeldCase& c : cases) {
        for (const auto& [how, remove] : deletes) {
            SCOPED_TRACE(QStringLiteral("%1 button %2 holding %3 by %4")
                             .arg(QLatin1String(c.toolbar))
                             .arg(c.button)
                             .arg(QLatin1String(c.held), QLatin1String(how))
                             .toStdString());
            Form1& window = openDetails();
            for (const QString& name : c.names)
                select(c.type, name);
            if (widgets::ListView* view = window.objectListView(c.type)) {
                for (int i = 0; i < view->itemCount(); ++i)
                    view->item(i)->setSelected(true);
            }
            QToolBar* bar = window.typeToolbar(QLatin1String(c.toolbar));
            ASSERT_NE(bar, nullptr);
            QWidget* button = bar->widgetForAction(bar->actions().at(c.button - 1));
            const QPointer<Form1> going = browser.release();
            going->setAttribute(Qt::WA_DeleteOnClose);
            const QString held = QLatin1String(c.held);
            server.onRegex(held).takes(std::chrono::milliseconds(300)).times(1);
            server.clearEvents();
            ui.clear();
            if (c.asks)
                ui.answerNext(Answer::Yes);
            const test::Poll poll = test::actWhen([this, held] { return server.lastMatching(held) != nullptr; },
                                                  [going, remove = remove] {
                                                      if (going)
                                                          remove(*going);
                                                  });

            test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

            EXPECT_TRUE(gone(going));
            const QStringList sent = server.statements();
            EXPECT_EQ(statementsLike(held).size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(!sent.isEmpty() && sent.last() == server.lastMatching(held)->sql)
                << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ui.shown().size(), c.asks ? 1 : 0) << ui.messages().join(QLatin1Char('|')).toStdString();
        }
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
