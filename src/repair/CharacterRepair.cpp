/*
 * Rewrites a byte sequence in the stored capital-gains documents, either over every dataset in the
 * master catalogue, selecting each in turn, or in the dataset already selected. Matching rows are
 * found on the server, then each document is read, replaced in memory, written back and logged
 * with its client code.
 */
#include "repair/CharacterRepair.h"

#include "db/ConnectionQuery.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "repair/Memo1.h"

#include <vector>

namespace tarnwick {

void ReplaceInCapitalGains(TTaxModule& module, TErrorLevelWriter& log, std::string_view find,
                           std::string_view replacement)
{
    // The catalogue stays open on the master connection while SelectDataset moves the tax
    // connection from one dataset to the next.
    sql::TADOQuery datasets(&module.MasterCon);
    datasets.SetSQLText("select DataNumber from KQ22 order by DataNumber");
    datasets.Open();
    for (; !datasets.Eof(); datasets.Next()) {
        module.SelectDataset(datasets.Fields(0).AsInteger(), true);
        ReplaceInDatasetCapitalGains(module, log, find, replacement);
    }
    datasets.Close();
}

void ReplaceInDatasetCapitalGains(TTaxModule& module, TErrorLevelWriter& log, std::string_view find,
                                  std::string_view replacement)
{
    // The server finds the documents; they are all known before the first one changes.
    std::vector<int> autoNumbers;
    {
        const auto query = RequireQuery(module.adoTaxCon.NewReadOnlyQuery());
        // Keeps capital-gains rows (DataType 169) from period 2011 on; the sequence is wrapped in
        // % wildcards so PATINDEX matches it anywhere in Memo1.
        query->SetSQLText(Format("Select AutoNumber From KQ07 Where DataType=169 and PeriodID >= 2011 and "
                                 "PATINDEX(%s,Memo1) > 0",
                                 {QuotedStr("%" + std::string(find) + "%")}));
        query->Open();
        for (; !query->Eof(); query->Next())
            autoNumbers.push_back(query->FieldByName("AutoNumber").AsInteger());
    }
    for (const int autoNumber : autoNumbers) {
        const std::string text = ReadMemo1(module.adoTaxCon, autoNumber);
        // Every row the server matched is written and logged, whether or not ReplaceText changed
        // its bytes.
        WriteMemo1(module.adoTaxCon, autoNumber, ReplaceText(text, find, replacement));
        // The client code is looked up only for the log line, after the write.
        const std::string clientCode = module.adoTaxCon.GetScalarString(Format(
            "Select ClientCode From KQ01 Inner Join KQ07 ON KQ01.ClientNumber = KQ07.ClientNumber WHERE "
            "KQ07.AutoNumber = %d",
            {autoNumber}));
        log.Log(0,
                Format("Client Code : %s was updated to remove illegal character from record KQ07: %d",
                       {clientCode, autoNumber}),
                2);
    }
}

} // namespace tarnwick
