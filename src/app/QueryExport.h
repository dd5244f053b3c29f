#pragma once

#include "db/TaxModule.h"
#include "platform/core/Strings.h"
#include "platform/sql/Query.h"
#include "platform/ui/Toolkit.h"

#include <string>

namespace tarnwick {

// The save dialog of the export: "DataExtract", CSV files, ".csv" added to a bare name.
const ui::TSaveDialogOptions& ExportSaveDialogOptions();

// The export file's text for the rows of an open query: the column names (only when there
// is a row), then a line per row; every field trimmed and in double quotes, with a double
// quote inside written twice, and a null as an empty field; every line ends in CR LF.
std::string QueryResultText(sql::TADOQuery& query);

// Runs the script as a query against TaxMaster with the application's login: the export
// file's text for its rows. The connection is gone when it returns.
std::string ExportQueryText(const TStringList& scriptLines, const TTaxModule& module);

// The script's rows, all read first, saved to the CSV file the user chooses. Cancel saves
// nothing; every failure, saving included, is raised.
void ExportQueryToFile(const TStringList& scriptLines, const TTaxModule& module);

} // namespace tarnwick
