#pragma once
// The score of the run and the best score ever, kept in the store under the
// task counter key of TaskType::BestScore ("BestScore", default 0). Nothing in
// the game assigns a score yet; the setters post for whoever listens.
#include "src/framework/Singleton.h"

class ScoreMgr : public Singleton<ScoreMgr> {
public:
    static constexpr const char* kClassName = "ScoreMgr";

    // Start-up: reads the stored best score. Stores and posts nothing.
    void Init();
    void Clear() {}

    int Score() const { return m_score; }
    // A score above the best becomes the best first (SetBestScore); then posts
    // ScoreChange [s - old, s].
    void SetScore(int score);

    int BestScore() const { return m_bestScore; }
    // Stores the best score, then posts TaskValueChange [TaskType::BestScore].
    void SetBestScore(int best);

private:
    int m_score = 0;
    int m_bestScore = 0;
};
