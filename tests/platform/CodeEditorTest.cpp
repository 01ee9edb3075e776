// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodeEditor.h"
#include "platform/DocumentLoader.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/TextTurns.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>

#include <sys/resource.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class CodeEditorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    platform::CodeEditor m_editor;
    QTemporaryDir m_dir;
};

TEST_F(CodeEditorTest, CaretPositionsCountCharactersOfTheTextAcrossLines)
{
    // Multi-byte UTF-8 and a surrogate pair: offsets must match QString indexes, not bytes.
    const QString text = QStringLiteral("SELECT 'é' FROM dual;\n-- ü😀x\nBEGIN NULL; END;");
    m_editor.setText(text);

    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i).isLowSurrogate())
            continue;
        m_editor.setCaretPosition(i);
        ASSERT_EQ(m_editor.caretPosition(), i) << "offset " << i;
    }
    m_editor.setCaretPosition(text.indexOf(u'x'));
    EXPECT_EQ(m_editor.currentLine(), 1);
    EXPECT_EQ(m_editor.lineText(1), QStringLiteral("-- ü😀x"));
    EXPECT_EQ(m_editor.lineText(2), QStringLiteral("BEGIN NULL; END;"));
    EXPECT_EQ(m_editor.lineText(9), QString());

    m_editor.setCaretPosition(text.size() + 10);
    EXPECT_EQ(m_editor.caretPosition(), text.size());
    m_editor.setCaretPosition(-3);
    EXPECT_EQ(m_editor.caretPosition(), 0);
}

TEST_F(CodeEditorTest, CurrentWordRunsThroughDotsAndSelectInLineTakesColumns)
{
    m_editor.setText(QStringLiteral("select é.x from scott.emp_2 e\nwhere 1 = 1"));
    m_editor.setCaretPosition(QStringLiteral("select é.x from sco").size());
    EXPECT_EQ(m_editor.currentWord(), QStringLiteral("scott.emp_2"));
    m_editor.setCaretPosition(QStringLiteral("select é").size());
    EXPECT_EQ(m_editor.currentWord(), QStringLiteral("é.x"));
    m_editor.setCaretPosition(QStringLiteral("select é.x from scott.emp_2 e\nwhere 1 ").size());
    EXPECT_EQ(m_editor.currentWord(), QString());

    m_editor.selectInLine(0, 7, 9);
    EXPECT_EQ(m_editor.selectedText(), QStringLiteral("é.x"));
    m_editor.appendText(QStringLiteral(";"));
    EXPECT_EQ(m_editor.lineText(1), QStringLiteral("where 1 = 1;"));
}

TEST_F(CodeEditorTest, InsertAtCaretReplacesTheSelectionAndLeavesTheCaretAfterIt)
{
    m_editor.setText("SELECT * FROM emp");
    ASSERT_TRUE(m_editor.findText("*", true, false, true));
    m_editor.insertAtCaret("ename, é");
    EXPECT_EQ(m_editor.text(), "SELECT ename, é FROM emp");
    EXPECT_EQ(m_editor.caretPosition(), QStringLiteral("SELECT ename, é").size());
    EXPECT_FALSE(m_editor.hasSelectedText());

    m_editor.setCaretPosition(m_editor.text().size());
    m_editor.insertAtCaret(" e");
    EXPECT_EQ(m_editor.text(), "SELECT ename, é FROM emp e");
}

TEST_F(CodeEditorTest, LoadAcceptsCrLfAndSaveWritesLf)
{
    const QString source = m_dir.filePath("in.sql");
    writeBytes(source, "\xEF\xBB\xBFSELECT 'caf\xC3\xA9'\r\nFROM dual;\r\n\nEND;");
    m_editor.loadFile(source);
    EXPECT_EQ(m_editor.text(), QStringLiteral("SELECT 'café'\nFROM dual;\n\nEND;"));
    EXPECT_FALSE(m_editor.isModified());
    EXPECT_FALSE(m_editor.isUndoAvailable()) << "loading a file is not an edit";

    // Text pasted or set with CR LF is still written with LF.
    m_editor.setText(QStringLiteral("a\r\nb é\n"));
    const QString target = m_dir.filePath("out.sql");
    m_editor.saveFile(target);
    EXPECT_EQ(readBytes(target), QByteArray("a\nb \xC3\xA9\n"));
    EXPECT_FALSE(m_editor.isModified());
}

TEST_F(CodeEditorTest, FilesThatAreNotUtf8KeepTheirLetters)
{
    const QString source = m_dir.filePath("latin1.sql");
    writeBytes(source, "-- r\xE9sum\xE9\r\n");
    m_editor.loadFile(source);
    EXPECT_EQ(m_editor.text(), QStringLiteral("-- résumé\n"));
}

