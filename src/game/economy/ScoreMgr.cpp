#include "src/game/economy/ScoreMgr.h"

#include "src/data/LocalSave.h"
#include "src/data/RefEnums.h"
#include "src/framework/Send.h"

void ScoreMgr::Init() { m_bestScore = LocalSave::GetInt(TaskType::BestScore, 0); }

void ScoreMgr::SetScore(int score) {
    const int change = score - m_score;
    m_score = score;
    if (score > m_bestScore) SetBestScore(score);
    Send::SendMsg(SendType::ScoreChange, {MsgArg{change}, MsgArg{score}});
}

void ScoreMgr::SetBestScore(int best) {
    m_bestScore = best;
    LocalSave::SetInt(TaskType::BestScore, best);
    Send::SendMsg(SendType::TaskValueChange, {MsgArg{MakeEnumArg(TaskType::BestScore)}});
}
