#pragma once
// Scene loading. A scene is the layout "Scenes/<name>" (a JSON list of root
// objects). Loading replaces every root object not marked to survive scene loads.
// A background load instantiates the new scene's objects over several frames
// (kept inactive), reports progress from 0 to 1, then swaps scenes at once.
#include <memory>
#include <string>

#include "engine/runtime/Engine.h"

namespace ink {

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

    // Set by the loader.
    void SetProgress(float p, bool done) {
        progress_ = p;
        done_ = done;
    }

private:
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    // False (with an error logged) when the scene does not exist. Outside a
    // frame the scene is replaced at once; asked for during a frame, at that
    // frame's destroy point (the caller and its frame pass run to the end first).
    static bool LoadScene(const std::string& name);
    // nullptr (with an error logged) when the scene does not exist.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const std::string& activeSceneName();
};

}  // namespace ink
