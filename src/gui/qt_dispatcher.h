#pragma once
#include "config/dispatcher.h"

namespace orvessa {

// Hands work to the main thread through Qt's event loop: each task is queued to the application
// object and runs on the main thread in the order posted.
class QtDispatcher : public MainThreadDispatcher {
public:
    void Post(std::function<void()> task) override;
};

}  // namespace orvessa
