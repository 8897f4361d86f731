// PNG images compiled into the executable, looked up by their numeric id
// (the number in front of the file name in gui/images).
#pragma once

#include <cstddef>

struct ResourceImage {
    int id;
    const unsigned char* data;
    size_t size;
};

// The whole table.
const ResourceImage* resourceImages(size_t& count);
// The image of that id, or nullptr.
const ResourceImage* findResourceImage(int id);
