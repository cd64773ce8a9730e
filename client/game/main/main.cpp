/*
 * Program entry point: passes its arguments to GameMain and returns its result.
 */
#include "game/main/game_main.h"

int main(int argc, char** argv)
{
    return GameMain(argc, argv);
}
