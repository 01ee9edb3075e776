// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionsFixture.h"

#include "core/StandInWindows.h"
#include "core/ToolWindow.h"
#include "core/WindowRegistry.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

using test::ConnectionsFixture;

// Copies the bar's entries in button order so that tests can compare them as a list. Entries count
// from 1, so windowBarCount is also the index of the last one and element 0 is left out.
QList<QWidget*> barWindows()
{
    QList<QWidget*> windows;
    for (int i = 1; i <= Module1::windowBarCount; ++i)
        windows << Module1::windowBarHandles[std::size_t(i)];
    return windows;
}

// Records what its load step saw.
class ProbeWindow : public ToolWindow {
public:
    using ToolWindow::ToolWindow;
    int loads = 0;
    bool boundAtLoad = false;

protected:
    // Runs from setTag. It records whether the connection and user name were already there at that
    // moment, which a check after the call could not tell.
    void loadWindow() override
    {
        ++loads;
        boundAtLoad = connection() != nullptr && !userName().isEmpty();
    }
};

using WindowBar = ConnectionsFixture;

TEST_F(WindowBar, RemovingKeepsTheOrderOfTheOthers)
{
    QWidget first, second, third, stranger;
    // The spies are connected before the first button is added, so their counts cover the whole
    // sequence.
    QSignalSpy added(&Module1::windowBar(), &Module1::WindowBarEvents::buttonAdded);
    QSignalSpy removed(&Module1::windowBar(), &Module1::WindowBarEvents::buttonRemoved);

    EXPECT_TRUE(Module1::addWindowButton(&first, QStringLiteral("SB"), QStringLiteral("Schema Browser: a@b"), 9));
    EXPECT_TRUE(Module1::addWindowButton(&second, QStringLiteral("Ses"), QStringLiteral("Sessions: A@B"), 46));
    EXPECT_TRUE(Module1::addWindowButton(&third, QStringLiteral("SQL"), QStringLiteral("A@B - SQL Editor"), 10));
    ASSERT_EQ(added.size(), 3);
    // The signal carries the entry's 1-based position, then short text, full caption and picture
    // number as passed to addWindowButton.
    EXPECT_EQ(added[1], (QVariantList{2, QStringLiteral("Ses"), QStringLiteral("Sessions: A@B"), 46}));

    Module1::removeWindowButton(&second);
    EXPECT_EQ(barWindows(), (QList<QWidget*>{&first, &third}));
    ASSERT_EQ(removed.size(), 1);
    // The position reported is the one the window held before the entries behind it moved up;
    // third now sits at 2.
    EXPECT_EQ(removed[0], QVariantList{2});

    // Removing a window that was never added must change nothing and send no signal.
    Module1::removeWindowButton(&stranger);
    EXPECT_EQ(barWindows(), (QList<QWidget*>{&first, &third}));
    EXPECT_EQ(removed.size(), 1);
}

TEST_F(WindowBar, WindowRegisteredTwiceKeepsItsSecondButton)
{
    QWidget window, other;
    Module1::addWindowButton(&window, QStringLiteral("A"), {}, 0);
    Module1::addWindowButton(&other, QStringLiteral("B"), {}, 0);
    Module1::addWindowButton(&window, QStringLiteral("C"), {}, 0);
    // The window holds entries 1 and 3. One removal takes the first match only, so the bar goes
    // from window, other, window to other, window.
    Module1::removeWindowButton(&window);
    EXPECT_EQ(barWindows(), (QList<QWidget*>{&other, &window}));
}

TEST_F(WindowBar, RefusesTheHundredAndFirstWindowWithAMessage)
{
    // Owns the windows for the whole test, so the bar's entries refer to live widgets.
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < Module1::maxWindowBarEntries; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        ASSERT_TRUE(Module1::addWindowButton(windows.back().get(), QString::number(i), {}, 0));
    }
    QWidget extra;
    // Created after the bar has been filled, so any signal it counts can come only from the
    // refused call.
    QSignalSpy added(&Module1::windowBar(), &Module1::WindowBarEvents::buttonAdded);

    EXPECT_FALSE(Module1::addWindowButton(&extra, QStringLiteral("X"), {}, 0));
    EXPECT_EQ(Module1::windowBarCount, Module1::maxWindowBarEntries);
    // Because entries start at 1, the last one sits at index maxWindowBarEntries, and the handle
    // array needs one element more than that.
    EXPECT_EQ(Module1::windowBarHandles[Module1::maxWindowBarEntries], windows.back().get());
    EXPECT_EQ(added.size(), 0);
    // A refusal shows in three ways: a false result, no signal, and exactly one message to the
    // user.
    EXPECT_EQ(ui.messages(), QStringList{Module1::windowBarFullMessage()});

    // Room again once a window has gone.
    Module1::removeWindowButton(windows.front().get());
    EXPECT_TRUE(Module1::addWindowButton(&extra, QStringLiteral("X"), {}, 0));
    EXPECT_EQ(barWindows().last(), &extra);
}