TEST_F(CodeEditorTest, LoadAndSaveFailuresThrowAReadableError)
{
    const QString missing = m_dir.filePath("missing.sql");
    try {
        m_editor.loadFile(missing);
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(missing)) << error.what();
    }

    // A parent that is a regular file blocks the write even for root.
    const QString blocker = m_dir.filePath("blocker");
    writeBytes(blocker, "x");
    m_editor.setText("SELECT 1 FROM dual");
    EXPECT_THROW(m_editor.saveFile(blocker + "/out.sql"), std::runtime_error);
    EXPECT_TRUE(m_editor.isModified());
}

// Limits the size of files this process may write, so a write fails even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN); // report EFBIG instead of killing the process
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

TEST_F(CodeEditorTest, AFailedSaveLeavesTheOldFileIntact)
{
    const QString target = m_dir.filePath("keep.sql");
    writeBytes(target, "SELECT 'old' FROM dual;\n");
    m_editor.setText(QString(64 * 1024, u'x'));
    {
        const FileSizeLimit limit(4096);
        EXPECT_THROW(m_editor.saveFile(target), std::runtime_error);
    }
    EXPECT_EQ(readBytes(target), QByteArray("SELECT 'old' FROM dual;\n"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.sql"})
        << "the temporary file is removed";
}

TEST_F(CodeEditorTest, FindWalksMatchesFromTheCaretWithoutWrapping)
{
    m_editor.setText("select v$session.sid, SESSION_ID from v$session where session = 1");
    m_editor.setCaretPosition(0);

    ASSERT_TRUE(m_editor.findText("SESSION", true, false, true));
    EXPECT_EQ(m_editor.selectedText(), "SESSION");
    EXPECT_EQ(m_editor.caretPosition(), m_editor.text().indexOf("SESSION_ID") + 7);

    // Whole words: "v$session" and "SESSION_ID" are words of their own in Oracle SQL.
    m_editor.setCaretPosition(0);
    ASSERT_TRUE(m_editor.findText("session", false, true, true));
    EXPECT_EQ(m_editor.caretPosition(), m_editor.text().indexOf("session =") + 7);
    EXPECT_FALSE(m_editor.findText("session", false, true, true)) << "no wrap to the top";
    EXPECT_EQ(m_editor.selectedText(), "session") << "a failed search keeps the selection";

    ASSERT_TRUE(m_editor.findText("V$SESSION", false, true, false));
    EXPECT_EQ(m_editor.caretPosition(), m_editor.text().lastIndexOf("v$session") + 9);
    ASSERT_TRUE(m_editor.findText("V$SESSION", false, true, false));
    EXPECT_EQ(m_editor.caretPosition(), m_editor.text().indexOf("v$session") + 9);
    EXPECT_FALSE(m_editor.findText("V$SESSION", false, true, false));
    EXPECT_FALSE(m_editor.findText("", false, false, true));
}

TEST_F(CodeEditorTest, ReplaceAllCountsReplacementsAndUndoesInOneStep)
{
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        bool caseSensitive;
        bool wholeWord;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {"a a a", "a", "aa", true, false, 3, "aa aa aa"},              // replacement contains the match
        {"emp EMP Emp", "emp", "dept", false, false, 3, "dept dept dept"},
        {"emp EMP Emp", "emp", "dept", true, false, 1, "dept EMP Emp"},
        {"emp employees emp_id emp", "emp", "e", false, true, 2, "e employees emp_id e"},
        {"x, x, x", ", ", "", true, false, 2, "xxx"},
        {"é-é-é", "é", "ü😀", true, false, 3, "ü😀-ü😀-ü😀"},
        {"nothing here", "zzz", "y", false, false, 0, "nothing here"},
        {"keep", "", "y", false, false, 0, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_editor.setText(QString::fromUtf8(c.text));
        m_editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        EXPECT_EQ(m_editor.replaceAll(QString::fromUtf8(c.find), QString::fromUtf8(c.with), c.caseSensitive,
                                      c.wholeWord),
                  c.count);
        EXPECT_EQ(m_editor.text(), QString::fromUtf8(c.result));
        if (c.count > 0) {
            m_editor.undo();
            EXPECT_EQ(m_editor.text(), QString::fromUtf8(c.text));
        }
    }
}

TEST_F(CodeEditorTest, ReplaceSelectionNeedsASelection)
{
    m_editor.setText("SELECT 1 FROM dual");
    m_editor.setCaretPosition(0);
    EXPECT_FALSE(m_editor.replaceSelection("x"));
    EXPECT_EQ(m_editor.text(), "SELECT 1 FROM dual");

    ASSERT_TRUE(m_editor.findText("1", true, true, true));
    EXPECT_TRUE(m_editor.replaceSelection("2"));
    EXPECT_EQ(m_editor.text(), "SELECT 2 FROM dual");
}

TEST_F(CodeEditorTest, TypingOverASelectionLeavesNoSelection)
{
    const struct {
        const char* how;
        std::function<void()> select;
        const char* selected;
    } cases[] = {
        {"select all", [this] { QTest::keyClick(&m_editor, Qt::Key_A, Qt::ControlModifier); }, "select * from dept"},
        {"double-click a word", [this] { test::doubleClickAt(m_editor, 16); }, "dept"},
    };
    m_editor.resize(400, 200);
    m_editor.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_editor.setText("select * from dept");
        c.select();
        ASSERT_TRUE(m_editor.hasSelectedText());
        EXPECT_EQ(m_editor.selectedText(), c.selected);
        QTest::keyClicks(&m_editor, "emp");
        EXPECT_FALSE(m_editor.hasSelectedText());
        EXPECT_EQ(m_editor.selectedText(), "");
    }
    QTest::keyClick(&m_editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(m_editor.hasSelectedText());
}

TEST_F(CodeEditorTest, ReadOnlyRefusesEditsButStillLoadsFiles)
{
    m_editor.setText("SELECT 1 FROM dual");
    m_editor.setReadOnly(true);

    m_editor.setCaretPosition(0);
    QTest::keyClicks(&m_editor, "typed ");
    m_editor.insertAtCaret("inserted ");
    EXPECT_EQ(m_editor.replaceAll("1", "2", false, false), 0);
    ASSERT_TRUE(m_editor.findText("dual", false, false, true));
    EXPECT_FALSE(m_editor.replaceSelection("emp"));
    EXPECT_EQ(m_editor.text(), "SELECT 1 FROM dual");

    const QString source = m_dir.filePath("view.sql");
    writeBytes(source, "CREATE VIEW v AS SELECT 1 x FROM dual\r\n");
    m_editor.loadFile(source);
    EXPECT_EQ(m_editor.text(), "CREATE VIEW v AS SELECT 1 x FROM dual\n");
    EXPECT_TRUE(m_editor.isReadOnly());
}

} // namespace

// Lines of about 100 characters, numbered, with letters beyond ASCII, for a plain-text pane.
QString paneBlock(int number)
{
    QString text;
    for (int line = 0; line < 2000; ++line)
        text += QStringLiteral("%1 %2 M\u00fcller \U0001F600").arg(number).arg(line).leftJustified(99) + u'\n';
    return text;
}

// Waits until the pane holds as much text as `expected`.
bool writtenWhole(const platform::CodeEditor& pane, const QString& expected)
{
    const qsizetype bytes = expected.toUtf8().size();
    return test::waitFor([&] { return pane.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == bytes; });
}

// A plain-text pane written at its end, as the SQL window's Text Output tab is: 24 MB appended
// in blocks with the event loop turning between them, while a person selects and scrolls. The
// pane moves into larger rooms made away from the window thread: no turn of that thread moves
// the large text into a larger buffer of the editor's, or takes in more than a megabyte or two
// of it; every character stays, and the selection and the view stay where the person left them.
TEST(PlainTextPane, MovesIntoLargerRoomsInShortStepsKeepingEveryCharacterAndTheView)
{
    platform::CodeEditor pane;
    pane.showPlainText();
    pane.resize(600, 400);
    pane.show();
    test::drainEvents();
    const auto firstDocument = pane.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
    test::TextTurns turns(pane);
    QString expected;
    for (int number = 0; number < 120; ++number) {
        const QString text = paneBlock(number);
        pane.appendText(text);
        turns.rebase();
        QCoreApplication::processEvents();
        expected += text;
        if (number == 40) {
            pane.setSelection(1000, 3, 1200, 5);
            pane.verticalScrollBar()->setValue(990);
        }
    }
    // Text that would have outgrown the room before the next one was ready shows a moment later.
    ASSERT_TRUE(writtenWhole(pane, expected));
    EXPECT_EQ(turns.largeTextMoves(), 0);
    EXPECT_LT(turns.mostInOneTurn(), 2L << 20);
    EXPECT_TRUE(pane.text() == expected);
    EXPECT_NE(pane.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER), firstDocument);
    int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
    pane.getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    EXPECT_EQ(std::tuple(fromLine, fromIndex, toLine, toIndex), std::tuple(1000, 3, 1200, 5));
    EXPECT_EQ(pane.firstVisibleLine(), 990);

    pane.clear();
    pane.appendText(QStringLiteral("after the clear\n"));
    EXPECT_EQ(pane.text(), QStringLiteral("after the clear\n"));
}

