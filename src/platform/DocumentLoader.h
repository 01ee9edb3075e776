// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <mutex>

class QsciScintillaBase;

// Scintilla's interface for filling a document away from any editor, as its ILoader.h declares it
// (the editor's package does not install that header): the same name and members, so that a
// loader the library made is one of these. AddData may be called on any one thread at a time;
// ConvertToDocument gives the document for SCI_SETDOCPOINTER; Release lets go of the loader's
// reference to the document, which goes with the last one.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;
};

namespace platform {

// Makes new documents of the editor control for other threads, through an editor of the
// library's own that no window shows. That editor is a widget: the factory is made on the window
// thread, by the first call of instance(), and kept as long as the program, so no thread
// outlives it.
class DocumentFactory {
public:
    // The window thread's call, before any other thread is handed the factory.
    static DocumentFactory& instance();

    DocumentFactory(const DocumentFactory&) = delete;
    DocumentFactory& operator=(const DocumentFactory&) = delete;

    // A new, empty document with room for `bytes` of text and no styles, made on the calling
    // thread, whichever it is, so that the room is paid for there: the caller holds its one
    // reference. Null when there is no memory for it. One thread at a time.
    ILoader* createLoader(long bytes);

private:
    using DirectFunction = long (*)(long, unsigned int, unsigned long, long);

    DocumentFactory();

    QsciScintillaBase* m_editor; // never shown, never deleted
    DirectFunction m_direct;
    long m_pointer;
    std::mutex m_mutex;
};

} // namespace platform
