/*
 * Reads and writes the Memo1 document of one KQ07 row by its AutoNumber.
 */
#include "repair/Memo1.h"

#include "db/ConnectionQuery.h"
#include "platform/core/Format.h"

namespace tarnwick {

std::string ReadMemo1(TVexholmADOConnection& taxCon, int autoNumber)
{
    const auto query = RequireQuery(taxCon.NewReadOnlyQuery());
    query->SetSQLText(Format("Select Memo1 From KQ07 where AutoNumber = %d", {autoNumber}));
    query->Open();
    if (query->Eof()) return {};
    // The column is fetched as bytes and copied byte for byte into the string.
    const sql::TBytes bytes = query->Fields(0).AsBytes();
    return std::string(bytes.begin(), bytes.end());
}

void WriteMemo1(TVexholmADOConnection& taxCon, int autoNumber, const std::string& text)
{
    const auto query = RequireQuery(taxCon.NewQuery());
    // The text and key go in as parameters, so the document needs no quoting inside the SQL.
    query->SetSQLText("Update Kq07 Set Memo1 = :Xml, ReadyForProcessing = 0 Where AutoNumber = :Value");
    query->ParamByName("Xml").SetAsString(text);
    query->ParamByName("Value").SetAsInteger(autoNumber);
    query->ExecSQL();
}

} // namespace tarnwick