// What a person types into a pane that keeps growing stays where it was typed, whenever it
// comes: before a larger room is made, while one is made, and after it is shown; a clear
// midway leaves what comes after it.
TEST(PlainTextPane, KeepsWhatAPersonTypesWhileItGrows)
{
    platform::CodeEditor pane;
    pane.showPlainText();
    pane.show();
    const auto firstDocument = pane.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
    QString expected;
    for (int number = 0; number < 60; ++number) {
        const QString text = paneBlock(number);
        pane.appendText(text);
        expected += text;
        QCoreApplication::processEvents();
        if (number % 7 == 3) {
            pane.setCaretPosition(10 * number);
            QTest::keyClicks(&pane, QStringLiteral("typed"));
            expected.insert(10 * number, QStringLiteral("typed"));
        }
        if (number == 45) {
            pane.clear();
            expected.clear();
        }
    }
    ASSERT_TRUE(writtenWhole(pane, expected));
    EXPECT_NE(pane.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER), firstDocument);
    EXPECT_TRUE(pane.text() == expected);
}

// A pane that goes while a larger room is being made for it, whatever the room's making has
// come to (its thread making the document, the text handed over, the padding of its lines taken
// out): the room goes too, and nothing waits for it.
TEST(PlainTextPane, GoesWhileItsRoomIsMade)
{
    QString text;
    for (int line = 0; line < 30'000; ++line)
        text += QStringLiteral("%1").arg(line).leftJustified(99, u'x') + u'\n';
    for (int turns = 0; turns < 24; ++turns) {
        auto pane = std::make_unique<platform::CodeEditor>();
        pane->showPlainText();
        pane->appendText(text);
        for (int turn = 0; turn < turns; ++turn) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        pane.reset();
    }
    // The next pane gets its room all the same.
    platform::CodeEditor next;
    next.showPlainText();
    const auto firstDocument = next.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
    next.appendText(text);
    EXPECT_TRUE(test::waitFor([&] { return next.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER) != firstDocument; }));
    EXPECT_TRUE(next.text() == text);
}