using ToolWindowProtocol = ConnectionsFixture;

TEST_F(ToolWindowProtocol, TagRunsTheLoadStepOnceAfterBinding)
{
    ProbeWindow window;
    const db::ConnectionPtr connection = db::Connection::create();
    // The order matters: credentials and connection first, the tag last, because the first setTag
    // starts the load step, which relies on both.
    window.setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    window.setDbc(connection);
    EXPECT_EQ(window.loads, 0);

    window.setTag(QStringLiteral("3"));
    window.setTag(QStringLiteral("4")); // a re-targeting: no second load
    EXPECT_EQ(window.loads, 1);
    EXPECT_TRUE(window.boundAtLoad);
    EXPECT_EQ(window.tag(), QStringLiteral("4"));
    EXPECT_EQ(window.slot(), 4);
    // The tag text is the index into connTable, so the later tag moves the window to record 4 even
    // though nothing is loaded again.
    EXPECT_EQ(window.slotEntry(), &Module1::connTable[4]);
}

TEST_F(ToolWindowProtocol, HandsOutWhatItWasGivenAndCaptionsInUpperCase)
{
    ProbeWindow window;
    const db::ConnectionPtr connection = db::Connection::create();
    window.setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    window.setDbc(connection);

    db::ConnectionPtr handedOut;
    QString user, alias;
    // Despite their names, these two calls fill the caller's variables. The values come back in
    // the case they were set in; upper case is applied when captionFor builds a caption.
    window.setExtDbC(handedOut);
    window.setExtUnameTns(user, alias);
    EXPECT_EQ(handedOut, connection);
    EXPECT_EQ(user, QStringLiteral("scott"));
    EXPECT_EQ(alias, QStringLiteral("orcl"));
    EXPECT_EQ(window.captionFor(QStringLiteral(" - Sessions")), QStringLiteral("SCOTT@ORCL - Sessions"));

    // A "/" user is kept as it is, giving "/@PROD". The suffix passed to captionFor is not
    // upper-cased in either caption.
    window.setUserPwd(QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("prod"));
    EXPECT_EQ(window.captionFor(QStringLiteral(" - Lock Manager")), QStringLiteral("/@PROD - Lock Manager"));
}

TEST_F(ToolWindowProtocol, TagThatIsNoSlotNamesNoRecord)
{
    ProbeWindow window;
    // The whole tag must be a number within the slot range: "2a" is not read as 2, and "-1" and
    // "10" fall outside. slot() is then empty and slotEntry() null, so callers must check before
    // using them.
    for (const char* tag : {"", "x", "10", "-1", "2a"}) {
        window.setTag(QString::fromLatin1(tag));
        EXPECT_FALSE(window.slot().has_value()) << tag;
        EXPECT_EQ(window.slotEntry(), nullptr) << tag;
    }
}

TEST_F(ToolWindowProtocol, UnloadRemovesExactlyItsOwnEntry)
{
    QWidget before, after;
    QMdiArea area;
    // Created with plain new because the subwindow frame takes ownership. The QPointer below
    // becomes null when the window is destroyed, which is how the test sees the deletion.
    auto* window = new ProbeWindow;
    QMdiSubWindow* frame = area.addSubWindow(window);
    Module1::addWindowButton(&before, QStringLiteral("A"), {}, 0);
    Module1::addWindowButton(window, QStringLiteral("B"), {}, 0);
    Module1::addWindowButton(&after, QStringLiteral("C"), {}, 0);
    QPointer<ProbeWindow> guard(window);
    area.show();
    frame->show();

    frame->close(); // the MDI frame's close box
    // The entry is already gone when close returns, ahead of the deferred deletion that
    // flushDeletes carries out.
    EXPECT_EQ(barWindows(), (QList<QWidget*>{&before, &after}));
    test::flushDeletes();
    EXPECT_TRUE(guard.isNull());
    // Checked again because the destruction must not take a neighbour's entry after closing has
    // removed the window's own.
    EXPECT_EQ(barWindows(), (QList<QWidget*>{&before, &after}));
}

TEST_F(ToolWindowProtocol, DestroyedWithoutCloseStillLeavesTheBar)
{
    auto window = std::make_unique<ProbeWindow>();
    Module1::addWindowButton(window.get(), QStringLiteral("A"), {}, 0);
    // Destroys the window without a close event, so leaving the bar cannot depend on close
    // handling alone.
    window.reset();
    EXPECT_EQ(Module1::windowBarCount, 0);
}

