/*
 * Keeps the end signal in a sig_atomic_t, which a signal handler may write.
 */
#include "platform/System.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t endSignal = 0;

}  // namespace

int endRequest() { return endSignal; }

void raiseEndRequest(int sig) { endSignal = sig; }

void clearEndRequest() { endSignal = 0; }

}  // namespace platform