// A pane's first larger room is the program's first: the editor that makes documents for other
// threads is a widget, made on the window thread like every other.
TEST(PlainTextPane, ItsRoomMakesNoWidgetAwayFromTheWindowThread)
{
    platform::CodeEditor pane;
    pane.showPlainText();
    const auto firstDocument = pane.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
    const QString text(1 << 20, u'x');
    pane.appendText(text);
    ASSERT_TRUE(test::waitFor([&] { return pane.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER) != firstDocument; }));
    for (const QWidget* widget : QApplication::allWidgets())
        EXPECT_EQ(widget->thread(), QApplication::instance()->thread()) << widget->metaObject()->className();
    EXPECT_TRUE(pane.text() == text);
}

// Documents are made on the threads that fill them, two panes' at once or more: the editor that
// makes them serves one thread at a time.
TEST(DocumentLoader, MakesDocumentsForTwoThreadsAtOnce)
{
    // As in the program, the window thread reaches the factory first.
    platform::DocumentFactory& factory = platform::DocumentFactory::instance();
    std::atomic<int> made = 0;
    const auto makeMany = [&made, &factory] {
        for (int document = 0; document < 20'000; ++document) {
            ILoader* loader = factory.createLoader(64);
            if (loader == nullptr)
                return;
            loader->AddData("row\n", 4);
            loader->Release();
            ++made;
        }
    };
    std::thread first(makeMany);
    std::thread second(makeMany);
    first.join();
    second.join();
    EXPECT_EQ(made, 40'000);
}

// The line numbers show whole however many lines there are, in a code editor and in a plain-text
// pane the program writes: the margin widens as the lines grow, and narrows again once they go.
TEST(LineNumbers, ShowEveryDigitOfTheLastLine)
{
    QString lines;
    for (int line = 1; line < 120'000; ++line)
        lines += QString::number(line) + u'\n';
    const struct {
        const char* pane;
        bool plain;
    } cases[] = {{"code editor", false}, {"plain-text pane", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        platform::CodeEditor editor;
        if (c.plain)
            editor.showPlainText();
        const auto margin = [&editor] { return editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL); };
        const auto numberWidth = [&editor] {
            return editor.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER,
                                        QByteArray::number(editor.lines()).constData());
        };
        const long fiveDigits = margin();
        if (c.plain)
            editor.appendText(lines);
        else
            editor.setText(lines);
        ASSERT_EQ(editor.lines(), 120'000);
        EXPECT_GE(margin(), numberWidth());
        EXPECT_GT(margin(), fiveDigits);
        editor.clear();
        EXPECT_EQ(margin(), fiveDigits);
    }
    // A margin its owner hid stays hidden.
    platform::CodeEditor stack;
    stack.setMarginWidth(0, 0);
    stack.setText(lines);
    EXPECT_EQ(stack.marginWidth(0), 0);
}

