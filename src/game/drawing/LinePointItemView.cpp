/*
 * Links a pooled marker object's trigger to the drawn line: an enemy's touch becomes a ReDrawLine
 * message carrying the marker's index.
 */
#include "src/game/drawing/LinePointItemView.h"

#include "engine/physics/Collider.h"
#include "src/framework/Send.h"
#include "src/game/drawing/MsPaint.h"
#include "src/support/SceneObjectPool.h"
#include "src/support/TriggerProxy.h"
#include "src/support/Util.h"

LinePointItemView::LinePointItemView(ink::GameObject* go, int index) : ItemGO(go), index(index) {
    if (TriggerProxy* proxy = Util::AddMissingComponent<TriggerProxy>(go))
        proxy->triggerEnter.Add<&LinePointItemView::OnTriggerEnter>(this);
}

TriggerProxy* LinePointItemView::Proxy() const {
    ink::GameObject* go = ItemGO.get();
    return go ? go->GetComponent<TriggerProxy>() : nullptr;
}

void LinePointItemView::OnTriggerEnter(ink::Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    // A touch during the stroke does not use the marker up, so a later entry can still cut the
    // line.
    if (MsPaint::Instance().isPressed || isUsed) return;
    isUsed = true;
    Send::SendMsg(SendType::ReDrawLine, {MsgArg{static_cast<int32_t>(index)}});
}

void LinePointItemView::Clear() {
    // The forwarder stays on the pooled object and calls this view, so the handler must go before
    // the view does.
    if (TriggerProxy* proxy = Proxy()) proxy->triggerEnter.Remove<&LinePointItemView::OnTriggerEnter>(this);
    if (ink::GameObject* go = ItemGO.get()) SceneObjectPool::Instance()->CollectObject(go);
}
