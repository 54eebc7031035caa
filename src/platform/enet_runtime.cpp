/*
 * Ties ENet's global setup to an object's life: initialised before one exists, shut down when its
 * last share goes.
 */
#include "platform/enet_runtime.h"

#include <enet/enet.h>

std::shared_ptr<EnetRuntime> EnetRuntime::Open(std::string& error) {
    if (enet_initialize() != 0) {
        error = "the network library (ENet) could not start";
        return nullptr;
    }
    return std::shared_ptr<EnetRuntime>(new EnetRuntime());
}

EnetRuntime::~EnetRuntime() { enet_deinitialize(); }
