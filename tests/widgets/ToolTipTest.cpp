// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TipLayout.h"
#include "widgets/ToolTipClass.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using widgets::TipTicker;
using Action = TipTicker::Action;

using test::waitFor;

// --- placement -------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    // Cursor and screen are in global coordinates, while body is the size of the tip without its
    // stem.
    QPoint cursor;
    QSize body;
    QRect screen;
    bool balloon;
    // For a balloon the height is the body plus 17 stem rows, so 60 becomes 77; a rectangle keeps
    // the body size.
    QRect window;
    // Positive when the window extends to the right of the cursor, negative when it extends to the
    // left, and 0 for a rectangle.
    int stemX;
    // Negative when the stem hangs below the body, so the window is above the cursor; positive
    // when the stem is on top; 0 for a rectangle.
    int stemY;
};

const QRect fullHd(0, 0, 1920, 1080);

// Rectangle rows have no stem and start one pixel off the cursor: at (500, 500) a 200 x 60 body
// has its left at 501 and its top at 500 - 60 = 440. Turned left at x = 1800, it starts at 1800 -
// 200 = 1600 and so ends at column 1799.
const PlacementCase placementCases[] = {
    // Balloon right of and above the cursor: from x - 16, ending on the row above the cursor.
    {"balloon right above", {500, 500}, {200, 60}, fullHd, true, QRect(484, 423, 200, 77), 17, -17},
    // Fewer than body + 20 rows above and room below: below, 18 rows under the cursor.
    {"balloon below near the top", {500, 50}, {200, 60}, fullHd, true, QRect(484, 68, 200, 77), 17, 17},
    // Exactly body + 20 rows above still goes above.
    {"balloon above at the limit", {500, 80}, {200, 60}, fullHd, true, QRect(484, 3, 200, 77), 17, -17},
    // Not fitting right: left of the cursor, stem on the right ending one pixel left of it.
    {"balloon left at the right edge", {1800, 500}, {200, 60}, fullHd, true, QRect(1617, 423, 200, 77), -17, -17},
    {"balloon just fits right", {1720, 500}, {200, 60}, fullHd, true, QRect(1704, 423, 200, 77), 17, -17},
    // Room neither above nor below: above, as the rule says.
    {"balloon on a short screen", {500, 50}, {200, 60}, QRect(0, 0, 800, 100), true, QRect(484, -27, 200, 77), 17,
     -17},
    {"rectangle right above", {500, 500}, {200, 60}, fullHd, false, QRect(501, 440, 200, 60), 0, 0},
    {"rectangle below", {500, 50}, {200, 60}, fullHd, false, QRect(501, 51, 200, 60), 0, 0},
    {"rectangle left", {1800, 500}, {200, 60}, fullHd, false, QRect(1600, 440, 200, 60), 0, 0},
    // A second screen to the right: its own edges count.
    {"balloon on a second screen", {3700, 30}, {200, 60}, QRect(1920, 0, 1920, 1080), true,
     QRect(3517, 48, 200, 77), -17, 17},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// PlacementCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class TipPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TipPlacementTest, PlacesTheWindowByTheScreenEdges)
{
    const PlacementCase& c = GetParam();
    // The screen rectangle is passed in, so the cases can use short or second screens that the
    // test machine does not have.
    const widgets::TipPlacement placement = widgets::placeTip(c.cursor, c.body, c.screen, c.balloon);
    EXPECT_EQ(placement.window, c.window);
    EXPECT_EQ(placement.stemX, c.stemX);
    EXPECT_EQ(placement.stemY, c.stemY);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// "balloon right above" becomes "balloon_right_above", so two case names must not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(Cases, TipPlacementTest, ::testing::ValuesIn(placementCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// --- balloon shape ----------------------------------------------------------------------

TEST(BalloonRegion, StemBelowOnTheLeftAndRoundedCorners)
{
    // Body 100 x 60 above a stem band of 17 rows (stem offsets x 17, y -17).
    const QRegion shape = widgets::balloonRegion(100, 77, 17, -17);
    // The pixels come in pairs on both sides of an edge. The corner starts row 0 at column 5, row
    // 1 at 4 and row 2 at 2. The stem keeps its left edge at column 18 and loses one column on the
    // right per row: row 60 ends at 34, row 68 at 34 - 8 = 26, and row 76 at 34 - 16 = 18, its
    // point.
    const struct {
        QPoint pixel;
        bool inside;
    } pixels[] = {
        {{0, 0}, false},   {{4, 0}, false},   {{5, 0}, true},    {{3, 1}, false},  {{4, 1}, true},
        {{1, 2}, false},   {{2, 2}, true},    {{0, 3}, false},   {{0, 4}, false},  {{0, 5}, true},
        {{95, 0}, false},  {{94, 0}, true},   {{97, 1}, false},  {{96, 1}, true},  {{4, 59}, false},
        {{5, 59}, true},   {{99, 30}, true},  {{50, 59}, true},  {{50, 60}, false},
        // The stem: its point on the outer row at column 18, its base of 17 columns next to the body.
        {{18, 76}, true},  {{17, 76}, false}, {{19, 76}, false}, {{18, 60}, true}, {{34, 60}, true},
        {{35, 60}, false}, {{17, 60}, false}, {{26, 68}, true},  {{27, 68}, false},
    };
    // One expectation serves the whole table, so the message carries the coordinates of the pixel
    // that failed.
    for (const auto& p : pixels)
        EXPECT_EQ(shape.contains(p.pixel), p.inside) << p.pixel.x() << "," << p.pixel.y();
}

TEST(BalloonRegion, StemAboveOnTheRight)
{
    // With the stem on top, it fills rows 0 to 16 and the body starts at row 17. The stem is not
    // an exact mirror of the left one: its point is at column 82, 17 columns in from the last
    // column 99, while the left point is 18 columns in from column 0. Its base on row 16 runs from
    // 66 to 82, again 17 columns.
    const QRegion shape = widgets::balloonRegion(100, 77, -17, 17);
    const struct {
        QPoint pixel;
        bool inside;
    } pixels[] = {
        {{82, 0}, true},   {{81, 0}, false}, {{83, 0}, false}, {{66, 16}, true}, {{65, 16}, false},
        {{82, 16}, true},  {{83, 16}, false}, {{4, 17}, false}, {{5, 17}, true},  {{50, 76}, true},
        {{0, 76}, false},  {{99, 76}, false},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(shape.contains(p.pixel), p.inside) << p.pixel.x() << "," << p.pixel.y();
}

TEST(BalloonRegion, FrameRunsAlongTheInsideOfTheOutline)
{
    // The rectangle covers columns 0 to 9 and rows 0 to 4, so (9, 4) is its last pixel and (5, 2)
    // lies in the middle row, away from the outline.
    const QRegion frame = widgets::frameOf(QRegion(0, 0, 10, 5));
    EXPECT_TRUE(frame.contains(QPoint(0, 0)));
    EXPECT_TRUE(frame.contains(QPoint(9, 4)));
    EXPECT_TRUE(frame.contains(QPoint(5, 0)));
    EXPECT_TRUE(frame.contains(QPoint(0, 2)));
    EXPECT_FALSE(frame.contains(QPoint(5, 2)));

    const QRegion balloonFrame = widgets::frameOf(widgets::balloonRegion(100, 77, 17, -17));
    // The stem's point belongs to the frame, so the outline follows the joined shape and not just
    // the body.
    EXPECT_TRUE(balloonFrame.contains(QPoint(18, 76)));
    EXPECT_TRUE(balloonFrame.contains(QPoint(5, 0)));
    EXPECT_FALSE(balloonFrame.contains(QPoint(50, 30)));
}

// --- measuring and text positions ----------------------------------------------------------

TEST(TipMeasureTest, BlankTitleAddsNoTitleMarginAndTheIconWidensTheContent)
{
    const QFont font = QGuiApplication::font();
    // A title of spaces must be measured like no title at all, so both go through the same checks.
    for (const char* blank : {"", "   "}) {
        const widgets::TipMeasure m = widgets::measureTip(font, blank, "Some text", false, 16);
        EXPECT_EQ(m.body.height(), m.content.height()) << '"' << blank << '"';
        // The 20 columns are the side margins together; the text starts at x = 10 in the position
        // tests below.
        EXPECT_EQ(m.body.width(), m.content.width() + 20);
    }
    const widgets::TipMeasure titled = widgets::measureTip(font, "A title", "Some text", false, 16);
    // A real title adds 13 rows of margin on top of the content height.
    EXPECT_EQ(titled.body.height(), titled.content.height() + 13);

    // The title has to be wider than the text so that it decides the content width. With a wide
    // text, the columns added by the icon could be hidden and the difference below would not show
    // them.
    const QString longTitle = QStringLiteral("A title much longer than the text");
    const widgets::TipMeasure plain = widgets::measureTip(font, longTitle, "x", false, 16);
    const widgets::TipMeasure withIcon = widgets::measureTip(font, longTitle, "x", true, 16);
    // The icon costs its own 16 columns plus 25 more beside it, and in height exactly its size.
    EXPECT_EQ(withIcon.content.width() - plain.content.width(), 16 + 25);
    EXPECT_EQ(withIcon.content.height() - plain.content.height(), 16);

    const widgets::TipMeasure twoLines = widgets::measureTip(font, "T", "one\ntwo", false, 16);
    const widgets::TipMeasure oneLine = widgets::measureTip(font, "T", "one", false, 16);
    // Title and margins are the same in both measures and cancel out, leaving the height of one
    // extra line.
    EXPECT_EQ(twoLines.content.height() - oneLine.content.height(), QFontMetrics(font).lineSpacing());
}

TEST(TipPositionsTest, TitleAndTextFollowIconAndStem)
{
    const QFont font = QGuiApplication::font();
    // A blank title still counts as one line high here, so the height is taken from a single
    // space.
    const int th = QFontMetrics(font).size(Qt::TextExpandTabs, QStringLiteral(" ")).height();
    // Under the default rounding mode nearbyint sends halves to the even neighbour: 24.5 gives 24,
    // where std::round would give 25.
    const auto even = [](double v) { return static_cast<int>(std::nearbyint(v)); };

    // Blank title, no icon: the text starts th / 2 below the body's top row.
    for (int stemY : {-17, 0, 17}) {
        // First row of the body: a stem on top pushes it down by stemY, while a stem below or none
        // leaves it at 0.
        const int top = stemY > 0 ? stemY : 0;
        const widgets::TipPositions p = widgets::tipPositions(font, "", false, 16, stemY);
        // The sum is rounded, not the half alone. With th = 15 and top = 17, 24.5 gives 24, while
        // rounding 7.5 first would give 17 + 8 = 25.
        EXPECT_EQ(p.text, QPoint(10, even(top + th / 2.0))) << stemY;
        EXPECT_EQ(p.title, QPoint(10, top + 6));
        EXPECT_TRUE(p.icon.isEmpty());
    }
    const widgets::TipPositions titled = widgets::tipPositions(font, "Title", false, 16, -17);
    // The stem is below here, so no stem rows enter the sum.
    EXPECT_EQ(titled.text.y(), QFontMetrics(font).size(Qt::TextExpandTabs, "Title").height() + 3 + 5);

    // With an icon, the title starts beside it; 17 further right when the stem is on top.
    const widgets::TipPositions below = widgets::tipPositions(font, "Title", true, 16, -17);
    const widgets::TipPositions above = widgets::tipPositions(font, "Title", true, 16, 17);
    EXPECT_EQ(below.icon, QRect(12, 8, 16, 16));
    // The icon moves down by the 17 stem rows, 8 + 17 = 25, but keeps its column, unlike the
    // title, which moves both ways.
    EXPECT_EQ(above.icon, QRect(12, 25, 16, 16));
    // The column is the icon's left edge 12, plus its size 16, plus 8. The row is half the icon
    // size plus 1, so 8 + 1 = 9.
    EXPECT_EQ(below.title, QPoint(36, 9));
    EXPECT_EQ(above.title, QPoint(53, 26));
    EXPECT_EQ(widgets::tipPositions(font, "Title", true, 5, 0).title.y(), 1 + 2); // 2.5 rounds to even
}

// --- timing ----------------------------------------------------------------------------------

enum class Step { MoveOver, MoveOff, Tick };

// The defaults describe a quiet tick: cursor over the owner, no tip up, nothing to do. A table row
// therefore spells out just what differs.
struct TickStep {
    Step step;
    // Used by Tick steps; the two move steps pass no position to the ticker.
    QPoint cursor = {};
    bool over = true;
    // The ticker is told from outside whether a tip window is up, so a case can also play a tip
    // that failed to appear.
    bool tipExists = false;
    Action expected = Action::None;
};

struct TickerCase {
    const char* name;
    // Delay and kill time are counted in ticks here, not in milliseconds, and are handed to each
    // tick call.
    int delay;
    int kill;
    std::vector<TickStep> steps;
};

// The two points are one pixel apart, so the smallest movement has to restart the wait.
const QPoint P(100, 100);
const QPoint Q(101, 100);

// The first tick after an entry just notes the position, then delay + 1 unmoved ticks follow, the
// last one giving Show: with delay 2 that is the fourth tick in all. With kill 3, three ticks with
// the tip up give None and the next one gives Expire. MoveOff itself gives None; the stay ends on
// the next tick that finds the cursor away, and after that MoveOver starts the timer again.
const TickerCase tickerCases[] = {
    {"delay 2 shows on the third unmoved tick", 2, 100,
     {{Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P},
      {Step::Tick, P},
      {Step::Tick, P},
      {Step::Tick, P, true, false, Action::Show}}},
    {"a moving cursor never shows", 2, 100,
     {{Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P}, {Step::Tick, P}, {Step::Tick, Q}, {Step::Tick, Q}, {Step::Tick, P}, {Step::Tick, P},
      {Step::Tick, Q}, {Step::MoveOver}}},
    {"kill time ends the tip and none comes back while the cursor stays", 0, 3,
     {{Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P},
      {Step::Tick, P, true, false, Action::Show},
      {Step::Tick, P, true, true},
      {Step::Tick, P, true, true},
      {Step::Tick, P, true, true},
      {Step::Tick, P, true, true, Action::Expire},
      {Step::Tick, P, true, false, Action::Expire},
      {Step::MoveOver}}},
    {"leaving ends the stay and a new entry starts again", 0, 100,
     {{Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P},
      {Step::Tick, P, true, false, Action::Show},
      {Step::MoveOff},
      {Step::Tick, P, false, true, Action::EndStay},
      {Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, Q},
      {Step::Tick, Q, true, false, Action::Show}}},
    {"a tip that could not be made is not retried before leaving", 0, 2,
     {{Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P},
      {Step::Tick, P, true, false, Action::Show},
      {Step::Tick, P}, {Step::Tick, P}, {Step::Tick, P}, {Step::Tick, P},
      {Step::Tick, P, false, false, Action::EndStay}}},
    {"returning to the same pixel waits the full delay again", 1, 100,
     {{Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P}, {Step::Tick, P}, {Step::Tick, P, true, false, Action::Show},
      {Step::Tick, P, true, true}, {Step::Tick, P, true, true}, {Step::Tick, P, true, true},
      {Step::Tick, P, false, true, Action::EndStay},
      {Step::MoveOver, {}, true, false, Action::StartTimer},
      {Step::Tick, P}, {Step::Tick, P}, {Step::Tick, P, true, false, Action::Show}}},
};

void PrintTo(const TickerCase& c, std::ostream* os)
{
    *os << c.name;
}

class TipTickerTest : public ::testing::TestWithParam<TickerCase> {};

TEST_P(TipTickerTest, FollowsTheStayOfTheCursor)
{
    const TickerCase& c = GetParam();
    // One ticker lives through the whole case, because each expected action depends on the steps
    // before it.
    TipTicker ticker;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const TickStep& s = c.steps[i];
        Action got = Action::None;
        switch (s.step) {
        case Step::MoveOver:
            got = ticker.mouseMove(true);
            break;
        case Step::MoveOff:
            got = ticker.mouseMove(false);
            break;
        case Step::Tick:
            got = ticker.tick(s.cursor, s.over, s.tipExists, c.delay, c.kill);
            break;
        }
        // The casts make a failure print plain numbers. The loop goes on after a mismatch, so one
        // wrong step may bring further failures after it; look at the lowest step number first.
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(s.expected)) << "step " << i;
    }
}

// Same naming rule as for the placement cases: characters other than letters and digits become
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TipTickerTest, ::testing::ValuesIn(tickerCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// --- the class on a real owner -------------------------------------------------------------------

class ToolTipClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setObjectName("form");
        // The form is the parent and deletes the button. Both outlive the tip, which is a local of
        // each test body and is gone before the fixture is destroyed.
        owner = new QPushButton("OK", &form);
        owner->setObjectName("cmdOK");
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(owner);
        // The position leaves room above and to the right of the button's centre, which the
        // balloon test needs for its expected geometry.
        form.setGeometry(300, 300, 200, 120);
        form.show();
        // Showing may finish later in the event loop, so the test waits for it. A failed ASSERT in
        // SetUp keeps the test body from running against a hidden button.
        ASSERT_TRUE(waitFor([&] { return owner->isVisible(); }));
    }

    // Moves the real cursor and also sends Enter by hand, so the entry does not depend on the
    // platform reporting it. sendEvent delivers at once and does not take ownership, which is why
    // the event can live on the stack.
    void enterOwner()
    {
        QCursor::setPos(owner->mapToGlobal(owner->rect().center()));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(owner, &enter);
    }

    QWidget form;
    QPushButton* owner = nullptr;
};

