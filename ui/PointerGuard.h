#pragma once
// The drawing discipline of every control: a shown pointer is hidden before the first
// drawing request and shown again after the last.
#include "runtime/KernelClient.h"

namespace morvel {

class PointerGuard {
public:
    PointerGuard() : hidden_(isPointerVisible() != 0) {
        if (hidden_) hidePointer();
    }
    ~PointerGuard() {
        if (hidden_) showPointer();
    }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    bool hidden_;
};

} // namespace morvel
