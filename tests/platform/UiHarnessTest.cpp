// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/UiHarness.h"

#include "platform/Ui.h"

#include <QGuiApplication>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using Kind = test::UiHarness::Kind;

// Checks the harness that takes over message boxes and dialogs during tests. While one is alive,
// calls to platform::ui are recorded in shown() and answered from replies scripted beforehand. A
// question box without a fitting reply gets the declining choice and is noted in unscripted(), as
// is an input box without one. Harnesses can be nested: the inner one takes the calls until it is
// destroyed.
TEST(UiHarnessTest, RecordsAMessageAndAnswersFromTheScript)
{
    test::UiHarness ui;
    ui.answerNext(Answer::Yes);

    EXPECT_EQ(platform::ui::msgBox(nullptr, "Drop table EMP?", Buttons::YesNo, Icon::Question, "Tavik Message"),
              Answer::Yes);
    // Fatal on purpose, since first() must not be called on an empty list.
    ASSERT_EQ(ui.shown().size(), 1);
    const auto& shown = ui.shown().first();
    EXPECT_EQ(shown.kind, Kind::Message);
    EXPECT_EQ(shown.text, "Drop table EMP?");
    EXPECT_EQ(shown.title, "Tavik Message");
    EXPECT_EQ(shown.buttons, Buttons::YesNo);
    EXPECT_EQ(shown.icon, Icon::Question);
    EXPECT_TRUE(ui.unscripted().isEmpty());
}

TEST(UiHarnessTest, AnEmptyTitleBecomesTheApplicationName)
{
    test::UiHarness ui;
    const QString saved = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Quillet");
    platform::ui::msgBox(nullptr, "Saved.");
    platform::ui::inputBox(nullptr, "Name:");
    // The title is settled when the box is shown, so the name can be put back before the records
    // are checked.
    QGuiApplication::setApplicationDisplayName(saved);

    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].title, "Quillet");
    EXPECT_EQ(ui.shown()[1].title, "Quillet");
}

TEST(UiHarnessTest, UnscriptedQuestionsAnswerTheSafeWayAndAreNoted)
{
    struct Case {
        Buttons buttons;
        Answer expected;
    };
    const Case cases[] = {
        {Buttons::OkCancel, Answer::Cancel},       {Buttons::YesNo, Answer::No},
        {Buttons::YesNoCancel, Answer::Cancel},    {Buttons::RetryCancel, Answer::Cancel},
        {Buttons::AbortRetryIgnore, Answer::Abort},
    };
    test::UiHarness ui;
    for (const Case& c : cases)
        EXPECT_EQ(platform::ui::msgBox(nullptr, "Question?", c.buttons), c.expected);
    // One note for each of the five boxes, since all of them offered a choice that no script had
    // answered.
    EXPECT_EQ(ui.unscripted().size(), std::size(cases));

    // Starts the records afresh, so the lists below hold only the next two calls.
    ui.clear();
    EXPECT_EQ(platform::ui::msgBox(nullptr, "Done.", Buttons::Ok, Icon::Information), Answer::Ok);
    EXPECT_FALSE(platform::ui::inputBox(nullptr, "Rows:"));
    // messages() lists message boxes only; the input prompt is recorded as well but does not
    // appear here. An OK box has a single possible answer, so it is not noted as unscripted.
    EXPECT_EQ(ui.messages(), QStringList{"Done."});
    EXPECT_EQ(ui.unscripted(), QStringList{"Rows:"});
}

