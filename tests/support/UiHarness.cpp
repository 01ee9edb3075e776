// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/UiHarness.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace test {
namespace {

using platform::ui::Answer;
using platform::ui::Buttons;

// Stands in for the program's dialogs while a test runs. The constructor installs a Recorder as
// the platform::ui handler, so requests from the program arrive there. A request may first turn a
// nested event loop, is then appended to m_shown, and last takes its answer from the front of the
// queue for its kind. Since the queue is read after the loop, an answer can be scripted before the
// box opens or by an act running inside it. Message and input boxes that find their queue empty
// also leave a note in m_unscripted.
bool offers(Buttons buttons, Answer answer)
{
    switch (buttons) {
    case Buttons::Ok: return answer == Answer::Ok;
    case Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel: return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case Buttons::RetryCancel: return answer == Answer::Retry || answer == Answer::Cancel;
    case Buttons::AbortRetryIgnore: return answer == Answer::Abort || answer == Answer::Retry || answer == Answer::Ignore;
    }
    return false;
}

Answer unscriptedAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return Answer::Cancel;
}

// Gives nullopt both for an empty script and for a scripted cancel. A caller that must tell the
// two apart has to look at the queue first, as answerInput does.
template <typename T>
std::optional<T> takeNext(std::deque<std::optional<T>>& script)
{
    if (script.empty())
        return std::nullopt;
    std::optional<T> next;
    // The swap moves the value out and leaves an empty slot to pop. With {"a", nullopt} queued,
    // the first call returns "a", the second a scripted cancel.
    next.swap(script.front());
    script.pop_front();
    return next;
}

} // namespace

// Keeps a plain reference to the harness, so it must not stay installed longer than the harness
// lives; the destructor sees to that.
class UiHarness::Recorder final : public platform::ui::Handler {
public:
    explicit Recorder(UiHarness& harness) : m_harness(harness) {}

    Answer msgBox(const platform::ui::MessageRequest& request) override
    {
        // The loop turns before the box is recorded, so an act running in it finds shown() still
        // without this box. The other dialogs keep the same order.
        m_harness.turnNestedLoop(Kind::Message);
        return m_harness.answerMessage(request);
    }

    std::optional<QString> inputBox(const platform::ui::InputRequest& request) override
    {
        m_harness.turnNestedLoop(Kind::Input);
        return m_harness.answerInput(request);
    }

    std::optional<QString> getOpenFileName(const platform::ui::FileRequest& request) override
    {
        return m_harness.answerFile(Kind::OpenFile, request);
    }

    std::optional<QString> getSaveFileName(const platform::ui::FileRequest& request) override
    {
        return m_harness.answerFile(Kind::SaveFile, request);
    }

    std::optional<QString> getExistingDirectory(const platform::ui::FileRequest& request) override
    {
        return m_harness.answerFile(Kind::Directory, request);
    }

    std::optional<QColor> getColor(const platform::ui::ColorRequest& request) override
    {
        m_harness.turnNestedLoop(Kind::Color);
        m_harness.m_shown.append({Kind::Color, {}, request.title, Buttons::Ok, {}, request.initial.name(), {}});
        return takeNext(m_harness.m_colors);
    }

    std::optional<QFont> getFont(const platform::ui::FontRequest& request) override
    {
        m_harness.turnNestedLoop(Kind::Font);
        m_harness.m_shown.append({Kind::Font, {}, request.title, Buttons::Ok, {}, request.initial.toString(), {}});
        return takeNext(m_harness.m_fonts);
    }

    bool printDialog(const platform::ui::PrintRequest&) override
    {
        m_harness.turnNestedLoop(Kind::Print);
        m_harness.m_shown.append({Kind::Print, {}, {}, Buttons::Ok, {}, {}, {}});
        // No script and a scripted nullopt both count as a cancelled print.
        return takeNext(m_harness.m_prints).value_or(false);
    }

    int showModal(QDialog& dialog) override
    {
        m_harness.turnNestedLoop(Kind::Modal);
        m_harness.m_shown.append({Kind::Modal, dialog.objectName(), dialog.windowTitle(), Buttons::Ok, {}, {}, {}});
        if (m_harness.m_modals.empty())
            return QDialog::Rejected;
        // Moved out and popped before the call, so a function that opens a second modal dialog
        // reaches the next entry, and the running function is not destroyed under itself.
        auto answer = std::move(m_harness.m_modals.front());
        m_harness.m_modals.pop_front();
        return answer(dialog);
    }

private:
    UiHarness& m_harness;
};

UiHarness::UiHarness()
    : m_previous(platform::ui::setHandler(std::make_unique<Recorder>(*this)))
{
}

UiHarness::~UiHarness()
{
    // Puts back the handler that was in place before. Harnesses that overlap must therefore end in
    // the reverse order of their creation.
    platform::ui::setHandler(std::move(m_previous));
}

