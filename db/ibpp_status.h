// The engine's status vector turned into this layer's exception; shared by
// the files of the client layer only.
#pragma once

#include <ibase.h>

#include <string>

namespace IBPP {
[[noreturn]] void throwStatus(const ISC_STATUS* status, const std::string& context);
}  // namespace IBPP
