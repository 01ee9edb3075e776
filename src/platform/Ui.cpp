// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>

#include <utility>

namespace platform::ui {
namespace {

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// The first button is the default one, as the keyboard user expects.
QMessageBox::StandardButton defaultButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return QMessageBox::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return QMessageBox::Yes;
    case Buttons::RetryCancel: return QMessageBox::Retry;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer answerFor(int clicked, Buttons buttons)
{
    switch (clicked) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Cancel: return Answer::Cancel;
    }
    // Closed without a button (Escape on a box without Cancel).
    return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

// Without a parent a dialog would centre on the screen, away from the window the user works in.
QWidget* ownerOf(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

std::optional<QString> chosenPath(const QString& path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

const char* const goingProperty = "platformUiWindowGoing";

class WindowWatch;

// The watches of the boxes and dialogs up now, innermost last (window thread only).
QList<WindowWatch*>& liveWatches()
{
    static QList<WindowWatch*> watches;
    return watches;
}

// Deletes `held` later, as its own deleteLater() from here would, after a box or a hold let go of
// its deferred delete. Qt drops a second deleteLater() of an object that has any other event
// pending (a repaint is enough), so the delete goes by an object of its own and reaches `held` as
// the event it was: a box or a hold further out takes it again.
void deleteLaterAgain(QObject* held)
{
    auto* carrier = new QObject;
    QObject::connect(carrier, &QObject::destroyed, held, [held] {
        QDeferredDeleteEvent again;
        QCoreApplication::sendEvent(held, &again);
    });
    carrier->deleteLater();
}

bool standsOver(const QWidget* dialog, const QObject* window)
{
    for (const QWidget* widget = dialog->parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget == window)
            return true;
    }
    return false;
}

// Marks a window whose deferred delete is held back as going, and tells every box over it.
void markGoing(QObject* window);

// Watches the window a box or dialog stands over while it is up. A deferred delete of the window,
// or of a window it sits in, is held back until the box has returned (it would otherwise be done
// inside the box's own event loop, under the caller) and ends the boxes shown over it since.
class WindowWatch final : public QObject {
public:
    explicit WindowWatch(QWidget* parent)
    {
        liveWatches().append(this);
        for (QWidget* widget = parent; widget; widget = widget->parentWidget()) {
            m_watched.append(widget);
            widget->installEventFilter(this);
            connect(widget, &QObject::destroyed, this, [this] { m_gone = true; });
        }
        if (parent) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    m_shownBefore.append(widget);
            }
        }
    }

    ~WindowWatch() override
    {
        liveWatches().removeOne(this);
        for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
            if (widget)
                widget->removeEventFilter(this);
        }
        for (const QPointer<QObject>& held : std::as_const(m_heldDeletes)) {
            if (held)
                deleteLaterAgain(held);
        }
    }

    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool wentAway() const { return m_gone; }

    // `window` goes: its deferred delete is held by this watch or by a hold further in.
    void windowWent(const QObject* window)
    {
        if (!m_watched.contains(window))
            return;
        m_gone = true;
        endBoxesOver(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        if (!m_heldDeletes.contains(watched))
            m_heldDeletes.append(watched);
        markGoing(watched);
        return true;
    }

private:
    void endBoxesOver(const QObject* window) const
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog && dialog->isVisible() && !m_shownBefore.contains(widget) && standsOver(dialog, window))
                dialog->done(QDialog::Rejected);
        }
    }

    QList<QPointer<QWidget>> m_watched;
    QList<QPointer<QWidget>> m_shownBefore;
    QList<QPointer<QObject>> m_heldDeletes;
    bool m_gone = false;
};

void markGoing(QObject* window)
{
    window->setProperty(goingProperty, true);
    // A box that ends may let handlers run, which show boxes of their own meanwhile.
    for (WindowWatch* watch : QList<WindowWatch*>(liveWatches()))
        watch->windowWent(window);
}

// Shows a box or dialog over `parent` through `show`; `closed` is the answer when the window went
// away meanwhile, whatever `show` returned.
template <typename Result, typename Show>
Result overWindow(QWidget* parent, Result closed, Show&& show)
{
    const WindowWatch watch(parent);
    Result result = std::forward<Show>(show)();
    return watch.wentAway() ? std::move(closed) : std::move(result);
}

class DialogHandler final : public Handler {
public:
    Answer msgBox(const MessageRequest& request) override
    {
        // On the heap: the window that owns it may delete it, and exec() then returns.
        const QPointer<QMessageBox> box = new QMessageBox(messageIcon(request.icon), request.title, request.text,
                                                          standardButtons(request.buttons), ownerOf(request.parent));
        box->setDefaultButton(defaultButton(request.buttons));
        const int clicked = box->exec();
        if (!box)
            return Answer::Closed;
        delete box.data();
        return answerFor(clicked, request.buttons);
    }

