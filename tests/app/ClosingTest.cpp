// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the program or closing a connection with a describe window and a dialog of their own
// open, with and without rows typed into the table data of the schema browser and of a describe
// window, and closing the editor a describe window was opened from.
#include "ProgramFixture.h"
#include "TypedRows.h"

#include "core/DescribeOpener.h"
#include "core/ToolDialog.h"
#include "datatools/BrowserDataViewer.h"
#include "ddl/BrowserDdlGenerator.h"
#include "describe/RegisterDescribe.h"
#include "describe/frmObjDetail.h"
#include "plsql/RegisterPlsql.h"
#include "plsql/RegisterProcedureRunners.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/WindowSessions.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <chrono>
#include <optional>

namespace {

using platform::ui::Answer;
using test::FakeEvent;

// What each grid writes back for a row typed over ENAME, keyed by ROWID and the old name.
const QString update = QStringLiteral("UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");

QString cellText(const QTableView& view, int row, int col)
{
    return view.model()->index(row, col).data().toString();
}

class ClosingWithTypedRows : public apptest::Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        datatools::registerBrowserDataViewer();
        registerSqlEditor(windows, Module1::dialogRegistry());
        registerProcedureRunners(windows, Module1::dialogRegistry());
        registerPlsqlWindows(windows);
        registerDescribeWindow(ddl::browserDdlGenerator(), windows);
        serveScott();
        apptest::serveBrowserEmp(server);
        apptest::serveDescribedEmp(server);
        // A write that keeps the program waiting a while.
        server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(1).takes(std::chrono::milliseconds(200));
    }

    // The program started anew, logged in, with the schema browser open.
    void startProgram()
    {
        endProgram();
        startAndLogIn(QSize(1280, 860));
        browserWindow = form->findChild<Form1*>();
        ASSERT_NE(browserWindow, nullptr);
    }

    void TearDown() override
    {
        ui.answerInNestedLoop(false);
        ui.answerLate(0);
        Program::TearDown();
        browser::setTableDataViewerFactory({});
        Module1::setDescribeOpener(nullptr);
    }

    // An editor on the login's connection, in the main window.
    QWidget* openEditor(const QString& windowName)
    {
        if (windowName == QLatin1String("frmSql")) {
            auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
            for (QAction* action : toolbar->actions()) {
                if (action->toolTip() == QStringLiteral("Open SQL window"))
                    QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
            }
        } else {
            ToolWindow* window = windows.create(windowName);
            const ConnEntry& entry = Module1::connTable[1];
            window->setUserPwd(entry.userName, entry.password, entry.database);
            window->setDbc(entry.conn);
            form->addChildWindow(window);
            window->setTag(QStringLiteral("1"));
            form->showChildWindow(window);
        }
        QWidget* editor = nullptr;
        EXPECT_TRUE(test::waitFor([&] {
            editor = form->findChild<QWidget*>(windowName);
            return editor != nullptr && editor->isVisible();
        }));
        return editor;
    }

    // Create Object > Directory on the active window's connection: a dialog of its own, shown
    // beside the main window's child windows.
    QPointer<ToolDialog> openDirectoryDialog()
    {
        test::clickMenuItem(*form->menuBar(), "Create", "mnuDirectory");
        QPointer<ToolDialog> dialog;
        EXPECT_TRUE(test::waitFor([&] {
            dialog = form->findChild<ToolDialog*>(QStringLiteral("frmDirectory"));
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }

    // The binds of the rows written, by the name each wrote.
    QStringList writtenNames() const
    {
        QStringList names;
        for (const FakeEvent& event : server.events()) {
            if (event.kind == FakeEvent::Kind::Statement && event.sql == update)
                names << event.binds.value(0).toString();
        }
        return names;
    }

    Form1* browserWindow = nullptr;
};

// Leaving the program (File > Exit) or closing the connection (Ctrl+W, File > Close Connection,
// File > Close All Connections) with a describe window and the Create Directory dialog open on
// the login's session. A row typed into the browser's or the describe window's table data, not
// yet written, is asked about before the commit question: Yes writes it, No drops it, and Cancel
// in any window ends nothing, neither committed, rolled back nor closed, and every window stays.
// Once the session ends, every window on it goes with it, the describe window and the dialog
// too, and their own close has nothing more to ask. Every box is answered late.
TEST_F(ClosingWithTypedRows, EveryWindowOnTheSessionGoesWithItOnceEachTypedRowIsSettled)
{
    struct Case {
        const char* name;
        Way way;
        bool inBrowser;
        bool inDescribe;
        QList<Answer> rowAnswers;     // the browser's first
        std::optional<Answer> commit; // the answer to the commit question; none: it is not asked
        QStringList written;
        bool quitConfirmed = true; // File > Exit's own question
    };
    const Case cases[] = {
        {"Exit, nothing typed", Way::Exit, false, false, {}, Answer::Yes, {}},
        {"Exit answered No", Way::Exit, false, true, {}, std::nullopt, {}, false},
        {"Exit, the browser's row written", Way::Exit, true, false, {Answer::Yes}, Answer::Yes, {"ALLAN"}},
        {"Exit, the describe window's row dropped", Way::Exit, false, true, {Answer::No}, Answer::No, {}},
        {"Exit, one row written, the other kept", Way::Exit, true, true, {Answer::Yes, Answer::Cancel}, std::nullopt,
         {"ALLAN"}},
        {"Ctrl+W, nothing typed", Way::CtrlW, false, false, {}, Answer::No, {}},
        {"Ctrl+W, the browser's row kept", Way::CtrlW, true, false, {Answer::Cancel}, std::nullopt, {}},
        {"Ctrl+W, the describe window's row written", Way::CtrlW, false, true, {Answer::Yes}, Answer::Yes, {"ALLEN2"}},
        {"Ctrl+W, one row written, the other dropped", Way::CtrlW, true, true, {Answer::Yes, Answer::No}, Answer::Yes,
         {"ALLAN"}},
        {"Close Connection, nothing typed", Way::CloseConnection, false, false, {}, Answer::Yes, {}},
        {"Close Connection, the browser's row dropped, the describe window's kept", Way::CloseConnection, true, true,
         {Answer::No, Answer::Cancel}, std::nullopt, {}},
        {"Close Connection, the describe window's row dropped", Way::CloseConnection, false, true, {Answer::No},
         Answer::Yes, {}},
        {"Close All Connections, nothing typed", Way::CloseAll, false, false, {}, Answer::No, {}},
        {"Close All Connections, the describe window's row written", Way::CloseAll, false, true, {Answer::Yes},
         Answer::No, {"ALLEN2"}},
        {"Close All Connections, the describe window's row kept", Way::CloseAll, false, true, {Answer::Cancel},
         std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        QApplication::setActiveWindow(form.get());
        const QPointer<ToolDialog> dialog = openDirectoryDialog();
        ASSERT_FALSE(dialog.isNull());
        ASSERT_EQ(dialog->connection(), Module1::connTable[1].conn);
        QWidget* editor = openEditor(QStringLiteral("frmSql"));
        ASSERT_NE(editor, nullptr);
        const QPointer<describe::frmObjDetail> described = apptest::describeEmpFrom(*form, *editor);
        ASSERT_FALSE(described.isNull());
        if (c.inDescribe)
            test::typeIntoCell(apptest::describedEmpData(*described), 1, 1, QStringLiteral("ALLEN2"));
        QApplication::setActiveWindow(form.get());
        QTableView& browsed = apptest::browserEmpData(*browserWindow);
        if (c.inBrowser) {
            test::typeIntoCell(browsed, 1, 2, QStringLiteral("ALLAN"));
        } else {
            const QRect cell = browsed.visualRect(browsed.model()->index(0, 1));
            QTest::mouseClick(browsed.viewport(), Qt::LeftButton, {}, cell.center());
        }
        ASSERT_EQ(form->activeToolWindow(), browserWindow);
        const QPointer<Form1> browsing = browserWindow;
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        ui.answerLate(100);

        QStringList asked;
        if (c.way == Way::Exit) {
            ui.answerNext(c.quitConfirmed ? Answer::Yes : Answer::No);
            asked << QStringLiteral("Are you sure you want to close the Application?");
        }
        const QString& rowQuestion = c.way == Way::Exit ? apptest::rowQuestionAtExit : apptest::rowQuestionAtConnectionClose;
        for (const Answer answer : c.rowAnswers) {
            ui.answerNext(answer);
            asked << rowQuestion;
        }
        if (c.commit) {
            ui.answerNext(*c.commit);
            asked << (c.way == Way::Exit || c.way == Way::CloseAll
                          ? QStringLiteral("Do you want to commit transactions on active connections?")
                          : QStringLiteral("Do you want to commit transactions on this connection?"));
        }
        takeWayOut(c.way);
        const bool ended = c.commit.has_value();
        test::waitFor([&] {
            test::flushDeletes();
            return ui.shown().size() >= asked.size() && (!ended || !Module1::connTable[1].conn->isOpen());
        });
        test::settle();

        EXPECT_EQ(ui.messages(), asked) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(writtenNames(), c.written) << writtenNames().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), c.commit == Answer::Yes ? 1 : 0);
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), c.commit == Answer::No ? 1 : 0);
        EXPECT_EQ(Module1::connTable[1].conn->isOpen(), !ended);
        EXPECT_EQ(browsing.isNull(), ended);
        EXPECT_EQ(described.isNull(), ended);
        EXPECT_EQ(dialog.isNull(), ended);
        EXPECT_EQ(test::windowsOnClosedSessions(*form), QStringList{});
        if (c.way == Way::Exit) {
            EXPECT_EQ(form->isVisible(), !ended);
        }
        if (!ended) {
            // Kept as typed, where the user kept it.
            EXPECT_TRUE(Module1::connTable[1].conn->inTransaction());
            if (c.inBrowser) {
                EXPECT_EQ(cellText(browsed, 1, 2), "ALLAN");
            }
            if (c.inDescribe) {
                EXPECT_EQ(cellText(apptest::describedEmpData(*described), 1, 1), "ALLEN2");
            }
        }
    }
}