TEST_F(ToolTipClassTest, StartsWithTheDefaults)
{
    const ToolTipClass tip;
    EXPECT_EQ(tip.DelayTime(), 100);
    EXPECT_EQ(tip.KillTime(), 500);
    EXPECT_EQ(tip.IconSize(), 16);
    EXPECT_EQ(tip.ToolTipStyle(), ToolTipClass::RectangleStyle);
    EXPECT_EQ(tip.BackStyle(), ToolTipClass::SolidBack);
    EXPECT_FALSE(tip.Shadow());
    EXPECT_EQ(tip.owner(), nullptr);
    EXPECT_EQ(tip.tipWindow(), nullptr);
}

TEST_F(ToolTipClassTest, BalloonShowsBesideTheCursorThenGoesWhenTheCursorLeaves)
{
    // The test needs the platform to find the button from a screen position. Where it cannot, the
    // test is skipped instead of failing.
    if (QApplication::widgetAt(owner->mapToGlobal(owner->rect().center())) != owner)
        GTEST_SKIP() << "this platform plugin does not report the widget under the cursor";
    ToolTipClass tip;
    tip.setToolTipStyle(ToolTipClass::BalloonStyle);
    tip.setDelayTime(2);
    // Long enough that the tip does not expire by itself while the checks below run.
    tip.setKillTime(10000);
    tip.ShowToolTip(owner, "Login", "Click to log in", ToolTipClass::standardIcon(1), 100);
    EXPECT_EQ(tip.owner(), owner);

    enterOwner();
    ASSERT_TRUE(waitFor([&] { return tip.tipWindow() != nullptr; }));
    // Read back from the system, since the geometry checks compare with where the cursor really
    // is.
    const QPoint cursor = QCursor::pos();
    QWidget* window = tip.tipWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->mask().isEmpty());
    // The same rule as in the placement table: 16 columns left of the cursor, ending on the row
    // above it. QRect::bottom() is the last row inside, hence the - 1.
    EXPECT_EQ(window->geometry().left(), cursor.x() - 16);
    EXPECT_EQ(window->geometry().bottom(), cursor.y() - 1);
    const QImage painted = window->grab().toImage();
    // The stem is below, so row 0 is the top edge of the body, and the middle column is clear of
    // the rounded corners. Row 0 shows the frame in the text colour, row 1 the background.
    EXPECT_EQ(painted.pixelColor(window->width() / 2, 0), tip.TextColor()) << "the frame";
    EXPECT_EQ(painted.pixelColor(window->width() / 2, 1), tip.BackColor());
    EXPECT_EQ(tip.DelayTime(), 2);

    // No Leave event is sent by hand this time; the cursor is just put outside the form and the
    // test waits for the tip to go.
    QCursor::setPos(form.mapToGlobal(QPoint(-50, -50)));
    ASSERT_TRUE(waitFor([&] { return tip.tipWindow() == nullptr; }));
    // The settings last for one tip: the delay of 2 still held while it was up, and a caller has
    // to set it again before the next ShowToolTip.
    EXPECT_EQ(tip.DelayTime(), 100) << "the defaults come back when a tip ends";
    EXPECT_EQ(tip.ToolTipStyle(), ToolTipClass::RectangleStyle);
    EXPECT_EQ(tip.owner(), owner) << "the owner stays watched";
}

TEST_F(ToolTipClassTest, ShowToolTipWhileATipIsUpRemovesItAndWatchesNothing)
{
    if (QApplication::widgetAt(owner->mapToGlobal(owner->rect().center())) != owner)
        GTEST_SKIP() << "this platform plugin does not report the widget under the cursor";
    ToolTipClass tip;
    // With no delay the tip comes up after the fewest ticks. The style is left at its default, the
    // rectangle.
    tip.setDelayTime(0);
    tip.setKillTime(10000);
    tip.ShowToolTip(owner, "", "Rectangle", QIcon(), 100);
    enterOwner();
    ASSERT_TRUE(waitFor([&] { return tip.tipWindow() != nullptr; }));
    EXPECT_TRUE(tip.tipWindow()->mask().isEmpty()) << "a rectangle has no window shape";

    QWidget other;
    tip.ShowToolTip(&other, "Title", "Text", QIcon(), 100);
    // Checked without waiting, so the old tip must be gone by the time the call returns. The call
    // does not move on to the new widget either: the owner is null, and another ShowToolTip is
    // needed to watch one.
    EXPECT_EQ(tip.tipWindow(), nullptr);
    EXPECT_EQ(tip.owner(), nullptr);
}

} // namespace
