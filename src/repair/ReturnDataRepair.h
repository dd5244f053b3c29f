#pragma once

#include "db/TaxModule.h"
#include "platform/sql/Driver.h"
#include "platform/ui/UtilityWindow.h"

#include <string>

// Repairs of XML kept in image columns, made as plain text substitutions.
namespace tarnwick {

// The whole content of a stream of bytes, as a text of the same bytes.
std::string StreamToText(const sql::TBytes& stream);

// The layout attributes of a return written the way the suite reads them now.
std::string RepairReturnLayout(const std::string& returnData);

// Asks for a dataset, client code and year (2018 unless told otherwise) and repairs the
// layout of that client's returns for that year. A dataset or client that cannot be found
// is told in the message area and raised; so are several returns of the client for that
// year, which one update would overwrite with the same text, before anything is written.
void FixReturnData(ui::IUtilityWindow& window, TTaxModule& module);

} // namespace tarnwick
