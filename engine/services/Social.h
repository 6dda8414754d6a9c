#pragma once
// Stand-in for the social SDK: initialised once at start-up, with its default
// arguments (the application id is optional; the real SDK reads its own when
// none is given). Nothing is sent anywhere.
#include <string_view>

namespace ink {

class Social {
public:
    // A second call changes nothing.
    static void Initialize(std::string_view appId = {});
    static bool IsInitialized();
    static void Shutdown();
};

}  // namespace ink
