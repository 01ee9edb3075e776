// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextRoom.h"

#include "platform/DocumentLoader.h"

#include <QByteArray>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {

using Sci = QsciScintillaBase;

// The room the editor's own document gets once the program writes into it: growing a buffer
// this small costs little, and a copy takes over from four fifths of it.
constexpr long firstRoom = 448L << 10;
// The most of the text held for a copy that is written per turn once the copy is shown.
constexpr long heldBytesPerTurn = 512L << 10;
// The least text handed to a copy per turn. The slices are copied into buffers the copy gives
// back, so that the window thread pays for no fresh page of memory here.
constexpr long sliceBytes = 1L << 20;
// Of the largest append while a copy is made, the times the slice of the text there before it
// is at least: the copy catches up with the text in a few turns, far within the room left.
constexpr long slicesPerAppend = 8;
// The text appended while a copy is made that is handed over once there is this much of it;
// less is written into the copy here.
constexpr long showBytes = 256L << 10;
// The line feeds of a copy's padding taken out per turn, a millisecond or two.
constexpr long paddingPerTurn = 128L << 10;

// A copy starts once the text has used four fifths of its room; the new room holds seven
// quarters of the text, and its line starts seven quarters of its lines. So the room holds at
// most 1.75 times the text, and a copy is made each time the text grows by two fifths: the text
// is copied some two and a half times in all.
bool roomUsedUp(long length, long capacity)
{
    return length >= capacity / 5 * 4;
}

long roomBeyond(long used)
{
    return used / 4 * 3;
}

// Lets go of a document that nothing shows any more on a thread of its own, which frees its
// buffers there.
void releaseAway(ILoader* reference)
{
    std::thread([reference] { reference->Release(); }).detach();
}

} // namespace

// A document filled on a thread of its own. The thread makes it with the room asked for, waits
// until the window thread has set it up, then adds the slices of text in order, giving their
// buffers back for the next slices, and last the padding asked for. Nothing else sees the
// document until the window thread takes it; one that is dropped is released there.
class TextRoom::Copy {
public:
    explicit Copy(long room)
        : m_state(std::make_shared<State>())
    {
        // The factory is reached here on the window thread, which makes it the first time.
        std::thread([state = m_state, &factory = DocumentFactory::instance(), room] {
            fill(*state, factory, room);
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

    // Room for another slice: the thread is not behind by more than the buffers it gives back.
    bool ready() const
    {
        const std::scoped_lock lock(m_state->mutex);
        return m_state->slices.size() < spareBuffers;
    }

    // Copies `length` bytes of text into a buffer the copy gave back, and hands them over.
    void add(const char* text, long length)
    {
        QByteArray slice;
        {
            const std::scoped_lock lock(m_state->mutex);
            if (!m_state->spare.empty()) {
                slice = std::move(m_state->spare.back());
                m_state->spare.pop_back();
            }
        }
        slice.resize(length);
        std::memcpy(slice.data(), text, std::size_t(length));
        add(std::move(slice));
    }

    void add(QByteArray text)
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->slices.push_back(std::move(text));
        m_state->wake.notify_one();
    }

    // After the slices, `lines` line feeds.
    void pad(long lines)
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->padding = lines;
        m_state->wake.notify_one();
    }

    bool failed() const
    {
        const std::scoped_lock lock(m_state->mutex);
        return m_state->failed;
    }

    // The filled document once every slice and the padding are in: the caller then holds the
    // loader's reference.
    ILoader* take()
    {
        const std::scoped_lock lock(m_state->mutex);
        if (!m_state->configured || m_state->busy || !m_state->slices.empty() || m_state->padding > 0
            || m_state->failed)
            return nullptr;
        m_state->taken = true;
        m_state->wake.notify_one();
        return m_state->loader;
    }

private:
    // Buffers kept for the next slices, and slices handed over ahead of the thread.
    static constexpr std::size_t spareBuffers = 2;

    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        ILoader* loader = nullptr;
        std::deque<QByteArray> slices;
        std::vector<QByteArray> spare;
        long padding = 0;
        bool configured = false;
        bool busy = false; // adding text
        bool failed = false; // out of memory: the document is released
        bool taken = false;
        bool dropped = false;
    };

    static bool addLineFeeds(ILoader& loader, long count)
    {
        static const QByteArray lineFeeds(64 << 10, '\n');
        for (long added = 0; added < count; added += lineFeeds.size()) {
            if (loader.AddData(lineFeeds.constData(), std::min<long>(lineFeeds.size(), count - added)) != 0)
                return false;
        }
        return true;
    }