    std::optional<QString> inputBox(const InputRequest& request) override
    {
        bool accepted = false;
        QString text = QInputDialog::getText(ownerOf(request.parent), request.title, request.prompt,
                                             QLineEdit::Normal, request.defaultText, &accepted);
        return accepted ? std::optional<QString>(std::move(text)) : std::nullopt;
    }

    std::optional<QString> getOpenFileName(const FileRequest& request) override
    {
        return chosenPath(
            QFileDialog::getOpenFileName(ownerOf(request.parent), request.caption, request.dir, request.filter));
    }

    std::optional<QString> getSaveFileName(const FileRequest& request) override
    {
        return chosenPath(
            QFileDialog::getSaveFileName(ownerOf(request.parent), request.caption, request.dir, request.filter));
    }

    std::optional<QString> getExistingDirectory(const FileRequest& request) override
    {
        return chosenPath(QFileDialog::getExistingDirectory(ownerOf(request.parent), request.caption, request.dir));
    }

    std::optional<QColor> getColor(const ColorRequest& request) override
    {
        const QColor color = QColorDialog::getColor(request.initial, ownerOf(request.parent), request.title);
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    }

    std::optional<QFont> getFont(const FontRequest& request) override
    {
        bool accepted = false;
        const QFont font = QFontDialog::getFont(&accepted, request.initial, ownerOf(request.parent), request.title);
        return accepted ? std::optional<QFont>(font) : std::nullopt;
    }

    bool printDialog(const PrintRequest& request) override
    {
        const QPointer<QPrintDialog> dialog = new QPrintDialog(request.printer, ownerOf(request.parent));
        const bool print = dialog->exec() == QDialog::Accepted;
        delete dialog.data();
        return print;
    }
};

std::unique_ptr<Handler>& installed()
{
    static std::unique_ptr<Handler> handler = std::make_unique<DialogHandler>();
    return handler;
}

Handler& handler()
{
    return *installed();
}

QString titleOrApplicationName(const QString& title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

} // namespace

std::unique_ptr<Handler> setHandler(std::unique_ptr<Handler> replacement)
{
    if (!replacement)
        replacement = std::make_unique<DialogHandler>();
    return std::exchange(installed(), std::move(replacement));
}

Answer msgBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    return overWindow(parent, Answer::Closed, [&] {
        return handler().msgBox({parent, text, titleOrApplicationName(title), buttons, icon});
    });
}

std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                const QString& defaultText)
{
    return overWindow(parent, std::optional<QString>(), [&] {
        return handler().inputBox({parent, prompt, titleOrApplicationName(title), defaultText});
    });
}

std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return overWindow(parent, std::optional<QString>(),
                      [&] { return handler().getOpenFileName({parent, caption, dir, filter}); });
}

std::optional<QString> getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return overWindow(parent, std::optional<QString>(),
                      [&] { return handler().getSaveFileName({parent, caption, dir, filter}); });
}

std::optional<QString> getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return overWindow(parent, std::optional<QString>(),
                      [&] { return handler().getExistingDirectory({parent, caption, dir, {}}); });
}

std::optional<QColor> getColor(QWidget* parent, const QColor& initial, const QString& title)
{
    return overWindow(parent, std::optional<QColor>(), [&] { return handler().getColor({parent, initial, title}); });
}

std::optional<QFont> getFont(QWidget* parent, const QFont& initial, const QString& title)
{
    return overWindow(parent, std::optional<QFont>(), [&] { return handler().getFont({parent, initial, title}); });
}

bool printDialog(QWidget* parent, QPrinter& printer)
{
    return overWindow(parent, false, [&] { return handler().printDialog({parent, &printer}); });
}

int Handler::showModal(QDialog& dialog)
{
    return dialog.exec();
}

int showModal(QDialog& dialog)
{
    return overWindow(&dialog, int(QDialog::Rejected), [&] { return handler().showModal(dialog); });
}

// Takes the deferred deletes of every widget of the window thread while it is installed, and
// posts them again when it goes: from the handler that made the hold, so they are done once it
// has returned (or caught again by a box or hold further out).
class DeleteHold::Filter final : public QObject {
public:
    Filter() { QCoreApplication::instance()->installEventFilter(this); }

    ~Filter() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QObject>& held : std::as_const(m_held)) {
            if (held)
                deleteLaterAgain(held);
        }
    }

    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType())
            return false;
        if (!m_held.contains(watched))
            m_held.append(watched);
        // The boxes over it end now, though the watches of their windows never see the delete.
        markGoing(watched);
        return true;
    }

private:
    QList<QPointer<QObject>> m_held;
};

DeleteHold::DeleteHold()
    : m_filter(QCoreApplication::instance() ? std::make_unique<Filter>() : nullptr)
{
}

DeleteHold::~DeleteHold() = default;

bool windowGoing(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->property(goingProperty).toBool())
            return true;
    }
    return false;
}

} // namespace platform::ui
