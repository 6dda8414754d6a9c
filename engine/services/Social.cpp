#include "engine/services/Social.h"

namespace ink {
namespace {
bool g_initialized = false;
}

void Social::Initialize(std::string_view appId) {
    (void)appId;  // nothing to connect to; kept for the SDK's call shape
    g_initialized = true;
}

bool Social::IsInitialized() { return g_initialized; }
void Social::Shutdown() { g_initialized = false; }

}  // namespace ink