    static void fill(State& state, DocumentFactory& factory, long room)
    {
        ILoader* const loader = factory.createLoader(room);
        std::unique_lock lock(state.mutex);
        if (loader == nullptr) {
            state.failed = true;
            return;
        }
        state.loader = loader;
        for (;;) {
            state.wake.wait(lock, [&] {
                return state.dropped || state.taken
                    || (state.configured && (!state.slices.empty() || state.padding > 0));
            });
            if (state.taken)
                return;
            if (state.dropped) {
                lock.unlock();
                loader->Release();
                return;
            }
            QByteArray slice;
            long padding = 0;
            if (!state.slices.empty()) {
                slice = std::move(state.slices.front());
                state.slices.pop_front();
            } else {
                padding = std::exchange(state.padding, 0);
            }
            state.busy = true;
            lock.unlock();
            const bool added = slice.isNull() ? addLineFeeds(*loader, padding)
                                              : loader->AddData(slice.constData(), slice.size()) == 0;
            if (slice.capacity() < sliceBytes)
                slice = QByteArray();
            lock.lock();
            state.busy = false;
            if (!added) {
                state.failed = true;
                lock.unlock();
                loader->Release();
                return;
            }
            if (!slice.isNull() && state.spare.size() < spareBuffers)
                state.spare.push_back(std::move(slice));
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
    // Kept while the configurer shows other documents; what it does to them tells nobody.
    m_configurerHome = reinterpret_cast<void*>(m_configurer.SendScintilla(Sci::SCI_GETDOCPOINTER));
    m_configurer.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, m_configurerHome);
    m_configurer.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
    m_next.setSingleShot(true);
    QObject::connect(&m_next, &QTimer::timeout, [this] { step(); });
    QObject::connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, &m_next,
                     [this](int, int type, const char*, int, int, int, int, int, int, int) {
                         if (type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))
                             changedElsewhere();
                     });
}

TextRoom::~TextRoom()
{
    dropRoom();
    m_configurer.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, m_configurerHome);
    if (m_shown == nullptr)
        return;
    // The editor goes with the document it was made with.
    m_editor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_first);
    m_editor.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, m_first);
    releaseAway(m_shown);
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
    return growing() && m_capacity > 0 && m_editor.SendScintilla(Sci::SCI_GETLENGTH) + text.size() >= m_capacity;
}

void TextRoom::appended(const QByteArray& text)
{
    if (growing()) {
        // Kept for the copy: handed over after the text that was there, so its thread is not
        // kept busy by each append.
        m_largestAppend = std::max(m_largestAppend, long(text.size()));
        m_appendedMeanwhile.push_back(text);
        m_meanwhileBytes += text.size();
        return;
    }
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    if (m_capacity == 0) {
        // A room of known size for a text still short (the editor's own document, or one just
        // emptied, whose room may be larger), so that it never grows here once it is large.
        m_editor.SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(firstRoom));
        m_capacity = std::max(firstRoom, length);
    }
    if (roomUsedUp(length, m_capacity))
        start(length);
}

void TextRoom::start(long length)
{
    m_padding = roomBeyond(m_editor.SendScintilla(Sci::SCI_GETLINECOUNT));
    m_room = length + roomBeyond(length) + m_padding;
    m_copy = std::make_unique<Copy>(m_room);
    m_padded = false;
    m_prefix = length;
    m_copied = 0;
    m_largestAppend = 0;
    m_next.start(1);
}

void TextRoom::step()
{
    if (m_filled != nullptr) {
        trim();
        return;
    }
    if (!m_copy)
        return;
    if (m_copy->failed()) {
        // Out of memory for the larger document: the editor grows its own.
        dropRoom();
        m_capacity = std::numeric_limits<long>::max();
        writeHeld();
        return;
    }
    if (void* document = m_copy->madeDocument()) {
        configure(document);
        m_copy->setConfigured();
    }
    if (m_copied < m_prefix) {
        const bool ready = m_copy->ready();
        if (ready)
            handOverPrefix();
        m_next.start(ready ? 0 : 1);
        return;
    }
    // What was appended meanwhile follows, until so little of it is left that it goes in here.
    if (!m_padded) {
        if (m_meanwhileBytes >= showBytes) {
            handOverAppended();
        } else {
            m_copy->pad(m_padding);
            m_padded = true;
        }
    } else if (ILoader* filled = m_copy->take()) {
        m_copy.reset();
        m_filled = filled;
        m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, filled->ConvertToDocument());
        m_next.start(0);
        return;
    }
    m_next.start(1);
}

// Hands the copy the next slice of the text that was there when it started: far more than the
// largest append meanwhile, so that the copy catches up with the text before its room runs out.
void TextRoom::handOverPrefix()
{
    const long slice = std::min(std::max(sliceBytes, slicesPerAppend * m_largestAppend), m_prefix - m_copied);
    const auto* text = reinterpret_cast<const char*>(
        m_editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(m_copied), slice));
    m_copy->add(text, slice);
    m_copied += slice;
}

void TextRoom::handOverAppended()
{
    for (QByteArray& appended : m_appendedMeanwhile)
        m_copy->add(std::move(appended));
    m_appendedMeanwhile.clear();
    m_meanwhileBytes = 0;
}

