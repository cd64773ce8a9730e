/*
 * Links a movie to the texture it is drawn from: one function makes the texture, the other has the
 * movie write its last frame straight into the texture's picture memory.
 */
#include "platform/cmovie_texture.h"

#include "platform/cdxtexture.h"
#include "platform/cmovie.h"
#include "platform/ctexmgr_link.h"

int32_t CreateMovieTexture(CTexMgrLink& texMgr)
{
    // Type 3: a 16-bit picture, black until the first frame.
    return texMgr.CreateTexture(kMovieTextureName, CMovie::kTextureSize, CMovie::kTextureSize,
                                nullptr, nullptr, 3);
}

int CopyMovieFrame(const CMovie& movie, CDxTexture& texture)
{
    // The movie writes R5G6B5 or X8R8G8B8 texels, nothing else.
    const int32_t bits = texture.m_format == CDxTexture::kFormat565    ? 16
                         : texture.m_format == CDxTexture::kFormatX888 ? 32
                                                                       : 0;
    if (bits == 0) {
        return 0;
    }
    int copied = 0;
    // The callback fills in copied while WritePicture runs. It stays 0 if the callback is not
    // called, and a failed write overrides a successful copy.
    int written = texture.WritePicture([&](uint8_t* pixels, int32_t pitch) {
        copied = movie.CopyFrame({pixels, texture.m_width, texture.m_height, pitch, bits});
    });
    return written != 0 ? copied : 0;
}
