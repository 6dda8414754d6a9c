#pragma once
// The start-up component: the one scripted object of the first scene.
//   creation     banner lines, routine runner and sound player on its object,
//                screen kept awake, 60 frames a second, survives scene loads;
//   first frame  InitClient: Loading state, the shop table, every manager's Init
//                in a fixed order, then the Main state;
//   every frame  the frame driver: in the Battle state only, drives the battle
//                objects directly (no messages, no copies of their lists).
#include "src/framework/SingletonMonoBehavior.h"

class Launch : public SingletonMonoBehavior<Launch> {
public:
    static constexpr const char* kClassName = "Launch";

    // Replaces the singleton creation step: Launch performs no duplicate check.
    void Awake() override;
    void Start() override { InitClient(); }
    void Update() override;

private:
    void InitClient();
    void InitLogic();
};

// Registers the framework's component types for templates ("Launch", "CoDelegator").
void RegisterFrameworkComponents();