// Sets a new document up as the editor's own while it is empty, where doing so costs nothing:
// the code page and line index that the editor's document has.
void TextRoom::configure(void* document)
{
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

// A turn's part of the filled copy's padding goes, the text appended meanwhile going in before
// it; once the padding is gone and little text is left to follow, the copy is shown.
void TextRoom::trim()
{
    const long end = m_configurer.SendScintilla(Sci::SCI_GETLENGTH) - m_padding;
    long inserted = 0;
    auto appended = m_appendedMeanwhile.begin();
    for (; appended != m_appendedMeanwhile.end() && inserted < sliceBytes; ++appended) {
        m_configurer.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(end + inserted),
                                   end + inserted);
        m_configurer.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(appended->size()),
                                   appended->constData());
        inserted += appended->size();
    }
    m_appendedMeanwhile.erase(m_appendedMeanwhile.begin(), appended);
    m_meanwhileBytes -= inserted;
    const long lineFeeds = std::min(m_padding, paddingPerTurn);
    m_configurer.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(end + inserted), lineFeeds);
    m_padding -= lineFeeds;
    if (m_padding > 0 || m_meanwhileBytes >= showBytes) {
        m_next.start(0);
        return;
    }
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_configurerHome);
    show();
    // In a turn of its own.
    if (!m_held.empty())
        QTimer::singleShot(0, &m_next, [this] { writeHeld(); });
}

TextRoom::View TextRoom::view() const
{
    return {m_editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), m_editor.SendScintilla(Sci::SCI_GETXOFFSET),
            m_editor.SendScintilla(Sci::SCI_GETANCHOR), m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS),
            m_editor.SendScintilla(Sci::SCI_GETSELECTIONMODE)};
}

void TextRoom::restore(const View& shown)
{
    m_editor.SendScintilla(Sci::SCI_SETSELECTIONMODE, static_cast<unsigned long>(shown.selectionMode));
    m_editor.SendScintilla(Sci::SCI_SETANCHOR, static_cast<unsigned long>(shown.anchor));
    m_editor.SendScintilla(Sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(shown.caret));
    m_editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(shown.firstLine));
    m_editor.SendScintilla(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(shown.xOffset));
}

// The filled copy holds the same text: it takes the shown document's settings and its place, and
// the view goes back to where it was. The editor takes a reference of its own to it; ours stays
// until the next copy takes its place.
void TextRoom::show()
{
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
    ILoader* const filled = std::exchange(m_filled, nullptr);
    ILoader* const previous = std::exchange(m_shown, filled);
    if (previous == nullptr) {
        m_first = reinterpret_cast<void*>(m_editor.SendScintilla(Sci::SCI_GETDOCPOINTER));
        m_editor.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, m_first);
    }
    m_editor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, filled->ConvertToDocument());
    if (previous != nullptr)
        releaseAway(previous);
    // The text appended since the last turn, as the shown document got it.
    const long events = m_editor.SendScintilla(Sci::SCI_GETMODEVENTMASK);
    m_editor.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
    m_editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    for (const QByteArray& appended : m_appendedMeanwhile)
        m_editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(appended.size()), appended.constData());
    m_appendedMeanwhile.clear();
    m_meanwhileBytes = 0;
    m_editor.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(events));

    for (const auto& [set, value] : values)
        m_editor.SendScintilla(set, static_cast<unsigned long>(value));
    m_editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    if (unmodified)
        m_editor.SendScintilla(Sci::SCI_SETSAVEPOINT);
    restore(shown);
    m_capacity = m_room;
    if (previous == nullptr)
        emptyFirstDocument();
}

void TextRoom::emptyFirstDocument()
{
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_first);
    m_configurer.SendScintilla(Sci::SCI_SETREADONLY, 0UL);
    m_configurer.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    m_configurer.SendScintilla(Sci::SCI_CLEARALL);
    m_configurer.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_configurerHome);
}

// Lets go of a larger room being made, and of the text kept for it.
void TextRoom::dropRoom()
{
    m_copy.reset();
    if (m_filled != nullptr) {
        m_configurer.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, m_configurerHome);
        releaseAway(std::exchange(m_filled, nullptr));
    }
    m_appendedMeanwhile.clear();
    m_meanwhileBytes = 0;
}

void TextRoom::changedElsewhere()
{
    // A copy no longer matches. The room stays, but for a text emptied: that lets go of it, and
    // of the text waiting to follow what was there.
    dropRoom();
    if (m_editor.SendScintilla(Sci::SCI_GETLENGTH) == 0) {
        m_capacity = 0;
        m_held.clear();
    }
    // Written once the edit is done: nothing may change the text while it is being told of one.
    if (!m_held.empty())
        QTimer::singleShot(0, &m_next, [this] { writeHeld(); });
}

void TextRoom::writeHeld()
{
    // Half a megabyte or so per turn. A write may start the next copy: what would then outgrow
    // the room waits for that copy.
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
