#pragma once
// The plain singleton form of every manager and service: one T per process,
// made with T's default constructor on first access and never destroyed (so no
// manager outlives another's destruction at exit). Single game thread: no lock.
//
//   class LevelMgr : public Singleton<LevelMgr> { ... };
//   LevelMgr::Instance().Init();

class ISingleton {};

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!_instance) _instance = new T();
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
    static inline T* _instance = nullptr;
};
