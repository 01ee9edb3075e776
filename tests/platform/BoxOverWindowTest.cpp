// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes and dialogs over a window that goes away while they are up.
#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include "platform/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using Kind = test::UiHarness::Kind;

// A window as the program's are: deleted from the event loop once closed.
QPointer<QWidget> openWindow()
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

struct BoxCase {
    const char* name;
    Kind kind;
    // Shows the box over `window`; true when the caller got the "window went away" answer.
    std::function<bool(QWidget* window)> showAndSeeClosed;
};

const BoxCase boxCases[] = {
    {"question", Kind::Message,
     [](QWidget* window) {
         return platform::ui::msgBox(window, "Commit?", Buttons::YesNo, Icon::Question) == Answer::Closed;
     }},
    {"information", Kind::Message,
     [](QWidget* window) { return platform::ui::msgBox(window, "Done.") == Answer::Closed; }},
    {"input box", Kind::Input,
     [](QWidget* window) { return !platform::ui::inputBox(window, "Table name:").has_value(); }},
    {"save dialog", Kind::SaveFile,
     [](QWidget* window) { return !platform::ui::getSaveFileName(window, "Save").has_value(); }},
    {"program's dialog", Kind::Modal,
     [](QWidget* window) {
         QDialog dialog(window);
         return platform::ui::showModal(dialog) == QDialog::Rejected;
     }},
};

TEST(BoxOverWindowTest, AWindowClosedWhileItsBoxIsUpOutlivesTheCallerAndTheCallerIsToldItWent)
{
    for (const BoxCase& box : boxCases) {
        SCOPED_TRACE(box.name);
        test::UiHarness ui;
        ui.answerLate(200);
        ui.answerNext(Answer::Yes);
        ui.answerNextInput(QStringLiteral("EMP"));
        ui.answerNextFile(QStringLiteral("/tmp/export.csv"));
        ui.answerNextModal([](QDialog&) { return int(QDialog::Accepted); });
        const QPointer<QWidget> window = openWindow();
        ui.actWhileShown(box.kind, [window] { window->close(); });

        EXPECT_TRUE(box.showAndSeeClosed(window));
        ASSERT_FALSE(window.isNull()) << "deleted under the caller";
        EXPECT_TRUE(platform::ui::windowGoing(window));
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return window.isNull();
        }));
    }
}

TEST(BoxOverWindowTest, ABoxOverAWindowThatStaysGivesTheUsersAnswer)
{
    test::UiHarness ui;
    ui.answerLate(100);
    ui.answerNext(Answer::No);
    const QPointer<QWidget> window = openWindow();
    QPointer<QWidget> other = openWindow();
    ui.actWhileShown(Kind::Message, [other] { other->close(); });
    EXPECT_EQ(platform::ui::msgBox(window, "Commit?", Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_FALSE(platform::ui::windowGoing(window));
    EXPECT_TRUE(other.isNull()) << "another window's close is none of the box's business";
    delete window.data();
}

TEST(BoxOverWindowTest, TheLateAnswerComesAfterTimersAndDeferredWorkHaveRun)
{
    test::UiHarness ui;
    ui.answerLate(300);
    ui.answerNext(Answer::Yes);
    bool fired = false;
    QTimer::singleShot(100, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::ui::msgBox(nullptr, "Go on?", Buttons::YesNo), Answer::Yes);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 300);
}

// A wait for the server as the program makes one: deletes are held while a loop turns, in
// which `during` runs as a handler of its own.
void waitWithHold(const std::function<void()>& during)
{
    const platform::ui::DeleteHold hold;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        during();
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
    });
    loop.exec();
}

