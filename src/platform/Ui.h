// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// Message boxes and common dialogs. Every window shows them through these functions, never
// through QMessageBox and friends directly, so tests can install a handler that answers them.
namespace platform::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Critical, Question };
// Closed: the window the box stood over went away while it was up; no button was pressed, and
// the caller does nothing more.
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore, Closed };

struct MessageRequest {
    QWidget* parent = nullptr;
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

struct InputRequest {
    QWidget* parent = nullptr;
    QString prompt;
    QString title;
    QString defaultText;
};

// Open, save and folder dialogs; `filter` uses Qt's form ("SQL files (*.sql);;All files (*)").
struct FileRequest {
    QWidget* parent = nullptr;
    QString caption;
    QString dir;
    QString filter;
};

struct ColorRequest {
    QWidget* parent = nullptr;
    QColor initial;
    QString title;
};

struct FontRequest {
    QWidget* parent = nullptr;
    QFont initial;
    QString title;
};

struct PrintRequest {
    QWidget* parent = nullptr;
    QPrinter* printer = nullptr;
};

// Shows the dialogs; an empty optional (or false) means the user cancelled.
class Handler {
public:
    virtual ~Handler() = default;
    virtual Answer msgBox(const MessageRequest& request) = 0;
    virtual std::optional<QString> inputBox(const InputRequest& request) = 0;
    virtual std::optional<QString> getOpenFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> getSaveFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> getExistingDirectory(const FileRequest& request) = 0;
    virtual std::optional<QColor> getColor(const ColorRequest& request) = 0;
    virtual std::optional<QFont> getFont(const FontRequest& request) = 0;
    virtual bool printDialog(const PrintRequest& request) = 0;
    // Runs one of the program's own dialogs modally and returns its result code.
    virtual int showModal(QDialog& dialog);
};

// Installs `handler` and returns the previous one; nullptr installs the Qt dialogs again.
std::unique_ptr<Handler> setHandler(std::unique_ptr<Handler> handler);

// Every box and dialog below keeps the window it stands over (the parent and the windows it sits
// in) from being deleted while it is up: a deferred delete of that window waits until the box has
// returned, and the box ends at once, also when a DeleteHold further in took the delete. The
// caller then gets Answer::Closed, no text or path, false or QDialog::Rejected, and windowGoing()
// tells it the window is on its way out.
//
// An empty title of a message or input box becomes the application's display name.
Answer msgBox(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = {});
std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title = {},
                                const QString& defaultText = {});
std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                                       const QString& filter = {});
std::optional<QString> getSaveFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                                       const QString& filter = {});
std::optional<QString> getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir = {});
std::optional<QColor> getColor(QWidget* parent, const QColor& initial, const QString& title = {});
std::optional<QFont> getFont(QWidget* parent, const QFont& initial, const QString& title = {});
bool printDialog(QWidget* parent, QPrinter& printer); // true = the user chose to print
// Shows a dialog of the program modally (QDialog::exec) and returns its result code; tests
// answer it without an event loop of its own.
int showModal(QDialog& dialog);

// True when `widget`, or a window it sits in, went away while a box, a dialog or a wait for the
// server stood over it and is deleted once the handlers on the stack have returned: a handler
// back from a box or a wait does nothing more with it.
bool windowGoing(const QWidget* widget);

// While it lives, no window of the window thread is deleted later (deleteLater, or a close
// that deletes it): each waits until the hold ends, and windowGoing() tells the handlers on the
// stack that it is on its way out. Once the outermost hold or box has returned, the window is
// deleted, whatever events it has pending. The window thread holds one while it waits for the
// server, when any handler may be on the stack under the wait.
class DeleteHold {
public:
    DeleteHold();
    ~DeleteHold();
    DeleteHold(const DeleteHold&) = delete;
    DeleteHold& operator=(const DeleteHold&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace platform::ui
