/*
 * Hands out one stored random identifier, creating it when the store has none or an empty one.
 */
#include "src/analytics/AnalyticsUserIdHelper.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/store/Store.h"

namespace ZeltGames::Bundles::Internal {

std::string AnalyticsUserIdHelper::GetUserId() {
    std::string id = ink::Store::GetString(USER_IDENTIFIER, "");
    if (id.empty()) {
        id = NewGuid();
        ink::Store::SetString(USER_IDENTIFIER, id);
    }
    return id;
}

std::string AnalyticsUserIdHelper::NewGuid() {
    std::random_device rd;
    uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t r = rd();
        // Splits each 32-bit draw lowest byte first: 0x11223344 gives 44, 33, 22, 11.
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    // Only the high bits are replaced: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF below.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating null.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

}  // namespace ZeltGames::Bundles::Internal
