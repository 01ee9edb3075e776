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

class DialogHandler final : public Handler {
public:
    Answer msgBox(const MessageRequest& request) override
    {
        QMessageBox box(messageIcon(request.icon), request.title, request.text, standardButtons(request.buttons),
                        ownerOf(request.parent));
        box.setDefaultButton(defaultButton(request.buttons));
        return answerFor(box.exec(), request.buttons);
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
        QPrintDialog dialog(request.printer, ownerOf(request.parent));
        return dialog.exec() == QDialog::Accepted;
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
    return handler().msgBox({parent, text, titleOrApplicationName(title), buttons, icon});
}

std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                const QString& defaultText)
{
    return handler().inputBox({parent, prompt, titleOrApplicationName(title), defaultText});
}

std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return handler().getOpenFileName({parent, caption, dir, filter});
}

std::optional<QString> getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return handler().getSaveFileName({parent, caption, dir, filter});
}

std::optional<QString> getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return handler().getExistingDirectory({parent, caption, dir, {}});
}

std::optional<QColor> getColor(QWidget* parent, const QColor& initial, const QString& title)
{
    return handler().getColor({parent, initial, title});
}

std::optional<QFont> getFont(QWidget* parent, const QFont& initial, const QString& title)
{
    return handler().getFont({parent, initial, title});
}

bool printDialog(QWidget* parent, QPrinter& printer)
{
    return handler().printDialog({parent, &printer});
}

int Handler::showModal(QDialog& dialog)
{
    return dialog.exec();
}

int showModal(QDialog& dialog)
{
    return handler().showModal(dialog);
}

} // namespace platform::ui
