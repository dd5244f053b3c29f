#pragma once

#include "db/VexholmADOConnection.h"

#include <string>

// The capital-gains document of a KQ07 row (its Memo1 column), read and written as raw bytes
// on a dataset's connection.
namespace tarnwick {

// Empty when there is no such row.
std::string ReadMemo1(TVexholmADOConnection& taxCon, int autoNumber);
// Also clears ReadyForProcessing, so the suite works the document out again.
void WriteMemo1(TVexholmADOConnection& taxCon, int autoNumber, const std::string& text);

} // namespace tarnwick