// A describe window goes with its own session: closing another login's connection asks only
// that connection's question and leaves the window, the row typed into its data and the
// transaction that row waits in as they were.
TEST_F(ClosingWithTypedRows, ADescribeWindowOnAnotherSessionStaysWithItsTypedRowAsAConnectionCloses)
{
    startProgram();
    Form1* first = browserWindow;
    // A second login, on orcl's neighbour, and a describe window from its SQL window.
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    logIn(QStringLiteral("test"));
    ASSERT_EQ(Module1::connCount, 2);
    QWidget* editor = openEditor(QStringLiteral("frmSql"));
    ASSERT_NE(editor, nullptr);
    const QPointer<describe::frmObjDetail> described = apptest::describeEmpFrom(*form, *editor);
    ASSERT_FALSE(described.isNull());
    ASSERT_EQ(described->typedRowConnection(), Module1::connTable[2].conn);
    test::typeIntoCell(apptest::describedEmpData(*described), 1, 1, QStringLiteral("ALLEN2"));
    // The first login's browser, brought forward by its connection button.
    QApplication::setActiveWindow(form.get());
    auto* buttons = form->findChild<QToolBar*>(QStringLiteral("tbrMain"));
    QTest::mouseClick(buttons->widgetForAction(form->connectionButton(1)), Qt::LeftButton);
    ASSERT_EQ(form->activeToolWindow(), first);
    server.clearEvents();
    ui.clear();
    ui.answerInNestedLoop();
    ui.answerLate(100);
    ui.answerNext(Answer::Yes);

    test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(2)"); });
    test::waitFor([&] {
        test::flushDeletes();
        return !Module1::connTable[1].conn->isOpen();
    });
    test::settle();

    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Do you want to commit transactions on this connection?")})
        << ui.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Module1::connTable[2].conn->isOpen());
    EXPECT_EQ(writtenNames(), QStringList{});
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    ASSERT_FALSE(described.isNull());
    EXPECT_TRUE(described->isVisible());
    EXPECT_EQ(cellText(apptest::describedEmpData(*described), 1, 1), "ALLEN2");
    EXPECT_TRUE(Module1::connTable[2].conn->inTransaction());
    EXPECT_EQ(test::windowsOnClosedSessions(*form), QStringList{});
}

