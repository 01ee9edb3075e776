// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextRoom.h"

#include <QByteArray>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

// Scintilla's interface for filling a document away from any editor, as its ILoader.h declares it
// (the editor's package does not install that header): the same name and members, so that a
// loader the library made is one of these. SCI_CREATELOADER makes one; AddData may be called on
// any one thread; ConvertToDocument gives the document for SCI_SETDOCPOINTER.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;
};

namespace platform {
namespace {

using DirectFunction = long (*)(long, unsigned int, unsigned long, long);

// Below this many bytes the editor's own growth steps are short.
constexpr long largeText = 256L << 10;
// The most of the text held for a copy that is written per turn once the copy is shown.
constexpr long heldBytesPerTurn = 1L << 20;
// The least of the text there before a copy that is handed to it per turn.
constexpr long sliceBytes = 1L << 20;
// The room a new document gets, for three times the text. A copy starts when half the room is
// used: the text there by then is handed over at more than twice the pace of the appends, which
// therefore fill less than the half left before the copy is shown.
constexpr long roomFactor = 3;

// The editor through which other threads make documents and let go of them: SCI_CREATELOADER
// allocates a document's room on the calling thread, SCI_RELEASEDOCUMENT frees an unshown one
// there, and neither reads any state of the editor it is sent to. It is made once on the window
// thread and lives as long as the program, so no thread outlives it; nothing else is ever sent
// to it.
struct DocumentFactory {
    QsciScintillaBase* editor; // never shown, never deleted
    DirectFunction direct;
    long pointer;
};

DocumentFactory documentFactory()
{
    static const DocumentFactory factory = [] {
        auto* editor = new QsciScintillaBase;
        return DocumentFactory{
            editor, reinterpret_cast<DirectFunction>(editor->SendScintilla(QsciScintillaBase::SCI_GETDIRECTFUNCTION)),
            editor->SendScintilla(QsciScintillaBase::SCI_GETDIRECTPOINTER)};
    }();
    return factory;
}

// Lets go of a document that nothing shows any more on a thread of its own, which frees its
// buffers there.
void releaseAway(void* document)
{
    std::thread([factory = documentFactory(), document] {
        factory.direct(factory.pointer, QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<long>(document));
    }).detach();
}

} // namespace

// A document filled on a thread of its own. The thread makes it with the room asked for, waits
// until the window thread has set it up, then adds the slices of text in order. Nothing else
// sees the document until the window thread takes it; one that is dropped is released there.
class TextRoom::Copy {
public:
    explicit Copy(long capacity)
        : m_state(std::make_shared<State>())
    {
        std::thread([state = m_state, factory = documentFactory(), capacity] {
            fill(*state, factory, capacity);
        }).detach();
    }

    ~Copy()
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->dropped = true;
        m_state->wake.notify_one();
    }

    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // The new, empty document, once, for the window thread to set up; null until it is made.
    void* madeDocument()
    {
        const std::scoped_lock lock(m_state->mutex);
        if (!m_state->loader || m_state->configured)
            return nullptr;
        return m_state->loader->ConvertToDocument();
    }

    void setConfigured()
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->configured = true;
        m_state->wake.notify_one();
    }

    void add(QByteArray slice)
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->slices.push_back(std::move(slice));
        m_state->wake.notify_one();
    }

    bool failed() const
    {
        const std::scoped_lock lock(m_state->mutex);
        return m_state->failed;
    }

    // The filled document, once every slice is in: the caller then owns the loader's reference.
    void* take()
    {
        const std::scoped_lock lock(m_state->mutex);
        if (!m_state->configured || m_state->busy || !m_state->slices.empty() || m_state->failed)
            return nullptr;
        m_state->taken = true;
        m_state->wake.notify_one();
        return m_state->loader->ConvertToDocument();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        ILoader* loader = nullptr;
        std::deque<QByteArray> slices;
        bool configured = false;
        bool busy = false; // adding a slice
        bool failed = false; // out of memory: the document is released
        bool taken = false;
        bool dropped = false;
    };

    static void fill(State& state, DocumentFactory factory, long capacity)
    {
        auto* loader = reinterpret_cast<ILoader*>(factory.direct(
            factory.pointer, QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(capacity),
            QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE));
        std::unique_lock lock(state.mutex);
        if (loader == nullptr) {
            state.failed = true;
            return;
        }
        state.loader = loader;
        for (;;) {
            state.wake.wait(lock, [&] {
                return state.dropped || state.taken || (state.configured && !state.slices.empty());
            });
            if (state.taken)
                return;
            if (state.dropped) {
                loader->Release();
                return;
            }
            const QByteArray slice = std::move(state.slices.front());
            state.slices.pop_front();
            state.busy = true;
            lock.unlock();
            const bool added = loader->AddData(slice.constData(), slice.size()) == 0;
            lock.lock();
            state.busy = false;
            if (!added) {
                state.failed = true;
                loader->Release();
                return;
            }
        }
    }

    std::shared_ptr<State> m_state;
};

