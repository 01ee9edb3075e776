// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Room to grow for a plain-text editor that the program writes at its end, made away from the
// window thread.
//
// Scintilla keeps a document's text in one buffer that it grows by a part of itself when an
// insert does not fit. The step that grows a buffer of many megabytes zero-fills and copies it
// into fresh memory, and a virtual machine charges some 15-20 microseconds for each fresh page:
// a pause of a tenth of a second at 15 MB, longer as the text grows. So once the text is large
// and has used half its room, a thread of its own makes a document with room for three times the
// text and fills it with a copy of the text: what was there, which the window thread hands over
// a slice per turn of its event loop, then what was appended meanwhile. The editor then shows
// that document in place of its own, at the same place, and the pages the text grows into have
// been paid for by that thread. Text that would outgrow the shown room before the copy is shown
// waits for it, so the editor never grows its buffer here while a copy is made.
//
// An edit that is not an append (typing, a clear) drops a copy being made; text waiting for it
// is then written, or, when the edit emptied the text, dropped with the rest. A person's
// selection and view stay where they were.
class TextRoom {
public:
    // `write` appends text (UTF-8) at the end as the program's appends do.
    TextRoom(QsciScintillaBase& editor, std::function<void(const QByteArray&)> write);
    ~TextRoom();

    TextRoom(const TextRoom&) = delete;
    TextRoom& operator=(const TextRoom&) = delete;

    // True when text (UTF-8) the program appends is to wait for a larger room: it is written then.
    bool holds(const QByteArray& text);
    // After the program appended text at the end, with the editor's modification events off.
    void appended(const QByteArray& text);

private:
    class Copy;
    struct View;

    void start(long length);
    void step();
    void copySlice();
    void configure(void* document);
    void show(void* document);
    View view() const;
    void restore(const View& shown);
    void emptyFirstDocument();
    void changedElsewhere();
    bool outgrows(const QByteArray& text) const; // the shown room while a copy is made
    void writeHeld();

    QsciScintillaBase& m_editor;
    std::function<void(const QByteArray&)> m_write;
    QsciScintillaBase m_configurer; // never shown: sets up each new document while it is empty
    void* m_configurerHome = nullptr; // the configurer's own document
    QTimer m_next; // the next slice of a copy, or the next look at its thread
    std::unique_ptr<Copy> m_copy; // while a copy is made
    long m_prefix = 0; // bytes of text there when the copy started
    long m_copied = 0; // of them, handed to the copy
    long m_largestAppend = 0; // since the copy started
    std::vector<QByteArray> m_appendedMeanwhile; // since the copy was last handed text
    std::vector<QByteArray> m_held; // appended, waiting for the copy's room
    long m_capacity = 0; // of the shown document, where known
    void* m_first = nullptr; // the editor's first document, kept empty while a copy is shown
};

} // namespace platform
