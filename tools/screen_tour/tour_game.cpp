/*
 * Starts the game in a throwaway working folder and takes it down again. Start runs its steps in
 * order and stops at the first failure, leaving the reason in m_failure. How far it got is kept in
 * m_g, m_coreStarted and m_entered, which the destructor reads to undo the matching steps.
 */
#include "tour_game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "game/main/cglobal.h"
#include "support/play_data_writer.h"
#include "system/cconfig.h"
#include "system/cpu.h"
#include "system/file_system.h"

namespace fs = std::filesystem;

TourGame::TourGame(std::string folder) : m_folder(std::move(folder)) {}

bool TourGame::Start()
{
    std::error_code error;
    // Also false, with no error set, when the folder already exists.
    if (!fs::create_directories(m_folder, error)) {
        m_failure = "cannot make the working folder " + m_folder;
        return false;
    }
    // Made absolute before the directory change below, after which a relative path would resolve
    // inside the folder itself.
    m_folder = fs::absolute(m_folder).string();
    if (!WritePlayData(m_folder + "/data")) {
        m_failure = "the sample data root was not written";
        return false;
    }
    {
        // The inner block closes the stream, so the settings are flushed before SetConfigFolder.
        std::ofstream config(m_folder + "/config.ini");
        config << "[Video]\nWindowMode=1\nWindowWidth=960\nWindowHeight=544\n";
    }
    m_previousDir = fs::current_path().string();
    fs::current_path(m_folder, error);
    if (error) {
        m_failure = "cannot enter " + m_folder;
        return false;
    }
    m_entered = true;
    setenv("VARNEL_USER_DIR", (m_folder + "/user").c_str(), 1);
    SetConfigFolder(m_folder);

    if (CPU::Init() != 1) {
        m_failure = "the core did not start";
        return false;
    }
    m_coreStarted = true;
    FileSystemInit();
    m_g = NewGlobal();
    if (m_g == nullptr) {
        m_failure = "the global object was not allocated";
        return false;
    }
    m_g->m_Window.SetClock(&m_clock);
    if (m_g->Init() == 0) {
        m_failure = "the window and its device did not start";
        return false;
    }
    m_g->m_Window.SetClock(&m_clock);
    m_g->m_Input.SetSource(&m_input);
    m_g->SetRunFolders();
    m_g->StartUp();
    return true;
}

TourGame::~TourGame()
{
    if (m_g != nullptr) {
        m_input.ReleaseAll();
        m_g->Shutdown();
        DeleteGlobal();
    }
    if (m_coreStarted) {
        FileBuffersRelease();
        CPU::End();
    }
    std::error_code error;
    // Go back before the removal, which takes the current directory away; the error_code overloads
    // report failures without throwing from a destructor.
    if (m_entered) {
        fs::current_path(m_previousDir, error);
    }
    fs::remove_all(m_folder, error);
}
