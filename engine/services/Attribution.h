#pragma once
// Stand-in for the attribution SDK: started once with the application token
// from the game's settings. The token is never logged or kept.
#include <string_view>

namespace ink {

class Attribution {
public:
    // False, with a warning, when the token is empty (the SDK would refuse to
    // start). A second start of a started SDK changes nothing and returns true.
    static bool Start(std::string_view appToken);
    static bool IsStarted();
    static void Shutdown();
};

}  // namespace ink
