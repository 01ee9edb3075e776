// SPDX-License-Identifier: GPL-3.0-or-later
// What a plain-text editor that keeps growing costs the window thread, counted in bytes rather
// than milliseconds: at every turn of the event loop, whether the editor moved a large text into
// a larger buffer of its own (a copy of all of it into fresh memory), and how much text it took
// in during that turn.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace test {

class TextTurns {
public:
    // The editor's own growth steps are short below this.
    static constexpr long smallText = 1L << 20;

    explicit TextTurns(const QsciScintillaBase& editor)
        : m_editor(&editor)
    {
        rebase();
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { look(); });
        m_heartbeat.start(0);
    }

    // Text the caller itself appends, outside the event loop, is not the loop's: call after it.
    void rebase()
    {
        m_document = call(QsciScintillaBase::SCI_GETDOCPOINTER);
        m_buffer = call(QsciScintillaBase::SCI_GETRANGEPOINTER);
        m_length = call(QsciScintillaBase::SCI_GETLENGTH);
    }

    // The most text the editor took in during one turn.
    long mostInOneTurn() const { return m_mostInOneTurn; }
    // The turns in which the editor moved a text of more than a megabyte into a larger buffer.
    int largeTextMoves() const { return m_largeTextMoves; }

private:
    long call(unsigned int message) const { return m_editor ? m_editor->SendScintilla(message) : 0; }

    void look()
    {
        // The start of the text: the buffer's, as long as the text starts before its gap.
        const long document = call(QsciScintillaBase::SCI_GETDOCPOINTER);
        const long buffer = call(QsciScintillaBase::SCI_GETRANGEPOINTER);
        const long length = call(QsciScintillaBase::SCI_GETLENGTH);
        if (document == m_document && buffer != m_buffer && m_length > smallText)
            ++m_largeTextMoves;
        m_mostInOneTurn = std::max(m_mostInOneTurn, length - m_length);
        m_document = document;
        m_buffer = buffer;
        m_length = length;
    }

    QPointer<const QsciScintillaBase> m_editor;
    QTimer m_heartbeat;
    long m_document = 0;
    long m_buffer = 0;
    long m_length = 0;
    long m_mostInOneTurn = 0;
    int m_largeTextMoves = 0;
};

} // namespace test