TEST(WindowRegistryTest, CreatesByNameAndLaterRegistrationWins)
{
    WindowRegistry registry;
    registerStandInWindows(registry);
    EXPECT_FALSE(registry.contains(QStringLiteral("frmNoSuchWindow")));
    // An unknown name gives a null pointer, so callers have to test the result.
    EXPECT_EQ(registry.create(QStringLiteral("frmNoSuchWindow")), nullptr);

    registry.registerWindow(QStringLiteral("frmSessions"), [](QWidget* parent) { return new ProbeWindow(parent); });
    std::unique_ptr<ToolWindow> window(registry.create(QStringLiteral("frmSessions")));
    ASSERT_NE(dynamic_cast<ProbeWindow*>(window.get()), nullptr);
    // The factory sets no object name, so create has to assign the registered name itself.
    EXPECT_EQ(window->objectName(), QStringLiteral("frmSessions"));
}

using StandIns = ConnectionsFixture;

TEST_F(StandIns, ImplementTheProtocolOfEveryToolWindow)
{
    WindowRegistry registry;
    registerStandInWindows(registry);

    // Pairs a registered name with whether that window must report a refresh operation through
    // hasRefreshScreen.
    struct Expected {
        const char* name;
        bool refresh;
    };
    const Expected expected[] = {
        {"Form1", false},           {"frmSql", false},           {"frmProcedureBC2", false},
        {"frmProcedure", false},    {"frmSPHelper", true},       {"frmPLSQLDebugger", true},
        {"frmProfiler", true},      {"frmPLSQLTrace", true},     {"frmRevEngDetail", true},
        {"frmLinkedTables", false}, {"frmSessions", false},      {"frmLatchLockWait", true},
        {"frmLatchMonitor", true},  {"frmLockManager", true},    {"frmTemporaryObjects", true},
        {"frmServerTuning", true},  {"frmIO", true},             {"frmBackUp", true},
        {"frmServerMonitor", true}, {"frmSQLStats", false},      {"frmOracleParameters", true},
        {"frmDbInformation", true}, {"frmSQLAccessAdvisor", true}, {"frmManageTablespace", false},
        {"frmInvalidObjects", false}, {"frmAnalyzeAllTable", true}, {"frmRBSManager", true},
        {"frmUserSchemaManager", false}, {"frmCompareSchema", false}, {"frmFTP", false},
        {"frmUploadBLOB", true},    {"frmCLOBImages", true},     {"frmApplicationOptions", false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<ToolWindow> window(registry.create(QString::fromLatin1(e.name)));
        // An ASSERT because the next checks dereference the pointer; a missing registration
        // therefore ends the test at that name.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(window->hasRefreshScreen(), e.refresh);
    }
}

TEST_F(StandIns, SelfCaptioningWindowsCaptionAndRegisterAtLoad)
{
    WindowRegistry registry;
    registerStandInWindows(registry);
    QSignalSpy added(&Module1::windowBar(), &Module1::WindowBarEvents::buttonAdded);

    std::unique_ptr<ToolWindow> editor(registry.create(QStringLiteral("frmSql")));
    // Must come before setTag, since the caption is built from user and alias during the load
    // step. No connection is set, so this load has to manage without one.
    editor->setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    editor->setTag(QStringLiteral("1"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("SCOTT@ORCL - SQL Editor"));
    EXPECT_EQ(editor->findChild<QLabel*>()->text(), editor->windowTitle());
    ASSERT_EQ(added.size(), 1);
    // The button gets the finished caption, not an empty title, so the window has to set its
    // caption before it registers.
    EXPECT_EQ(added[0], (QVariantList{1, QStringLiteral("SQL"), QStringLiteral("SCOTT@ORCL - SQL Editor"), 10}));

    // A window the opener captions and registers does neither itself.
    std::unique_ptr<ToolWindow> sessions(registry.create(QStringLiteral("frmSessions")));
    sessions->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
    sessions->setTag(QStringLiteral("1"));
    EXPECT_TRUE(sessions->windowTitle().isEmpty());
    EXPECT_EQ(added.size(), 1);
    sessions->setWindowTitle(sessions->captionFor(QStringLiteral(" - Sessions")));
    // The label must follow title changes made after the load, because for this window the opener
    // sets the caption later.
    EXPECT_EQ(sessions->findChild<QLabel*>()->text(), QStringLiteral("SCOTT@ORCL - Sessions"));
}

} // namespace
