// Race and paddock videos through JV-Link: each call creates, uses and
// releases its own component. The outcome is told in a box (message
// service); nothing is returned. On Linux the stand-in answers the check from
// the JV data folder's video lists, and has no viewer: play then finds no
// video, which shows the "not available" box.
#pragma once

#include <string>

// raceCode: 12 characters.
void playRaceVideo(const std::string& raceCode);
void playPaddockVideo(const std::string& raceCode);
