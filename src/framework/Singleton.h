#pragma once
// The plain singleton form of every manager and service: one T per process,
// made with T's default constructor on first access and never destroyed during
// a run (so no manager outlives another's destruction at exit). Single game
// thread: no lock. ISingleton::DestroyAll ends them all between runs.
//
//   class LevelMgr : public Singleton<LevelMgr> { ... };
//   LevelMgr::Instance().Init();

#include <vector>

class ISingleton {
public:
    // Destroys every Singleton instance, the newest first, so the next Instance()
    // makes a fresh one. Only for starting a new run inside one process (the
    // test harness booting the game again); never while game code runs.
    static void DestroyAll() {
        auto& made = Made();
        // A destructor may make another singleton: it is destroyed in turn.
        while (!made.empty()) {
            void (*destroy)() = made.back();
            made.pop_back();
            destroy();
        }
    }

protected:
    static std::vector<void (*)()>& Made() {
        static auto* made = new std::vector<void (*)()>();  // never freed: used at exit
        return *made;
    }
};

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!_instance) {
            _instance = new T();
            Made().push_back(&Destroy);
        }
        return *_instance;
    }
    // Whether the instance exists yet (reads never create it).
    static bool HasInstance() { return _instance != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static void Destroy() {
        T* doomed = _instance;
        _instance = nullptr;
        delete doomed;
    }
    static inline T* _instance = nullptr;
};
