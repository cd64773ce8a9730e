// Plays the sample game from New Game through the screens a player can open,
// with the keys a player presses, on an offscreen window, and writes one
// picture of each screen into OUTDIR as <screen>.png, with OUTDIR/sheet.png
// holding them all. With SCREENS it stops after that many pictures.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "contact_sheet.h"
#include "screen_tour.h"
#include "tour_game.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: varnel_screen_tour OUTDIR [SCREENS]\n";
        return 2;
    }
    const int most = argc == 3 ? std::atoi(argv[2]) : 0;
    if (most < 0) {
        std::cerr << "varnel_screen_tour: SCREENS must be a count of pictures\n";
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(argv[1], error);
    const std::string out = fs::absolute(argv[1]).string();
    // The game draws on an offscreen window and plays no sound.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::vector<std::string> names;
    std::string failure;
    {
        TourGame game((fs::temp_directory_path() / ("varnel_screen_tour." + std::to_string(getpid())))
                          .string());
        if (!game.Start()) {
            std::cerr << "varnel_screen_tour: " << game.m_failure << "\n";
            return 1;
        }
        ScreenTour tour(game.Global(), game.Input(), out, most);
        if (!tour.Run()) {
            failure = tour.m_failure;
        }
        names = tour.m_names;
        // The sheet's writer takes its memory from the game's core.
        if (!names.empty()) {
            const std::string sheet = WriteContactSheet(out, names);
            if (!sheet.empty()) {
                std::cerr << "varnel_screen_tour: " << sheet << "\n";
                return 1;
            }
        }
    }
    if (!failure.empty()) {
        std::cerr << "varnel_screen_tour: the tour stopped after " << names.size()
                  << " screens: " << failure << "\n";
        return 1;
    }
    std::cout << "varnel_screen_tour: " << names.size() << " screens and sheet.png in " << out
              << "\n";
    return 0;
}