// A window that repaints over and over, as one whose rows keep coming in: an update of it waits
// in the event queue at every moment, whatever else is done meanwhile.
class Repainting final : public QObject {
public:
    explicit Repainting(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
        repaintLater();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            repaintLater();
        return false;
    }

private:
    void repaintLater()
    {
        QCoreApplication::postEvent(&m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    QWidget& m_window;
};

// A box over the window, answered Yes late unless the window went; `during` runs from its loop.
void boxOver(QWidget& window, const std::function<void()>& during)
{
    test::UiHarness ui;
    ui.answerNext(Answer::Yes);
    ui.actWhileShown(Kind::Message, during);
    EXPECT_EQ(platform::ui::msgBox(&window, "Commit?", Buttons::YesNo, Icon::Question), Answer::Closed);
}

// A window deleted while a handler waits for the server or shows a box stays until every handler
// that holds it (a wait, a box, or a wait or box further out) has returned, which all see it
// going, and a box over it answers Closed; then it goes, also when a repaint of it is pending.
TEST(DeleteHoldTest, AWindowDeletedDuringAWaitGoesOnceTheOutermostHolderHasReturned)
{
    const std::pair<const char*, void (*)(QWidget&)> removals[] = {
        {"deleteLater", [](QWidget& window) { window.deleteLater(); }},
        {"close", [](QWidget& window) { window.close(); }},
    };
    // Each holder runs `remove` from the loop of its innermost wait or box.
    using Holder = std::function<void(QWidget& window, const std::function<void()>& remove)>;
    const auto sawGoing = [](QWidget* window) {
        ASSERT_NE(window, nullptr) << "deleted under the handler that held it";
        EXPECT_TRUE(platform::ui::windowGoing(window));
    };
    const std::pair<const char*, Holder> holders[] = {
        {"a wait", [&](QWidget& window, const std::function<void()>& remove) {
             const QPointer<QWidget> held = &window;
             waitWithHold(remove);
             sawGoing(held);
         }},
        {"a wait inside a wait",
         [&](QWidget& window, const std::function<void()>& remove) {
             const QPointer<QWidget> held = &window;
             waitWithHold([&] {
                 waitWithHold(remove);
                 sawGoing(held);
             });
         }},
        {"a wait inside a box over the window",
         [&](QWidget& window, const std::function<void()>& remove) {
             const QPointer<QWidget> held = &window;
             boxOver(window, [&] {
                 waitWithHold(remove);
                 sawGoing(held);
             });
         }},
        {"a box over the window", [&](QWidget& window, const std::function<void()>& remove) {
             const QPointer<QWidget> held = &window;
             boxOver(window, remove);
             sawGoing(held);
         }},
        {"a box over the window inside a wait",
         [&](QWidget& window, const std::function<void()>& remove) {
             const QPointer<QWidget> held = &window;
             waitWithHold([&] {
                 boxOver(window, remove);
                 sawGoing(held);
             });
         }},
    };
    for (const bool repainting : {false, true}) {
        for (const auto& [how, remove] : removals) {
            for (const auto& [holderName, holder] : holders) {
                SCOPED_TRACE(std::string(how) + " inside " + holderName
                             + (repainting ? ", a repaint pending" : ", nothing pending"));
                const QPointer<QWidget> window = openWindow();
                if (repainting)
                    new Repainting(*window);
                test::fromEventLoop([&, remove = remove, holder = holder] {
                    holder(*window, [&] { remove(*window); });
                    ASSERT_FALSE(window.isNull()) << "deleted under a handler further out";
                    EXPECT_TRUE(platform::ui::windowGoing(window));
                });
                EXPECT_TRUE(test::waitFor([&] {
                    test::flushDeletes();
                    return window.isNull();
                })) << "never deleted";
                delete window.data();
            }
        }
    }
}

// The real boxes: the box ends by itself when its window goes, and is not deleted twice.
class RealBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A box that does not end fails the test instead of hanging it.
        QTimer::singleShot(5000, &m_guard, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the box stayed up";
                modal->close();
            }
        });
    }

    QObject m_guard;
};

TEST_F(RealBoxTest, AQuestionOverAWindowThatClosesEndsAndAnswersClosed)
{
    const QPointer<QWidget> window = openWindow();
    QTimer::singleShot(200, window, [window] { window->close(); });
    EXPECT_EQ(platform::ui::msgBox(window, "Commit?", Buttons::YesNo, Icon::Question), Answer::Closed);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(test::waitFor([&] {
        test::flushDeletes();
        return window.isNull();
    }));
}

// The box stands over a window while a handler further out waits for the server, which holds
// every deferred delete: the window's close ends the box all the same.
TEST_F(RealBoxTest, AQuestionShownDuringAWaitOverAWindowThatClosesEndsAndAnswersClosed)
{
    const QPointer<QWidget> window = openWindow();
    Answer answer = Answer::Yes;
    test::fromEventLoop([&] {
        waitWithHold([&] {
            QTimer::singleShot(200, window, [window] { window->close(); });
            answer = platform::ui::msgBox(window, "Commit?", Buttons::YesNo, Icon::Question);
            EXPECT_FALSE(window.isNull()) << "deleted under the wait";
        });
    });
    EXPECT_EQ(answer, Answer::Closed);
    EXPECT_TRUE(test::waitFor([&] {
        test::flushDeletes();
        return window.isNull();
    }));
}

TEST_F(RealBoxTest, AWindowDeletedOutrightTakesItsBoxWithItAndTheCallerHearsClosed)
{
    const QPointer<QWidget> window = openWindow();
    QTimer::singleShot(200, window, [window] { delete window.data(); });
    EXPECT_EQ(platform::ui::msgBox(window, "Commit?", Buttons::YesNo, Icon::Question), Answer::Closed);
    EXPECT_TRUE(window.isNull());
}

TEST_F(RealBoxTest, ABoxOverABoxEndsWithItsWindowAndSoDoesTheOneBelow)
{
    const QPointer<QWidget> window = openWindow();
    auto dialog = std::make_unique<QDialog>(window);
    Answer inner = Answer::Ok;
    QTimer::singleShot(0, dialog.get(), [&] {
        QTimer::singleShot(200, window, [window] { window->close(); });
        inner = platform::ui::msgBox(dialog.get(), "Overwrite?", Buttons::YesNo, Icon::Question);
    });
    EXPECT_EQ(platform::ui::showModal(*dialog), QDialog::Rejected);
    EXPECT_EQ(inner, Answer::Closed);
    ASSERT_FALSE(window.isNull()) << "deleted while its dialog's owner still holds the dialog";
    dialog.reset();
    EXPECT_TRUE(test::waitFor([&] {
        test::flushDeletes();
        return window.isNull();
    }));
}

} // namespace
