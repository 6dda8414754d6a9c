#pragma once
// The assets a run cannot go without: the first scene (which starts everything)
// and the main window's layout. Checked before a run starts, so that a missing or
// broken one ends the run with one line naming it instead of a blank screen.
#include <filesystem>
#include <string>

namespace inkapp {

// True when every required asset under `assets` exists, parses as JSON and is of
// its kind; otherwise false with a one-line reason naming the file.
bool CheckRequiredAssets(const std::filesystem::path& assets, const std::string& firstScene, std::string& error);

}  // namespace inkapp
