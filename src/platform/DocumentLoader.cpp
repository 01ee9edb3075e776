// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DocumentLoader.h"

#include <Qsci/qsciscintillabase.h>

#include <QEvent>

namespace platform {
namespace {

// Keeps every event from the editor it watches.
class EventShield : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent*) override { return true; }
};

} // namespace

// SCI_CREATELOADER is no query of the editor it is sent to: besides making the document, it gives
// that editor a new contraction state (which lines are shown), freeing the one it had. So it goes
// to this editor alone, which no window shows and which no event reaches, so that no code of the
// library runs in it on the window thread; and one thread at a time sends it, since two at once
// would free the same state twice.
DocumentFactory::DocumentFactory()
    : m_editor(new QsciScintillaBase)
    , m_direct(reinterpret_cast<DirectFunction>(m_editor->SendScintilla(QsciScintillaBase::SCI_GETDIRECTFUNCTION)))
    , m_pointer(m_editor->SendScintilla(QsciScintillaBase::SCI_GETDIRECTPOINTER))
{
    const QList<QObject*> parts = m_editor->findChildren<QObject*>();
    auto* shield = new EventShield(m_editor);
    m_editor->installEventFilter(shield);
    for (QObject* part : parts)
        part->installEventFilter(shield);
}

DocumentFactory& DocumentFactory::instance()
{
    static DocumentFactory* const factory = new DocumentFactory;
    return *factory;
}

ILoader* DocumentFactory::createLoader(long bytes)
{
    const std::scoped_lock lock(m_mutex);
    return reinterpret_cast<ILoader*>(m_direct(m_pointer, QsciScintillaBase::SCI_CREATELOADER,
                                               static_cast<unsigned long>(bytes),
                                               QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE));
}

} // namespace platform
