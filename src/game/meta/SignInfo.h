#pragma once
// One day of the sign-in calendar: a row of the sign-in table and its state.
// Days up to the signed count are Signed; the next one is CanSign once a
// calendar day has passed since the last sign-in; every other is SignLock.
#include <memory>

#include "src/data/RefSign.h"
#include "src/game/meta/MetaEnums.h"

class SignInfo {
public:
    // Refreshed on creation.
    explicit SignInfo(std::shared_ptr<RefSign> row);

    std::shared_ptr<RefSign> refSign;
    SignState signState = SignState::SignLock;

    int Day() const { return refSign->Day; }
    void Refresh();
};
