#pragma once
// `inklegion [--data-dir DIR] store list | get KEY | set KEY VALUE [--int|--float|--text]
// | delete KEY | reset`: shows and edits the store a player's game uses.
//   list     one line a key: KEY, its type (int, float, text), its value, tab-separated
//   get      the type and the value of one key; a missing key says so and exits 1
//   set      writes a value typed by the flag; without one, the type the key holds
//            now, else int when the value reads as one, then float, then text
//   delete   removes a key (a missing key exits 1); reset removes every key
// Writes are refused (exit 1) while another copy of the game holds the data
// folder or the store cannot be written. Bad arguments exit 2.
#include <filesystem>
#include <string>
#include <vector>

namespace inkapp {

int RunStoreTool(const std::vector<std::string>& args, const std::filesystem::path& dataDir);

}  // namespace inkapp