struct TextRoom::View {
    long firstLine;
    long xOffset;
    long anchor;
    long caret;
    long selectionMode;
};

TextRoom::TextRoom(QsciScintillaBase& editor, std::function<void(const QByteArray&)> write)
    : m_editor(editor)
    , m_write(std::move(write))
{
    // Kept while the configurer shows other documents.
    m_configurerHome = reinterpret_cast<void*>(m_configurer.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER));
    m_configurer.SendScintilla(QsciScintillaBase::SCI_ADDREFDOCUMENT, 0UL, m_configurerHome);
    m_next.setSingleShot(true);
    QObject::connect(&m_next, &QTimer::timeout, [this] { step(); });
    QObject::connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, &m_next,
                     [this](int, int type, const char*, int, int, int, int, int, int, int) {
                         if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
                             changedElsewhere();
                     });
}

TextRoom::~TextRoom()
{
    m_copy.reset();
    m_configurer.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, m_configurerHome);
    if (m_first == nullptr)
        return;
    // The editor goes with the document it was made with.
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, m_first);
    m_editor.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, m_first);
}

bool TextRoom::holds(const QByteArray& text)
{
    if (m_held.empty() && !outgrows(text))
        return false;
    m_held.push_back(text);
    return true;
}

bool TextRoom::outgrows(const QByteArray& text) const
{
    // The editor grows its buffer when an insert would leave no room at all.
    return m_copy && m_capacity > 0
        && m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) + text.size() >= m_capacity;
}

void TextRoom::appended(const QByteArray& text)
{
    if (m_copy) {
        // Kept for the copy: handed over after the text that was there, or, once the copy has
        // that, written into it when it is shown, so its thread is not kept busy by appends.
        m_largestAppend = std::max(m_largestAppend, long(text.size()));
        m_appendedMeanwhile.push_back(text);
        return;
    }
    const long length = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (length >= largeText && 2 * length >= m_capacity)
        start(length);
}

void TextRoom::start(long length)
{
    m_copy = std::make_unique<Copy>(length * roomFactor);
    m_prefix = length;
    m_copied = 0;
    m_largestAppend = 0;
    m_next.start(1);
}

void TextRoom::step()
{
    if (!m_copy)
        return;
    if (m_copy->failed()) {
        // Out of memory for the larger document: the editor grows its own.
        m_copy.reset();
        m_appendedMeanwhile.clear();
        m_capacity = std::numeric_limits<long>::max();
        writeHeld();
        return;
    }
    if (void* document = m_copy->madeDocument()) {
        configure(document);
        m_copy->setConfigured();
    }
    if (m_copied < m_prefix) {
        copySlice();
        m_next.start(0);
        return;
    }
    if (void* document = m_copy->take()) {
        m_copy.reset();
        show(document);
        m_capacity = m_prefix * roomFactor;
        writeHeld();
        return;
    }
    m_next.start(1);
}

// Hands the copy the next slice of the text that was there when it started: more than the
// largest append meanwhile, so that the copy catches up with the text before its room runs out.
void TextRoom::copySlice()
{
    const long slice = std::min(std::max(sliceBytes, 2 * m_largestAppend), m_prefix - m_copied);
    const auto* text = reinterpret_cast<const char*>(m_editor.SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(m_copied), slice));
    m_copy->add(QByteArray(text, slice));
    m_copied += slice;
    if (m_copied < m_prefix)
        return;
    for (QByteArray& appended : m_appendedMeanwhile)
        m_copy->add(std::move(appended));
    m_appendedMeanwhile.clear();
}

// Sets a new document up as the editor's own while it is empty, where doing so costs nothing:
// the code page and line index that the editor's document has.
void TextRoom::configure(void* document)
{
    using Sci = QsciScintillaBase;
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
    m_configurer.SendScintilla(Sci::SCI_SETCODEPAGE,
                               static_cast<unsigned long>(m_editor.SendScintilla(Sci::SCI_GETCODEPAGE)));
    const long wordCharsLength = m_editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<const char*>(nullptr));
    QByteArray wordChars(wordCharsLength, '\0');
    m_editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, wordChars.data());
    m_configurer.SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, wordChars.constData());
    m_configurer.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX,
                               static_cast<unsigned long>(m_editor.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX)));
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_configurerHome);
}

TextRoom::View TextRoom::view() const
{
    using Sci = QsciScintillaBase;
    return {m_editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), m_editor.SendScintilla(Sci::SCI_GETXOFFSET),
            m_editor.SendScintilla(Sci::SCI_GETANCHOR), m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS),
            m_editor.SendScintilla(Sci::SCI_GETSELECTIONMODE)};
}

