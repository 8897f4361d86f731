# Writes a C++ source holding every <id>_<name>.png of IMAGE_DIR as a byte
# array, with a table by id. Run with -DIMAGE_DIR=... -DOUT=...
cmake_minimum_required(VERSION 3.16)
file(GLOB images ${IMAGE_DIR}/*.png)
list(SORT images)
set(arrays "")
set(entries "")
set(ids "")
foreach(image IN LISTS images)
  get_filename_component(name ${image} NAME)
  if(NOT name MATCHES "^([1-9][0-9]*)_[A-Za-z0-9_]+\\.png$")
    message(FATAL_ERROR "${name}: image names are <resource id>_<name>.png")
  endif()
  set(id ${CMAKE_MATCH_1})
  if(id IN_LIST ids)
    message(FATAL_ERROR "${name}: a second image with id ${id}")
  endif()
  list(APPEND ids ${id})
  file(READ ${image} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char image${id}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {${id}, image${id}, ${size}},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from the PNG files of app/images; do not edit.
#include \"resource_images.h\"

namespace {
${arrays}
const ResourceImage table[] = {
${entries}};
}  // namespace

const ResourceImage* resourceImages(size_t& count)
{
    count = sizeof table / sizeof table[0];
    return table;
}
")
configure_file(${OUT}.tmp ${OUT} COPYONLY)
file(REMOVE ${OUT}.tmp)
