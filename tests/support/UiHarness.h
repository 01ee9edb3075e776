// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Ui.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QDialog;

namespace test {

// While it lives, every platform::ui call is recorded and answered from a script instead of
// opening a dialog. Unscripted: an OK-only message answers Ok; any other message box answers
// Cancel (No for Yes/No, Abort for Abort/Retry/Ignore) and an input box cancels, both noted in
// unscripted(); file, colour, font and print dialogs are cancelled.
class UiHarness {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Directory, Color, Font, Print, Modal };

    struct Shown {
        Kind kind;
        QString text;  // message text or input prompt
        QString title; // title or caption
        platform::ui::Buttons buttons = platform::ui::Buttons::Ok;
        platform::ui::Icon icon = platform::ui::Icon::None;
        QString initial; // input box default text, or a file dialog's dir
        QString filter;  // file dialog filter
    };

    UiHarness();
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // Message boxes take scripted answers in order. An OK-only box takes a scripted Ok but
    // leaves any other answer for the next question; an answer that is not among a question's
    // buttons is noted in unscripted() and the question is answered as if unscripted.
    void answerNext(platform::ui::Answer answer);
    void answerNextInput(std::optional<QString> text);
    void answerNextFile(std::optional<QString> path); // open, save and folder dialogs
    void answerNextColor(std::optional<QColor> color);
    void answerNextFont(std::optional<QFont> font);
    void answerNextPrint(bool print);
    // A modal dialog of the program is recorded (kind Modal, text = its objectName, title =
    // its window title) and handed to the next scripted function, which may fill it in and
    // returns the result code; unscripted, it is rejected without being shown.
    void answerNextModal(std::function<int(QDialog&)> answer);
    // Every box and dialog is answered from inside a real nested event loop that also lets
    // deferred deletes go, as a person's answer comes while the program's loop turns: a window
    // deleted under its own handler, loop or box shows up.
    void answerInNestedLoop(bool on = true) { m_nestedLoop = on; }
    // Every box and dialog is answered late, as by a person who takes a while: a real event loop
    // turns inside it for `milliseconds` first, so timers fire, progress boxes show, the server's
    // answers arrive and deferred deletes go. 0 answers at once again.
    void answerLate(int milliseconds = 1000) { m_lateMs = milliseconds; }
    // Does `act` from inside the loop of the next box or dialog of this kind, before it is
    // answered: a second button pressed, another window or a timer acting while the box waits.
    // The loop turns on a while after it (at least 100 ms, or as long as answerLate says).
    void actWhileShown(Kind kind, std::function<void()> act);

    const QList<Shown>& shown() const { return m_shown; }
    QStringList messages() const;
    QStringList unscripted() const { return m_unscripted; }
    // Forgets what was shown, noted and scripted.
    void clear();

private:
    class Recorder;

    platform::ui::Answer answerMessage(const platform::ui::MessageRequest& request);
    std::optional<QString> answerInput(const platform::ui::InputRequest& request);
    std::optional<QString> answerFile(Kind kind, const platform::ui::FileRequest& request);
    // In nested-loop or late mode, or with an act waiting for this kind of box, turns a real
    // event loop before an answer is given.
    void turnNestedLoop(Kind kind);

    QList<Shown> m_shown;
    QStringList m_unscripted;
    std::deque<platform::ui::Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_files;
    std::deque<std::optional<QColor>> m_colors;
    std::deque<std::optional<QFont>> m_fonts;
    std::deque<std::optional<bool>> m_prints;
    std::deque<std::function<int(QDialog&)>> m_modals;
    std::deque<std::pair<Kind, std::function<void()>>> m_actsWhileShown;
    std::unique_ptr<platform::ui::Handler> m_previous;
    bool m_nestedLoop = false;
    int m_lateMs = 0;
};

} // namespace test
