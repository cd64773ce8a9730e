// Builds the sample data root the play command starts the game on: a logo
// movie, the title's picture and menu sheet, the window sheets, the font
// files and a title model, lettered from the host's CJK face, and the field
// a new game enters. It writes into an empty or missing
// folder only, so a data root the user put there is never touched, and it
// builds the root beside the folder first, so a failed run leaves nothing.
#include <filesystem>
#include <iostream>

#include "support/play_data_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: varnel_play_data DATA_DIR\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path target(argv[1]);
    std::error_code error;
    if (fs::exists(target, error) && !fs::is_empty(target, error)) {
        std::cerr << "varnel_play_data: " << target.string()
                  << " is not empty; leaving it as it is\n";
        return 1;
    }
    fs::path partial = target;
    partial += ".partial";
    fs::remove_all(partial, error);
    if (!WritePlayData(partial.string())) {
        fs::remove_all(partial, error);
        return 1;
    }
    fs::rename(partial, target, error);
    if (error) {
        std::cerr << "varnel_play_data: cannot move the data into " << target.string() << ": "
                  << error.message() << "\n";
        fs::remove_all(partial, error);
        return 1;
    }
    std::cout << "varnel_play_data: wrote the sample data root " << target.string() << "\n";
    return 0;
}
