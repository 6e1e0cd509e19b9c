// How an asynchronous service step ended: done, or failed with a reason for the log.
#pragma once

#include <string>

namespace Engine {

struct ServiceTaskResult {
    bool success = true;
    std::string error;  // empty on success

    static ServiceTaskResult Done() { return {}; }
    static ServiceTaskResult Failed(std::string reason) { return {false, std::move(reason)}; }
};

}  // namespace Engine