void UiHarness::answerNext(Answer answer)
{
    m_answers.push_back(answer);
}

void UiHarness::answerNextInput(std::optional<QString> text)
{
    m_inputs.push_back(std::move(text));
}

void UiHarness::answerNextFile(std::optional<QString> path)
{
    m_files.push_back(std::move(path));
}

void UiHarness::answerNextColor(std::optional<QColor> color)
{
    m_colors.push_back(std::move(color));
}

void UiHarness::answerNextFont(std::optional<QFont> font)
{
    m_fonts.push_back(std::move(font));
}

void UiHarness::answerNextModal(std::function<int(QDialog&)> answer)
{
    m_modals.push_back(std::move(answer));
}

void UiHarness::answerNextPrint(bool print)
{
    m_prints.push_back(print);
}

void UiHarness::actWhileShown(Kind kind, std::function<void()> act)
{
    m_actsWhileShown.emplace_back(kind, std::move(act));
}

QStringList UiHarness::messages() const
{
    QStringList texts;
    for (const Shown& shown : m_shown) {
        if (shown.kind == Kind::Message)
            texts += shown.text;
    }
    return texts;
}

// Leaves the nested-loop and late modes as they are; a test that set answerLate(200) still has it
// afterwards.
void UiHarness::clear()
{
    m_shown.clear();
    m_unscripted.clear();
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_colors.clear();
    m_fonts.clear();
    m_prints.clear();
    m_modals.clear();
    m_actsWhileShown.clear();
}

Answer UiHarness::answerMessage(const platform::ui::MessageRequest& request)
{
    m_shown.append({Kind::Message, request.text, request.title, request.buttons, request.icon, {}, {}});
    if (request.buttons == Buttons::Ok) {
        // Only an Ok at the front is used up. With {Ok, Yes} queued, two OK-only boxes take the Ok
        // between them and the Yes remains for the next question.
        if (!m_answers.empty() && m_answers.front() == Answer::Ok)
            m_answers.pop_front();
        return Answer::Ok;
    }
    if (m_answers.empty()) {
        m_unscripted += request.text;
        return unscriptedAnswer(request.buttons);
    }
    const Answer scripted = m_answers.front();
    // Popped before the fit is checked, so an answer that does not fit is spent. A Yes given to
    // Retry/Cancel is gone, and the box answers Cancel.
    m_answers.pop_front();
    if (offers(request.buttons, scripted))
        return scripted;
    m_unscripted += QStringLiteral("(scripted answer does not fit the buttons) ") + request.text;
    return unscriptedAnswer(request.buttons);
}

std::optional<QString> UiHarness::answerInput(const platform::ui::InputRequest& request)
{
    m_shown.append({Kind::Input, request.prompt, request.title, Buttons::OkCancel, {}, request.defaultText, {}});
    if (m_inputs.empty()) {
        m_unscripted += request.prompt;
        return std::nullopt;
    }
    return takeNext(m_inputs);
}

void UiHarness::turnNestedLoop(Kind kind)
{
    std::function<void()> act;
    const auto waiting = std::find_if(m_actsWhileShown.begin(), m_actsWhileShown.end(),
                                      [kind](const auto& entry) { return entry.first == kind; });
    if (waiting != m_actsWhileShown.end()) {
        // Taken off the list before the loop starts, so a box of the same kind opened by the act
        // does not run the act again.
        act = std::move(waiting->second);
        m_actsWhileShown.erase(waiting);
    }
    if (!m_nestedLoop && m_lateMs == 0 && !act)
        return;
    int milliseconds = m_lateMs > 0 ? m_lateMs : 20;
    // Late 0 or 50 with an act gives 100 ms, late 1000 stays 1000; nested mode without an act
    // turns for 20 ms.
    if (act)
        milliseconds = std::max(milliseconds, 100);
    QEventLoop loop;
    // Qt holds back a deferred delete posted inside a loop while that loop still turns, unless it
    // is asked for by type as here.
    const auto letDeletesGo = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    QTimer::singleShot(0, &loop, letDeletesGo);
    // Due after the first round of deletes and well before the quit, which leaves time for what
    // the act sets off.
    if (act)
        QTimer::singleShot(10, &loop, act);
    // The captures by reference hold because exec() returns before the locals go. Timers still
    // pending then die with the loop, their context object.
    QTimer::singleShot(milliseconds, &loop, [&] {
        letDeletesGo();
        loop.quit();
    });
    loop.exec();
}

// Open, save and folder dialogs draw on one queue, so paths must be scripted in the order the
// dialogs open, whatever their kinds.
std::optional<QString> UiHarness::answerFile(Kind kind, const platform::ui::FileRequest& request)
{
    turnNestedLoop(kind);
    m_shown.append({kind, {}, request.caption, Buttons::Ok, {}, request.dir, request.filter});
    return takeNext(m_files);
}

} // namespace test