TEST(UiHarnessTest, InformationBoxesLeaveAScriptedAnswerForTheQuestion)
{
    test::UiHarness ui;
    ui.answerNext(Answer::Yes);
    ui.answerNext(Answer::Retry); // not a Yes/No answer

    EXPECT_EQ(platform::ui::msgBox(nullptr, "Connected."), Answer::Ok);
    // The OK box before it did not use up the scripted Yes.
    EXPECT_EQ(platform::ui::msgBox(nullptr, "Commit?", Buttons::YesNo), Answer::Yes);
    // Retry is next in the script but is no button of a Yes/No box, so the answer falls back to No
    // and the question is noted.
    EXPECT_EQ(platform::ui::msgBox(nullptr, "Rollback?", Buttons::YesNo), Answer::No);
    EXPECT_EQ(ui.messages(), (QStringList{"Connected.", "Commit?", "Rollback?"}));
    ASSERT_EQ(ui.unscripted().size(), 1);
    // Only the end is compared, which leaves room for other words before the question in the note.
    EXPECT_TRUE(ui.unscripted().first().endsWith("Rollback?"));
}

TEST(UiHarnessTest, DialogsAnswerFromTheirScriptsOrCancel)
{
    test::UiHarness ui;
    ui.answerNextInput(QStringLiteral("SCOTT"));
    ui.answerNextFile(QStringLiteral("/tmp/Export.csv"));
    ui.answerNextColor(QColor(Qt::red));
    ui.answerNextFont(QFont("Monospace", 12));
    ui.answerNextPrint(true);

    EXPECT_EQ(platform::ui::inputBox(nullptr, "User:", "Login", "SYSTEM"), QStringLiteral("SCOTT"));
    EXPECT_EQ(platform::ui::getSaveFileName(nullptr, "Export", "Export.csv", "CSV (*.csv)"),
              QStringLiteral("/tmp/Export.csv"));
    EXPECT_EQ(platform::ui::getColor(nullptr, Qt::black), QColor(Qt::red));
    EXPECT_EQ(platform::ui::getFont(nullptr, QFont())->pointSize(), 12);
    QPrinter printer;
    EXPECT_TRUE(platform::ui::printDialog(nullptr, printer));

    // The scripted replies are used up, so from here on each dialog behaves as if the user had
    // cancelled it.
    EXPECT_FALSE(platform::ui::getOpenFileName(nullptr, "Open"));
    EXPECT_FALSE(platform::ui::getExistingDirectory(nullptr, "Folder"));
    EXPECT_FALSE(platform::ui::getColor(nullptr, Qt::black));
    EXPECT_FALSE(platform::ui::getFont(nullptr, QFont()));
    EXPECT_FALSE(platform::ui::printDialog(nullptr, printer));
    // Unlike an input box without a reply, these cancelled dialogs leave no note.
    EXPECT_TRUE(ui.unscripted().isEmpty());

    QList<Kind> kinds;
    for (const auto& shown : ui.shown())
        kinds += shown.kind;
    // Cancelled dialogs are recorded too: five answered and five cancelled calls, in the order
    // they were made.
    EXPECT_EQ(kinds, (QList<Kind>{Kind::Input, Kind::SaveFile, Kind::Color, Kind::Font, Kind::Print,
                                  Kind::OpenFile, Kind::Directory, Kind::Color, Kind::Font, Kind::Print}));
    // The record keeps the text offered by the caller, SYSTEM, and not the scripted reply SCOTT.
    EXPECT_EQ(ui.shown()[0].initial, "SYSTEM");
    EXPECT_EQ(ui.shown()[1].title, "Export");
    EXPECT_EQ(ui.shown()[1].initial, "Export.csv");
    EXPECT_EQ(ui.shown()[1].filter, "CSV (*.csv)");
}

TEST(UiHarnessTest, ANestedHarnessHandsBackToTheOuterOne)
{
    test::UiHarness outer;
    {
        test::UiHarness inner;
        platform::ui::msgBox(nullptr, "inner");
        EXPECT_EQ(inner.messages(), QStringList{"inner"});
    }
    platform::ui::msgBox(nullptr, "outer");
    // Only its own box is listed, so the one shown while inner was alive never reached the outer
    // harness.
    EXPECT_EQ(outer.messages(), QStringList{"outer"});
}

} // namespace
