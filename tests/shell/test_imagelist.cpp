// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ImageList2.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Checks the numbered picture list used for toolbar and menu icons: that each picture draws, and
// that keys and numbers map to each other as fixed in a table. Numbers start at 1, with 0 meaning
// no picture, while the index looked up by key starts at 0. Lookups outside the list or with an
// unknown key must throw.
struct KeyedNumber {
    int number;
    // Compared exactly, including case; the table holds both upper-case and lower-case keys.
    const char* key;
};

// The keys the launchers, toolbars and menu icons name, at their fixed numbers.
constexpr KeyedNumber keyed[] = {
    {1, "IO"},           {6, "COPY"},           {7, "PASTE"},           {8, "CUT"},
    {9, "BROWSER"},      {10, "SQLEDITOR"},     {11, "PLSQL"},          {12, "FIND"},
    {16, "SQLPLUS"},     {21, "OBJECTBROWSER"}, {22, "REVERSEENGINEER"}, {23, "WRAP"},
    {24, "UNDO"},        {25, "REDO"},          {26, "INITCAP"},        {27, "LCASE"},
    {28, "UCASE"},       {30, "UNCOMMENT"},     {31, "COMMENT"},        {32, "EMAIL"},
    {35, "GUIDE"},       {37, "USERROLE"},      {45, "RBS"},            {46, "SESSION"},
    {47, "ANALYZE"},     {48, "SQL"},           {55, "FINDOBJECT"},     {56, "EXIT"},
    {57, "FONTS"},       {58, "OPEN"},          {60, "PRINT"},          {62, "CONNECTCLOSE"},
    {63, "SAVE"},        {64, "FREESPACE"},     {69, "VIEWIMAGE"},      {73, "TAVIKSQL"},
    {76, "tempobj"},     {81, "debugger"},      {84, "stepinto"},       {85, "stepover"},
    {86, "stepout"},     {87, "runtillexception"}, {90, "abortexecution"}, {91, "continuedebug"},
    {92, "createobject"}, {107, "CONNECT"},     {108, "REVENG"},        {109, "LATCH"},
    {110, "profiler"},   {111, "plsqltrace"},   {112, "lockmanager"},   {113, "UPLOADBLOB"},
    {114, "INPOUT"},     {115, "VIEWLINKEDDATA"}, {116, "BACKUP"},      {118, "INVALIDOBJECTS"},
    {119, "REPORT"},     {120, "STATISTIC"},    {121, "setvalue"},      {122, "getvalue"},
    {123, "deletebreakpoint"}, {124, "setbreakpoint"}, {126, "REFRESH"}, {128, "RUNCURRSQL"},
    {129, "RUN"},        {130, "RUNSCRIPT"},    {131, "COMPARESCHEMA"},
};

TEST(ImageList2Test, EveryPictureLoadsAndDrawsAtToolbarSize)
{
    const ImageList2 images;
    for (int number = 1; number <= ImageList2::count; ++number) {
        const QIcon picture = images.picture(number);
        ASSERT_FALSE(picture.isNull()) << number;
        // A QIcon can be non-null and still draw nothing, so the picture is rendered and its
        // pixels are examined.
        const QImage drawn = picture.pixmap(16, 16).toImage();
        ASSERT_FALSE(drawn.isNull()) << "picture " << number << " does not render from "
                                     << images.directory().toStdString();
        // Counts pixels that aren't fully transparent. At 16 by 16 there are 256, and more than 20
        // must be painted.
        int painted = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                painted += drawn.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        EXPECT_GT(painted, 20) << "picture " << number << " is (almost) blank";
    }
}

// Zero gives a null icon without an error, while the nearest invalid numbers on either side, -1
// and count + 1, throw.
TEST(ImageList2Test, NumberZeroIsNoPictureAndOtherNumbersOutsideTheListAreErrors)
{
    const ImageList2 images;
    EXPECT_TRUE(images.picture(0).isNull());
    EXPECT_THROW(images.picture(-1), std::out_of_range);
    EXPECT_THROW(images.picture(ImageList2::count + 1), std::out_of_range);
}

TEST(ImageList2Test, SixtySevenKeysMapToTheirNumbers)
{
    // Guards the table itself: a row added or lost is reported here, before the mappings are
    // compared.
    ASSERT_EQ(std::size(keyed), 67u);
    const ImageList2 images;
    for (const KeyedNumber& entry : keyed) {
        // The index counts from 0 and the table from 1, hence the + 1: OPEN has index 57 and
        // number 58.
        EXPECT_EQ(images.imageIndexByKey(entry.key) + 1, entry.number) << entry.key;
        EXPECT_EQ(ImageList2::keyOf(entry.number), entry.key);
    }
    // The loop above can't notice a keyed picture that the table lacks, so all numbers are
    // searched for keys as well.
    int withKey = 0;
    for (int number = 1; number <= ImageList2::count; ++number)
        withKey += ImageList2::keyOf(number).isEmpty() ? 0 : 1;
    EXPECT_EQ(withKey, 67);
}

TEST(ImageList2Test, KeysMatchExactlyAndAnUnknownKeyIsAnError)
{
    const ImageList2 images;
    // Most of these differ from a real key only in case or by a leading space, so neither folding
    // case nor trimming is allowed.
    for (const char* unknown : {"open", "Open", "TEMPOBJ", "Debugger", "", "NOSUCHKEY", " OPEN"})
        EXPECT_THROW(images.imageIndexByKey(unknown), std::out_of_range) << unknown;
    // Looking up a picture directly by key follows the same exact matching and throws the same
    // exception.
    EXPECT_THROW(images.pictureByKey("save"), std::out_of_range);
    EXPECT_FALSE(images.pictureByKey("SAVE").isNull());
}

} // namespace
