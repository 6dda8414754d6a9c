#pragma once
// The loading screen. It listens to the background load's progress while open;
// the layout shows no bar, so the value is only kept.
#include "src/framework/MsgArg.h"
#include "src/ui/BaseWindowWrapper.h"

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
public:
    static constexpr const char* kClassName = "LoadingWindow";

    void InitMsg() override;
    void ClearMsg() override;
    void OnLoadingProgress(MsgArgs args);

    // The last progress received (0 to below 1).
    float progress() const { return progress_; }

private:
    float progress_ = 0.0f;
};
