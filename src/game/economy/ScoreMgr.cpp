/*
 * Keeps a running score and a stored best that follows it upwards. SetScore is the usual way in
 * and calls SetBestScore only when the best is beaten.
 */
#include "src/game/economy/ScoreMgr.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "src/data/LocalSave.h"
#include "src/data/RefEnums.h"
#include "src/framework/Send.h"

void ScoreMgr::Init() {
    m_bestScore = LocalSave::GetInt(LocalSave::KeyOf(TaskType::BestScore), 0, 0, std::numeric_limits<int>::max());
}

void ScoreMgr::SetScore(int score) {
    // The change is held at the int range's ends rather than wrapping.
    const int change = static_cast<int>(std::clamp<int64_t>(int64_t{score} - m_score, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    m_score = score;
    // Strictly greater, so equalling the best writes nothing: with a best of 50, a score of 50 is
    // ignored and 51 is stored.
    if (score > m_bestScore) SetBestScore(score);
    Send::SendMsg(SendType::ScoreChange, {MsgArg{change}, MsgArg{score}});
}

void ScoreMgr::SetBestScore(int best) {
    m_bestScore = best;
    LocalSave::SetInt(TaskType::BestScore, best);
    Send::SendMsg(SendType::TaskValueChange, {MsgArg{MakeEnumArg(TaskType::BestScore)}});
}