void TextRoom::restore(const View& shown)
{
    using Sci = QsciScintillaBase;
    m_editor.SendScintilla(Sci::SCI_SETSELECTIONMODE, static_cast<unsigned long>(shown.selectionMode));
    m_editor.SendScintilla(Sci::SCI_SETANCHOR, static_cast<unsigned long>(shown.anchor));
    m_editor.SendScintilla(Sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(shown.caret));
    m_editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(shown.firstLine));
    m_editor.SendScintilla(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(shown.xOffset));
}

// The copy holds the same text: it takes the shown document's settings and its place, and the
// view goes back to where it was.
void TextRoom::show(void* document)
{
    using Sci = QsciScintillaBase;
    // What a document keeps of its own, rather than its editor.
    constexpr std::pair<unsigned int, unsigned int> settings[] = {
        {Sci::SCI_GETEOLMODE, Sci::SCI_SETEOLMODE},
        {Sci::SCI_GETTABWIDTH, Sci::SCI_SETTABWIDTH},
        {Sci::SCI_GETINDENT, Sci::SCI_SETINDENT},
        {Sci::SCI_GETUSETABS, Sci::SCI_SETUSETABS},
        {Sci::SCI_GETTABINDENTS, Sci::SCI_SETTABINDENTS},
        {Sci::SCI_GETBACKSPACEUNINDENTS, Sci::SCI_SETBACKSPACEUNINDENTS},
        {Sci::SCI_GETREADONLY, Sci::SCI_SETREADONLY},
        {Sci::SCI_GETUNDOCOLLECTION, Sci::SCI_SETUNDOCOLLECTION},
    };
    std::pair<unsigned int, long> values[std::size(settings)];
    std::ranges::transform(settings, values, [this](const auto& setting) {
        return std::pair{setting.second, m_editor.SendScintilla(setting.first)};
    });
    const bool unmodified = m_editor.SendScintilla(Sci::SCI_GETMODIFY) == 0;
    const View shown = view();

    // The editor's first document is kept; a previous copy is let go of away from this thread.
    void* previous = reinterpret_cast<void*>(m_editor.SendScintilla(Sci::SCI_GETDOCPOINTER));
    const bool first = m_first == nullptr;
    if (first)
        m_first = previous;
    m_editor.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, previous);
    // The loader's reference passes to the editor.
    m_editor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
    m_editor.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
    if (!first)
        releaseAway(previous);
    // The text appended since the copy had the rest, as the shown document got it.
    const long events = m_editor.SendScintilla(Sci::SCI_GETMODEVENTMASK);
    m_editor.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
    m_editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    for (const QByteArray& appended : m_appendedMeanwhile)
        m_editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(appended.size()), appended.constData());
    m_appendedMeanwhile.clear();
    m_editor.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(events));

    for (const auto& [set, value] : values)
        m_editor.SendScintilla(set, static_cast<unsigned long>(value));
    m_editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    if (unmodified)
        m_editor.SendScintilla(Sci::SCI_SETSAVEPOINT);
    restore(shown);
    if (first)
        emptyFirstDocument();
}

void TextRoom::emptyFirstDocument()
{
    using Sci = QsciScintillaBase;
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_first);
    m_configurer.SendScintilla(Sci::SCI_SETREADONLY, 0UL);
    m_configurer.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    m_configurer.SendScintilla(Sci::SCI_CLEARALL);
    m_configurer.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_configurerHome);
}

void TextRoom::changedElsewhere()
{
    // A copy no longer matches. The room stays, but for a text emptied: that lets go of it, and
    // of the text waiting to follow what was there.
    m_copy.reset();
    m_appendedMeanwhile.clear();
    if (m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == 0) {
        m_capacity = 0;
        m_held.clear();
    }
    // Written once the edit is done: nothing may change the text while it is being told of one.
    if (!m_held.empty())
        QTimer::singleShot(0, &m_next, [this] { writeHeld(); });
}

void TextRoom::writeHeld()
{
    // A megabyte or so per turn. A write may start the next copy: what would then outgrow the
    // room waits for that copy.
    std::vector<QByteArray> held;
    held.swap(m_held);
    long written = 0;
    auto text = held.begin();
    for (; text != held.end() && written < heldBytesPerTurn && !outgrows(*text); ++text) {
        m_write(*text);
        written += text->size();
    }
    m_held.assign(std::make_move_iterator(text), std::make_move_iterator(held.end()));
    if (!m_held.empty() && !outgrows(m_held.front()))
        QTimer::singleShot(0, &m_next, [this] { writeHeld(); });
}

} // namespace platform
