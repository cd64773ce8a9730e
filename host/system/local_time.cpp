/*
 * Reads the system clock once and splits that one instant into calendar fields and milliseconds,
 * so both parts describe the same moment.
 */
#include "host/system/local_time.h"

#include <chrono>
#include <ctime>

HostLocalTime HostGetLocalTime()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm parts{};
    localtime_r(&seconds, &parts);
    HostLocalTime time;
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become year 2024 and month 1.
    time.year = static_cast<uint16_t>(parts.tm_year + 1900);
    time.month = static_cast<uint16_t>(parts.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    time.day = static_cast<uint16_t>(parts.tm_mday);
    time.hour = static_cast<uint16_t>(parts.tm_hour);
    time.minute = static_cast<uint16_t>(parts.tm_min);
    time.second = static_cast<uint16_t>(parts.tm_sec);
    time.milliseconds = static_cast<uint16_t>(millis.count());
    return time;
}
