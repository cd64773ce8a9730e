#pragma once

#include <cstdint>

class CDxTexture;
class CMovie;
class CTexMgrLink;

// The texture movies play into: 512 x 512 R5G6B5 texels, named "movie_tex".
constexpr char kMovieTextureName[] = "movie_tex";

// Creates (or finds) the movie texture in the texture manager; its slot, or
// -1 when it cannot be made.
[[nodiscard]] int32_t CreateMovieTexture(CTexMgrLink& texMgr);
// Writes the movie's last decoded frame into the texture, clipped to it,
// and drops the texture's video-memory copy so the next draw shows it.
// 1 when a frame was written.
int CopyMovieFrame(const CMovie& movie, CDxTexture& texture);
