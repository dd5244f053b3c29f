#pragma once

#include "platform/sql/Query.h"

#include <memory>

namespace tarnwick {

// The query a connection handed out; EDatabaseError when it could make none.
std::unique_ptr<sql::TADOQuery> RequireQuery(std::unique_ptr<sql::TADOQuery> query);

} // namespace tarnwick
