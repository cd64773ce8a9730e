/*
 * Plays a movie by pulling one frame at a time from a decoder and copying the latest picture into
 * texture memory. Open makes the decoder, Play lets Update advance it, and CopyFrame and GetFrame
 * work from the last decoded frame. Running and having a frame are separate states, so a stopped
 * movie can still supply its last picture.
 */
#include "platform/cmovie.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "system/debug_print.h"
#include "host/movie/movie_decoder.h"

namespace {

// The file name of `name` without its folders, in lower case, so that a
// movie name never reaches outside the movie folder.
std::string MovieBaseName(const char* name)
{
    std::string text = name != nullptr ? name : "";
    size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos) {
        text.erase(0, slash + 1);
    }
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The source bytes run blue, green, red, unused. Blue 255, green 128 and red 64 shrink to 31, 32
// and 8 and pack to 0x441F.
uint16_t PackR5G6B5(const uint8_t* bgrx)
{
    return static_cast<uint16_t>(((bgrx[2] >> 3) << 11) | ((bgrx[1] >> 2) << 5) | (bgrx[0] >> 3));
}

} // namespace

// Defined here, where HostMovieDecoder is a complete type; the header only declares it, which is
// not enough for the unique_ptr member.
CMovie::CMovie() = default;

CMovie::~CMovie()
{
    Close();
}

int CMovie::Open(const char* path)
{
    Close();
    m_decoder = HostMovieDecoder::Open(path != nullptr ? path : "", kTextureSize, kTextureSize);
    if (!m_decoder) {
        return -1;
    }
    m_width = m_decoder->Width();
    m_height = m_decoder->Height();
    return 0;
}

int CMovie::OpenByName(const char* dataRoot, const char* name)
{
    std::string root = dataRoot != nullptr ? dataRoot : "";
    if (!root.empty() && root.back() != '/') {
        root += '/';
    }
    std::string base = MovieBaseName(name);
    std::string path = root + "movie/" + base + ".dat";
    // An empty base is refused before Open, which would otherwise look for a file called just
    // ".dat".
    if (base.empty() || Open(path.c_str()) != 0) {
        DebugPrint("Error:Can't open [%s]\n", path.c_str());
        return -1;
    }
    return 0;
}

void CMovie::Close()
{
    m_decoder.reset();
    m_running = false;
    m_hasFrame = false;
    m_width = 0;
    m_height = 0;
}

void CMovie::Play()
{
    if (m_decoder != nullptr) {
        m_running = true;
    }
}

void CMovie::Stop()
{
    m_running = false;
}

bool CMovie::IsStopped() const
{
    return m_decoder == nullptr || !m_running;
}

void CMovie::Update()
{
    if (IsStopped()) {
        return;
    }
    // The decoder and m_hasFrame are left alone when the stream ends, so CopyFrame can go on
    // supplying the last picture.
    if (m_decoder->DecodeNext() != HostMovieDecoder::Step::Frame) {
        Stop();
        return;
    }
    m_hasFrame = true;
}

int CMovie::CopyFrame(const stMovieTarget& target) const
{
    if (m_decoder == nullptr || !m_hasFrame || target.pixels == nullptr) {
        return 0;
    }
    int32_t bytesPerPixel = target.bitsPerPixel / 8;
    // The pitch must hold a full row: a 512-texel target at 16 bits needs at least 1024 bytes.
    if ((bytesPerPixel != 2 && bytesPerPixel != 4) || target.width <= 0 || target.height <= 0 ||
        target.pitch < target.width * bytesPerPixel) {
        return 0;
    }
    int32_t width = std::min(m_width, target.width);
    int32_t height = std::min(m_height, target.height);
    const uint8_t* source = m_decoder->Pixels();
    auto* destination = static_cast<uint8_t*>(target.pixels);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = source + static_cast<size_t>(y) * m_decoder->Pitch();
        uint8_t* to = destination + static_cast<size_t>(y) * target.pitch;
        if (bytesPerPixel == 4) {
            std::memcpy(to, from, static_cast<size_t>(width) * 4);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            uint16_t texel = PackR5G6B5(from + x * 4);
            // Copying bytes avoids a 16-bit store to a destination that may not be aligned for it.
            std::memcpy(to + x * 2, &texel, sizeof(texel));
        }
    }
    return 1;
}

int32_t CMovie::GetFrame() const
{
    return m_decoder != nullptr && m_hasFrame ? m_decoder->FrameNumber() : 0;
}
