/*
 * Records what the analytics service accepts while a test drives the bundle. SetUp clears process
 * state first, then points the resources at the "good" settings, then adds an observer that
 * appends to the event list; Sent turns that list into short text for comparison. TearDown removes
 * the observer before the base class clears the state again.
 */
#pragma once
// A fresh engine on an in-memory store, the bundle's settings from one of the
// folders under data/, and every event the analytics service accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "src/analytics/SDKBundle.h"
#include "tests/src/common/FreshProcess.h"

namespace analytics_test {

struct AnalyticsBundle : inktest::FreshProcess {
    void UseSettings(const std::string& folder) {
        // The root changes before the reset, so settings the bundle loads afterwards come from the
        // new folder. A test may call this again in mid-run to switch folders.
        ink::Resources::SetRoot(std::string(INK_TEST_DATA) + "/" + folder);
        ZeltGames::Bundles::Internal::SDKBundle::ResetForTests();
    }
    void SetUp() override {
        FreshProcess::SetUp();
        UseSettings("good");
        ink::Analytics::SetLogFolder({});
        observer = ink::Analytics::AddObserver([this](const ink::AnalyticsEvent& e) { events.push_back(e); });
    }
    void TearDown() override {
        // The observer holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        ink::Analytics::RemoveObserver(observer);
        FreshProcess::TearDown();
    }

    // "Start 1", "Complete 3 #12", "design tap=2.5", "design open".
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.kind == ink::AnalyticsEvent::Kind::Progression) {
                std::string s = e.status + " " + e.progress;
                if (e.hasScore) s += " #" + std::to_string(e.score);
                out.push_back(s);
            } else {
                std::string s = "design " + e.name;
                if (e.hasValue) {
                    char buf[32];
                    // The %g format drops trailing zeros, so 2.5 prints as "2.5" and 2.0 as "2".
                    std::snprintf(buf, sizeof buf, "=%g", e.value);
                    s += buf;
                }
                out.push_back(s);
            }
        }
        return out;
    }

    ink::Engine engine;
    std::vector<ink::AnalyticsEvent> events;
    int observer = 0;
};

}  // namespace analytics_test
