// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DocumentLoader.h"

#include <Qsci/qsciscintillabase.h>

#include <QEvent>

#include <mutex>

namespace platform {
namespace {

using DirectFunction = long (*)(long, unsigned int, unsigned long, long);

// Keeps every event from the editor it watches.
class EventShield : public QObject {
public:
    bool eventFilter(QObject*, QEvent*) override { return true; }
};

// The editor through which documents are made. SCI_CREATELOADER is no query of the editor it is
// sent to: besides making the document, it gives that editor a new contraction state (which lines
// are shown), freeing the one it had. So it goes to this editor alone, which no window shows and
// which no event reaches, so that no code of the library runs in it on the window thread; and one
// thread at a time sends it, since two at once would free the same state twice.
class DocumentFactory {
public:
    DocumentFactory()
        : m_editor(new QsciScintillaBase)
        , m_direct(reinterpret_cast<DirectFunction>(m_editor->SendScintilla(QsciScintillaBase::SCI_GETDIRECTFUNCTION)))
        , m_pointer(m_editor->SendScintilla(QsciScintillaBase::SCI_GETDIRECTPOINTER))
    {
        m_editor->installEventFilter(&m_shield);
        for (QObject* part : m_editor->findChildren<QObject*>())
            part->installEventFilter(&m_shield);
    }

    ILoader* create(long bytes)
    {
        const std::scoped_lock lock(m_mutex);
        return reinterpret_cast<ILoader*>(m_direct(m_pointer, QsciScintillaBase::SCI_CREATELOADER,
                                                   static_cast<unsigned long>(bytes),
                                                   QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE));
    }

private:
    EventShield m_shield;
    QsciScintillaBase* m_editor; // never shown, never deleted
    DirectFunction m_direct;
    long m_pointer;
    std::mutex m_mutex;
};

} // namespace

ILoader* createDocumentLoader(long bytes)
{
    // Made on the window thread and kept as long as the program, so no thread outlives it.
    static DocumentFactory* const factory = new DocumentFactory;
    return factory->create(bytes);
}

} // namespace platform
