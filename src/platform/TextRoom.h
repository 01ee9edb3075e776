// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class ILoader;

namespace platform {

// Room to grow for a plain-text editor that the program writes at its end, made away from the
// window thread.
//
// Scintilla keeps a document's text in one buffer, and the starts of its lines in another, each
// of which it grows by a part of itself when an insert does not fit. The step that grows a buffer
// of many megabytes zero-fills and copies it into fresh memory, and a virtual machine charges
// some 10-20 microseconds for each fresh page: at a million lines each growth of the text or of
// the line starts pauses the window for a tenth of a second. So the editor's own document gets a
// room of less than half a megabyte as the program starts to write, and once the text has used
// four fifths of its room, a thread of its own makes a document with room for seven quarters of
// the text and fills it with a copy of the text: what was there, which the window thread hands
// over a slice per turn of its event loop, then what was appended meanwhile, handed over in the
// same way, then as many line feeds as three quarters of the lines, which grow the line starts
// there. Here those line feeds are taken out again a part per turn, the text appended meanwhile
// going in before them. The editor then shows that document in place of its own, at the same
// place: the text and its lines grow into room that thread has paid for. Text that would
// outgrow the shown room before the copy is shown waits for it, so the editor never grows its
// buffer here while a copy is made.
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

    // A larger room is being made: copied on its thread, or its padding taken out here.
    bool growing() const { return m_copy || m_filled; }
    void start(long length);
    void step();
    void handOverPrefix();
    void handOverAppended();
    void configure(void* document);
    void trim();
    void show();
    View view() const;
    void restore(const View& shown);
    void emptyFirstDocument();
    void changedElsewhere();
    void dropRoom();
    bool outgrows(const QByteArray& text) const; // the shown room while a larger one is made
    void writeHeld();

    QsciScintillaBase& m_editor;
    std::function<void(const QByteArray&)> m_write;
    // Never shown: sets up each new document while it is empty, and holds a filled one while its
    // padding is taken out.
    QsciScintillaBase m_configurer;
    void* m_configurerHome = nullptr; // the configurer's own document
    QTimer m_next; // the next slice of a copy, the next look at its thread, or the next trim
    std::unique_ptr<Copy> m_copy; // while a copy is made
    ILoader* m_filled = nullptr; // a filled copy whose padding is taken out, ours to let go of
    long m_room = 0; // of the copy
    long m_padding = 0; // line feeds of the copy's padding, or of it left in m_filled
    bool m_padded = false; // the copy was asked for its padding: its text is all handed over
    long m_prefix = 0; // bytes of text there when the copy started
    long m_copied = 0; // of them, handed to the copy
    long m_largestAppend = 0; // since the copy started
    std::vector<QByteArray> m_appendedMeanwhile; // since the copy was last handed text
    long m_meanwhileBytes = 0; // their length
    std::vector<QByteArray> m_held; // appended, waiting for the copy's room
    long m_capacity = 0; // of the shown document, where known
    ILoader* m_shown = nullptr; // the reference of ours to the document shown, once it is a copy
    void* m_first = nullptr; // the editor's first document, kept empty while a copy is shown
};

} // namespace platform
