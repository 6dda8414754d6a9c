#include "src/game/economy/GradeMgr.h"

#include "engine/store/Store.h"
#include "src/framework/Send.h"

void GradeMgr::Init() {
    m_curGrade = ink::Store::GetInt(GRADE_KEY, 1);
    MaxExpCalculation();
    m_curExp = 0;
}

void GradeMgr::MaxExpCalculation() { m_maxExp = m_curGrade * GradeMaxExp + DefaultMaxExp; }

void GradeMgr::SetCurGrade(int grade) {
    const int old = m_curGrade;
    m_curGrade = grade;
    ink::Store::SetInt(GRADE_KEY, grade);
    MaxExpCalculation();
    Send::SendMsg(SendType::GradeChange, {MsgArg{grade - old}, MsgArg{grade}});
}

void GradeMgr::SetCurExp(int exp) {
    const int change = exp - m_curExp;
    m_curExp = exp;
    if (m_maxExp <= exp) {
        m_curExp = exp - m_maxExp;
        SetCurGrade(m_curGrade + 1);
    }
    Send::SendMsg(SendType::ExpChange, {MsgArg{change}, MsgArg{m_curExp}, MsgArg{m_maxExp}});
}

void GradeMgr::OnExpAdd(MsgArgs args) { SetCurExp(m_curExp + ArgInt(args, 0)); }
