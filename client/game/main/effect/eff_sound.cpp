/*
 * Routes effect sounds through a replaceable player. Current looks at sm_pPlayer on each call, so
 * a replacement takes effect at once and must outlive its use there.
 */
#include "game/main/effect/eff_sound.h"

#include "game/main/cglobal.h"

namespace {

class SeMgrPlayer : public EffSoundPlayer {
public:
    void Play(int32_t id, int32_t restart, int32_t mode, int32_t volume, int32_t loop,
              int32_t window, int32_t wait) override
    {
        g_pGlobal->m_Se.SoundEffectPlay(id, restart, mode, volume, loop, window, wait);
    }
};

SeMgrPlayer s_seMgrPlayer;

} // namespace

EffSoundPlayer* EffSoundPlayer::sm_pPlayer = nullptr;

EffSoundPlayer& EffSoundPlayer::Current()
{
    return sm_pPlayer != nullptr ? *sm_pPlayer : s_seMgrPlayer;
}