// A describe window belongs to the main window, not to the editor it was opened from (the SQL
// window, the procedure runner, the tabbed PL/SQL editor): closing the editor (Ctrl+F4) leaves
// it open with the row typed into its data, and its own close asks about that row.
TEST_F(ClosingWithTypedRows, ClosingTheEditorLeavesItsDescribeWindowAndTheTypedRow)
{
    for (const char* opener : {"frmSql", "frmProcedure", "frmProcedureBC2"}) {
        SCOPED_TRACE(opener);
        startProgram();
        QWidget* editor = openEditor(QLatin1String(opener));
        ASSERT_NE(editor, nullptr);
        const QPointer<describe::frmObjDetail> described = apptest::describeEmpFrom(*form, *editor);
        ASSERT_FALSE(described.isNull());
        test::typeIntoCell(apptest::describedEmpData(*described), 1, 1, QStringLiteral("ALLEN2"));
        const QPointer<QWidget> closing = editor;
        QApplication::setActiveWindow(form.get());
        QWidget* typedInto = apptest::editorTextOf(*editor);
        typedInto->setFocus();
        test::drainEvents();
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();

        test::fromEventLoop([typedInto] { QTest::keyClick(typedInto, Qt::Key_F4, Qt::ControlModifier); });
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return closing.isNull();
        }));

        ASSERT_FALSE(described.isNull());
        EXPECT_TRUE(described->isVisible());
        EXPECT_EQ(cellText(apptest::describedEmpData(*described), 1, 1), QStringLiteral("ALLEN2"));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(writtenNames().isEmpty());

        ui.answerNext(Answer::Yes);
        test::fromEventLoop([&described] { described->close(); });
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return described.isNull();
        }));
        EXPECT_EQ(ui.messages(), QStringList{apptest::rowQuestionAtWindowClose});
        EXPECT_EQ(writtenNames(), QStringList{"ALLEN2"});
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        ui.answerInNestedLoop(false);
    }
}

} // namespace
