/*
 * Turns a JSON text resource into a settings object, all or nothing: known keys are copied over
 * their defaults, and one field of the wrong type discards the whole object. Keys not read here,
 * Title among them, are ignored.
 */
#include "src/analytics/SDKBundleSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resource.h"
#include "engine/resources/Resources.h"

namespace ZeltGames::Bundles::Internal {

namespace {
// Absent fields keep their defaults; a present field must have the right type.
template <class T>
void ReadField(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    // An explicit null counts as absent, so {"socialAppId": null} keeps the default instead of
    // making the conversion below throw.
    if (it == j.end() || it->is_null()) return;
    out = it->get<T>();
}
}  // namespace

std::shared_ptr<SDKBundleSettings> SDKBundleSettings::Load(const std::string& path) {
    auto text = ink::Resources::Load<ink::TextAsset>(path);
    if (!text) return nullptr;
    std::string where = text->file().empty() ? path : text->file();
    // The false turns parser exceptions off: malformed text comes back as a discarded value, which
    // the next check rejects together with valid JSON that is no object, such as [1].
    nlohmann::json j = nlohmann::json::parse(text->text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        ink::Log::Error("SDKBundle settings " + where + ": not a JSON object");
        return nullptr;
    }
    auto s = std::make_shared<SDKBundleSettings>();
    try {
        ReadField(j, "enableAnalyticsService", s->enableAnalyticsService);
        ReadField(j, "analyticsServiceAndroidGameKey", s->analyticsServiceAndroidGameKey);
        ReadField(j, "analyticsServiceAndroidSecretKey", s->analyticsServiceAndroidSecretKey);
        ReadField(j, "analyticsServiceIosGameKey", s->analyticsServiceIosGameKey);
        ReadField(j, "analyticsServiceIosSecretKey", s->analyticsServiceIosSecretKey);
        ReadField(j, "socialAppId", s->socialAppId);
        ReadField(j, "enableAttribution", s->enableAttribution);
        ReadField(j, "attributionIOSToken", s->attributionIOSToken);
        ReadField(j, "attributionAndroidToken", s->attributionAndroidToken);
        ReadField(j, "EditorIdfa", s->EditorIdfa);
    } catch (const nlohmann::json::exception&) {
        // The library's message quotes the offending value, which may be a key.
        ink::Log::Error("SDKBundle settings " + where + ": a field has the wrong type");
        return nullptr;
    }
    return s;
}

}  // namespace ZeltGames::Bundles::Internal
