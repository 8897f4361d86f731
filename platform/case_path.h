// Paths below a folder that users or other programs wrote, found as Windows
// finds them: each level without regard to ASCII case.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The existing path `folder` / `parts`..., each part matched by its own
// spelling first and then without regard to case; empty when a level has no
// such entry.
std::filesystem::path findPathIgnoringCase(const std::filesystem::path& folder, const std::vector<std::string>& parts);
