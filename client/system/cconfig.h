#pragma once

#include <cstdint>
#include <string>

// The player's video, sound and control settings from "config.ini" beside
// the program. A member of the zero-filled global object: no constructor,
// Load fills every field.
class CConfig {
public:
    // The values start-up gives the record before it loads the file: both
    // current volume levels 6 and the setting word 23.
    void Reset();
    // Reads "config.ini"; missing keys and a missing file give the defaults.
    void Load();
    // Writes every setting back and replaces the file in one step. Answers
    // whether it worked.
    bool Save() const;

    void LoadFrom(const std::string& path);
    bool SaveTo(const std::string& path) const;

    int32_t m_adapter;
    int32_t m_device;
    int32_t m_mode;
    uint32_t m_windowWidth;
    uint32_t m_windowHeight;
    uint8_t m_keepAspect;
    int32_t m_vendorId;
    int32_t m_deviceId;
    uint8_t m_textureFilter;
    uint8_t m_fpsMode;
    int32_t m_mipLevels; // -1 (a full chain) with "UseMipmap", else 1
    uint8_t m_fullAntiAlias;
    uint8_t m_windowMode;
    uint8_t m_waitVSync;
    uint8_t m_lowTexture;
    uint8_t m_useMipmap;
    uint8_t m_lowEffect;
    uint8_t m_shadowQuality;
    uint8_t m_bgmVolume; // levels 0-9
    uint8_t m_seVolume;
    uint8_t m_bgmOff;
    uint8_t m_seOff;
    uint8_t m_noDirectSound;
    uint8_t m_camera45Deg;
    uint8_t m_mouseUseDI;
    uint8_t m_keyboardUseDI;
    uint8_t m_useGamePad;
    uint8_t m_chrTrans;
    int32_t m_lastAccessFile;
    uint8_t m_keyboard[15]; // virtual-key codes of the keyboard slots
    uint8_t m_padDeviceNo;
    uint8_t m_gamePad[10]; // button numbers of the pad slots
    uint8_t m_useWheel;
    uint8_t m_wheelReverse;
    uint8_t m_mouse[2]; // functions of the two mouse buttons
    uint8_t m_curBgmVolume;
    uint8_t m_curSeVolume;
    // 23 from Reset; of the file's settings it holds "DefaultRun" (the
    // Movement choice of the settings list), the system record holds it all.
    uint16_t m_settingWord;

    // Bits of the setting word the field minimap reads: the status strip
    // and the radar with the compass.
    static constexpr uint16_t kSettingStatus = 0x01;
    static constexpr uint16_t kSettingMiniMap = 0x02;
    // The field runs without the walk/run button held ("DefaultRun").
    static constexpr uint16_t kSettingRun = 0x04;
};

// Where the settings file is read and written: the program's folder unless
// SetConfigFolder named another (an empty folder goes back to the program's).
void SetConfigFolder(const std::string& folder);
// `name` in that folder.
std::string GetConfigPath(const char* name);
