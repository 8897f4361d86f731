// Colours kept in settings and the user database, and the colour bands of
// the speed, senko and agari figures.
#pragma once

#include <wx/colour.h>

// A stored colour: red in the low byte, then green, then blue; higher bytes
// do not count.
wxColour colourFromSetting(long long value);

// The colour of a figure, from the user's band settings.
wxColour getSpeedIdxColour(int value);
wxColour getSenkoIdxColour(int value);
wxColour getAgariIdxColour(int value);
