/*
 * Joins two fixed-size arrays byte for byte, so the length never varies.
 */
#include "support/config_bin_writer.h"

std::string WriteConfigBin(const ConfigBinCodes& codes)
{
    std::string out(codes.pad.begin(), codes.pad.end());
    out.append(codes.keys.begin(), codes.keys.end());
    return out;
}
