// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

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

// A new, empty document of the editor control with room for `bytes` of text and no styles, made
// on the calling thread, whichever it is, so that the room is paid for there: the caller holds its
// one reference. Null when there is no memory for it. Made by an editor of the library's own that
// no window shows, one thread at a time; the first call comes from the window thread.
ILoader* createDocumentLoader(long bytes);

} // namespace platform
