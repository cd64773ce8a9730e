/*
 * Builds small record files in memory with MgameTextWriter, wraps them in a CMgameText and asks
 * for records by number. Sound records must come back field by field. Damaged files and wrong
 * numbers must give an empty answer and a log line that names the record. A view over no table at
 * all must stay silent instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/minigame/mgame_text.h"
#include "support/mgame_text_writer.h"
#include "system/log_capture.h"

namespace {

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The bytes stay in the string passed in, so the tests keep that string in a variable that
// outlives the view.
CMgameText View(const std::string& s)
{
    return CMgameText(Bytes(s), static_cast<uint32_t>(s.size()));
}

TEST(MgameText, ReadsEachKindOfRecord)
{
    const std::string file = MgameTextWriter()
                                 .Message(0, -1, 20, 300, 3, -1, 4, 5, "Dealer", "Place your bet.")
                                 .SpriteRect(1, -8, -9, 8, 9, 0.25f, 0.5f, 0.75f, 1.0f)
                                 .UV(2, 0.1f, 0.2f, 0.3f, 0.4f)
                                 .Pos(3, -12, 340)
                                 .Scale(4, 1.5f, 0.5f)
                                 .Colour(5, 0x80FF0010u)
                                 .Bytes();
    const CMgameText text = View(file);
    EXPECT_EQ(text.RecordCount(), 6);

    const auto m = text.Message(0);
    // A reader answers empty when it cannot read the record, so the answer is checked before its
    // fields are used.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->x, -1);
    EXPECT_EQ(m->y, 20);
    EXPECT_EQ(m->width, 300);
    EXPECT_EQ(m->height, 3);
    EXPECT_EQ(m->flow, -1);
    EXPECT_EQ(m->param, 4);
    EXPECT_EQ(m->state, 5);
    EXPECT_STREQ(m->speaker, "Dealer");
    EXPECT_STREQ(m->text, "Place your bet.");

    const auto r = text.SpriteRect(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->left, -8);
    EXPECT_EQ(r->bottom, 9);
    EXPECT_EQ(r->u0, 0.25f);
    EXPECT_EQ(r->v1, 1.0f);
    ASSERT_TRUE(text.UV(2));
    EXPECT_EQ(text.UV(2)->u1, 0.3f);
    ASSERT_TRUE(text.Pos(3));
    EXPECT_EQ(text.Pos(3)->x, -12);
    EXPECT_EQ(text.Pos(3)->y, 340);
    ASSERT_TRUE(text.Scale(4));
    EXPECT_EQ(text.Scale(4)->x, 1.5f);
    // An empty answer equals no colour, so this comparison needs no separate check first.
    EXPECT_EQ(text.Colour(5), 0x80FF0010u);
}

TEST(MgameText, BadRecordsAnswerNothingWithOneLogLine)
{
    const std::string good = MgameTextWriter()
                                 .Message(0, 0, 0, 10, 2, 0, 0, 0, "", "Hello")
                                 .Colour(1, 0xFFFFFFFFu)
                                 .Bytes();
    std::string pastEnd = good;
    // Offsets take two bytes, low byte first, so record 1's offset sits in bytes 2 and 3. Byte 3
    // is already 0, which makes the new offset 0x00F0.
    pastEnd[2] = static_cast<char>(0xF0); // record 1 at 240, past the end
    const std::string colourOnly = MgameTextWriter().Colour(0, 1).Bytes();

    struct Case {
        const char* name;
        std::string file;
        int record;
        bool message;
        const char* logged;
    };
    // The cut message keeps 19 bytes: its 2-byte offset, 11 bytes of numbers, the empty speaker's
    // end byte and the 5 letters of "Hello", so just the last end byte is gone. In the speaker
    // case the 4 colour bytes and 7 of the added ones pass for the 11 number bytes, which leaves 4
    // bytes of speaker with no zero after them.
    const Case cases[] = {
        {"a number past the offset table", good, 2, false, "outside the offset table"},
        {"a negative number", good, -1, false, "outside the offset table"},
        {"an offset past the end", pastEnd, 1, false, "runs past the file"},
        {"a record cut short", good.substr(0, good.size() - 2), 1, false, "runs past the file"},
        {"a message without its end byte",
         MgameTextWriter()
             .Message(0, 0, 0, 10, 2, 0, 0, 0, "", "Hello")
             .Bytes()
             .substr(0, 2 + 11 + 1 + 5),
         0, true, "without its end byte"},
        {"a speaker running to the end", colourOnly + std::string(11, '\1'), 0, true,
         "without its end byte"},
        {"a file of one byte", std::string(1, '\4'), 0, false, "outside the offset table"},
    };
    for (const Case& c : cases) {
        const CMgameText text = View(c.file);
        // Starts as true so that the check below fails if the reader never ran.
        bool found = true;
        const std::string log = Capture([&] {
                                    found = c.message ? text.Message(c.record).has_value()
                                                      : text.Colour(c.record).has_value();
                                }).log;
        EXPECT_FALSE(found) << c.name;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find("record " + std::to_string(c.record)), std::string::npos) << c.name;
    }
}

TEST(MgameText, NoTableAnswersNothingQuietly)
{
    const CMgameText text(nullptr, 0);
    // Having no table is not an error, so the same kind of query that logs for a damaged file must
    // log nothing here.
    const std::string log = Capture([&] { EXPECT_FALSE(text.SpriteRect(0)); }).log;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(text.RecordCount(), 0);
}

} // namespace
