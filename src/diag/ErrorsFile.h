#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr std::string_view ErrorsFileName = "Errors.txt";
// A larger exceptions file is moved aside before the next record.
inline constexpr long long ErrorsFileLimit = 60000;

// The exceptions file in the suite's log folder. A file there larger than the limit is first
// moved aside to the first free name of Errors1.txt, Errors2.txt, ..., so that a new one starts.
std::string ErrorsFilePath();

// Adds the error to the exceptions file, an INI file with the count of records so far in
// [Main] ErrorRecordCount and one section a day, [ErrorLog dd/mm/yyyy], holding Error[n] =
// "time, 0, message, 0, Unidentified Table, Unidentified Dataset, 0, Unidentified User,
// application title, file version", numbered on across the days. Line breaks in the message
// are written as single blanks, so a record stays on its line. A failure is shown to the
// user and goes no further.
void AppendToErrorsFile(const std::exception_ptr& error);

} // namespace tarnwick
