#include "support/sample_minigames.h"

#include "support/mgame_text_writer.h"
#include "support/sample_canvas.h"
#include "support/sample_card_games.h"

namespace sample_minigames {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kFrameRgb = 0xF0E0A0;
constexpr int32_t kFrame = 6;
constexpr int32_t kWordHeight = 18;

std::string PracticePicture()
{
    SampleCanvas picture(kPictureSide, kPictureSide);
    picture.Fill(0, 0, kPictureSide, kPictureSide, kOpaque | kFrameRgb);
    picture.Fill(kFrame, kFrame, kPictureSide - kFrame, kPictureSide - kFrame,
                 kOpaque | kPictureRgb);
    picture.Text("Practice", kWordHeight, 22, (kPictureSide - kWordHeight) / 2, 0xFFFFFF);
    return picture.Itp();
}

std::string TextTable()
{
    MgameTextWriter table;
    table.Message(kGreetingRecord, -1, 150, 24, 2, -1, 0, 0, "Dealer", "Welcome to the game table.")
        .SpriteRect(kDigitRecord, -6, -9, 6, 9, 0.0f, 0.0f, 16.0f / 256.0f, 1.0f);
    sample_card_games::AddPokerRecords(table);
    sample_card_games::AddBlackjackRecords(table);
    return table.Bytes();
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"minigame/m03_0000.itp", PracticePicture()},
        {"text/t_mgame._dt", TextTable()},
    };
    for (auto& picture : sample_card_games::Pictures()) {
        files.push_back(std::move(picture));
    }
    return files;
}

} // namespace sample_minigames
