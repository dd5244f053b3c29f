#pragma once

#include "platform/sql/ConnectCancel.h"

#include <functional>
#include <memory>

namespace tarnwick::sql {

// Connects running on threads of their own (asynchronous opens). The client keeps every one
// until it has ended, so that none is left running into the program's tear-down.

// Runs the connect on a thread of its own, with the cancel it is to honour. Raises
// std::system_error when no thread can be started; the connect is then not run.
void StartConnectThread(std::function<void(std::shared_ptr<const TConnectCancel>)> connect);

// Cancels every connect still running and waits until they have ended. A connect that cannot
// be woken (an ODBC driver's) is waited for a few seconds at most and then left running: it
// keeps alive what it uses of the client.
void EndConnectThreads();

} // namespace tarnwick::sql
