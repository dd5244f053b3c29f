#pragma once

#include "platform/sql/Query.h"

#include <memory>
#include <string>

namespace tarnwick {

// The query a connection handed out; EDatabaseError when it could make none.
std::unique_ptr<sql::TADOQuery> RequireQuery(std::unique_ptr<sql::TADOQuery> query);

class TVexholmADOConnection;

// A statement's rows read through a read-only query of the connection; the text is sent as it
// stands, a colon in it taken for no parameter.
std::unique_ptr<sql::TADOQuery> OpenReadOnlyQuery(TVexholmADOConnection& connection, const std::string& sql);

} // namespace tarnwick
