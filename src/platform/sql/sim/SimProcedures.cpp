/*
 * Runs the simulated server's system procedures, RECONFIGURE, RESTORE HEADERONLY and BACKUP
 * DATABASE against the catalog and the server's folders. CallProcedure picks a procedure by
 * case-insensitive name, and IsServerProcedure recognises the same five names. Most actions first
 * check the login's Sysadmin flag and throw SQL Server's permission text. sp_configure reads and
 * sets catalog options. xp_cmdshell only emulates "dir" over the server's disk folder, mapped from
 * Windows paths by MapServerPath. The backup functions share one file layout, which BackupDatabase
 * writes or extends and RestoreHeaderOnly lists.
 */
#include "platform/sql/sim/SimProcedures.h"
#include "platform/sql/sim/SimPrimaryKeys.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/sql/sim/SimRecords.h"
#include "platform/sql/sim/SimRoot.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tarnwick::sql::sim {

namespace {

// The first line of every backup file; ReadBackupFile rejects a file whose first line differs.
constexpr const char* BackupMagic = "TARNWICK SIMULATED BACKUP";

TColumnInfo Column(const std::string& name, TDataType type) { return {name, type, {}, false, false, {}}; }

// The thrown text names the object that was denied.
void RequireSysadmin(const TProcedureContext& context, const std::string& object)
{
    if (!context.Login.Sysadmin) throw EOleException(PermissionDeniedText(object));
}

TRowSet FixedDrives(const TProcedureContext& context)
{
    RequireSysadmin(context, "xp_fixeddrives");
    TRowSet rows{{Column("drive", TDataType::Text), Column("MB free", TDataType::Integer)}, {}};
    // Letters are shown in upper case: a drive recorded as 'c' appears as "C".
    for (const auto& drive : ReadDrives(context.Server))
        rows.Rows.push_back({std::string(1, UpperChar(drive.Letter)), drive.FreeMB});
    return rows;
}

// A case-insensitive exact name wins at once. Otherwise the given text must be the prefix of
// exactly one visible option: if two options start with "max", the result is null. Advanced
// options are invisible unless advanced is set.
const TConfigOption* FindOption(const std::vector<TConfigOption>& options, const std::string& name,
                                bool advanced)
{
    const TConfigOption* found = nullptr;
    int matches = 0;
    for (const auto& option : options) {
        if (option.Advanced && !advanced) continue;
        if (SameText(option.Name, name)) return &option;
        if (StartsText(name, option.Name)) {
            found = &option;
            ++matches;
        }
    }
    return matches == 1 ? found : nullptr;
}

std::optional<TRowSet> Configure(const TProcedureContext& context, const std::vector<std::string>& arguments)
{
    const std::vector<TConfigOption> options = context.Catalog.Options();
    bool advanced = false;
    // Visibility follows the run value only, so a config_value of 1 alone does not reveal advanced
    // options.
    for (const auto& option : options)
        if (option.Name == "show advanced options") advanced = option.RunValue == 1;
    TRowSet rows{{Column("name", TDataType::Text), Column("minimum", TDataType::Integer),
                  Column("maximum", TDataType::Integer), Column("config_value", TDataType::Integer),
                  Column("run_value", TDataType::Integer)},
                 {}};
    auto add = [&rows](const TConfigOption& option) {
        rows.Rows.push_back(
            {option.Name, option.Minimum, option.Maximum, option.ConfigValue, option.RunValue});
    };
    // With no arguments, every visible option is listed.
    if (arguments.empty()) {
        for (const auto& option : options)
            if (advanced || !option.Advanced) add(option);
        return rows;
    }
    const TConfigOption* option = FindOption(options, arguments[0], advanced);
    if (!option)
        throw EOleException("The configuration option '" + arguments[0] +
                            "' does not exist, or it may be an advanced option.");
    // Reading one option needs no sysadmin rights; only changing one does.
    if (arguments.size() == 1) {
        add(*option);
        return rows;
    }
    if (!context.Login.Sysadmin) throw EOleException("User does not have permission to perform this action.");
    long long value = 0;
    // The trimmed text must parse as a 64-bit integer within the option's range: with range 0 to
    // 1, "2" or "yes" is rejected.
    if (!TryStrToInt64(Trim(arguments[1]), value) || value < option->Minimum || value > option->Maximum)
        throw EOleException(Format("Valid configuration option value range is %d through %d.",
                                   {option->Minimum, option->Maximum}));
    context.Catalog.SetConfigValue(option->Name, value);
    // A change produces no result set.
    return std::nullopt;
}

// The pieces of a "dir" command line: the folder or pattern and its switches.
struct TDirCommand {
    std::string Path;
    bool FoldersOnly = false;
    bool LowerCase = false;
};

// Splits on spaces. A quoted word is always the path, running to the end if unclosed. Words
// starting with "/" are switches: /A:D or /AD lists only folders, /L lowers names, and others are
// ignored. The last path word wins: '"C:\My Files" /AD' gives path C:\My Files with FoldersOnly
// set.
TDirCommand ParseDir(const std::string& arguments)
{
    TDirCommand command;
    std::size_t pos = 0;
    while (pos < arguments.size()) {
        while (pos < arguments.size() && arguments[pos] == ' ') ++pos;
        if (pos >= arguments.size()) break;
        std::string word;
        if (arguments[pos] == '"') {
            const std::size_t close = arguments.find('"', pos + 1);
            word =
                arguments.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
            pos = close == std::string::npos ? arguments.size() : close + 1;
            command.Path = word;
            continue;
        }
        const std::size_t end = arguments.find(' ', pos);
        word = arguments.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? arguments.size() : end;
        // The word is not empty here, since leading spaces were skipped and the end was checked.
        if (word[0] == '/') {
            if (SameText(word, "/A:D") || SameText(word, "/AD")) command.FoldersOnly = true;
            if (SameText(word, "/L")) command.LowerCase = true;
        } else {
            command.Path = word;
        }
    }
    return command;
}

TRowSet CommandShell(const TProcedureContext& context, const std::vector<std::string>& arguments)
{
    RequireSysadmin(context, "xp_cmdshell");
    // A server without the option (SQL Server 2000) lets every administrator use it.
    bool enabled = true;
    for (const auto& option : context.Catalog.Options())
        if (option.Name == "xp_cmdshell") enabled = option.RunValue == 1;
    if (!enabled)
        throw EOleException(
            "SQL Server blocked access to procedure 'sys.xp_cmdshell' of component 'xp_cmdshell' "
            "because this component is turned off as part of the security configuration for this "
            "server. A system administrator can enable the use of 'xp_cmdshell' by using "
            "sp_configure. For more information about enabling 'xp_cmdshell', search for "
            "'xp_cmdshell' in SQL Server Books Online.");
    TRowSet rows{{Column("output", TDataType::Text)}, {}};
    // Only the first argument is read; the program is the text before its first space, as "dir" in
    // "dir C:\Data /L".
    const std::string line = arguments.empty() ? std::string() : Trim(arguments[0]);
    const std::size_t space = line.find(' ');
    const std::string program = line.substr(0, space);
    // Any program other than dir gets the two-line "not recognized" text.
    if (!SameText(program, "dir")) {
        rows.Rows.push_back({"'" + program + "' is not recognized as an internal or external command,"});
        rows.Rows.push_back({std::string("operable program or batch file.")});
    } else {
        const TDirCommand command = ParseDir(space == std::string::npos ? "" : line.substr(space + 1));
        // A path that is neither a drive nor a share, including a bare "dir" with no path, maps to
        // empty and gives the path-not-found line.
        const std::filesystem::path folder = MapServerPath(DiskRoot(context.Server), command.Path);
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
            rows.Rows.push_back({std::string("The system cannot find the path specified.")});
        } else {
            std::vector<std::string> names;
            // The error_code overload leaves the loop empty when the folder cannot be read.
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                if (!command.FoldersOnly || entry.is_directory())
                    names.push_back(entry.path().filename().string());
            // Names are ordered without regard to case.
            std::sort(names.begin(), names.end(),
                      [](const auto& a, const auto& b) { return CompareText(a, b) < 0; });
            // An empty listing prints "File Not Found" instead of names.
            if (names.empty()) rows.Rows.push_back({std::string("File Not Found")});
            for (const auto& name : names) rows.Rows.push_back({command.LowerCase ? LowerCase(name) : name});
        }
    }
    // Every output, including the error cases, ends with one NULL row.
    rows.Rows.push_back({std::monostate{}});
    return rows;
}

long long FileSizeKB(const std::filesystem::path& file)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    // Rounds up to whole kilobytes: 1 byte gives 1 and 1025 gives 2; an unreadable size gives 0.
    return error ? 0 : static_cast<long long>((bytes + 1023) / 1024);
}

TRowSet HelpFile(const TProcedureContext& context)
{
    const auto database = context.Catalog.Find(context.Database);
    if (!database) throw EOleException(DatabaseMissingText(context.Database));
    // The data size is at least 1024 KB, so a 300 KB file shows "1024 KB".
    std::string dataSize =
        IntToStr(std::max<long long>(FileSizeKB(context.Catalog.FileOf(*database)), 1024)) + " KB";
    std::string logSize = "1024 KB";
    // Recorded sizes for this database replace both defaults; if several match, the last one wins.
    for (const auto& sizes : ReadFileSizes(context.Server))
        if (SameText(sizes.Database, database->Name)) {
            dataSize = sizes.DataSize;
            logSize = sizes.LogSize;
        }
    // The name is appended straight to DataFolder, so the folder text must end with its own
    // separator.
    const std::string folder = ReadSettings(context.Server).DataFolder;
    TRowSet rows{{Column("name", TDataType::Text), Column("fileid", TDataType::Integer),
                  Column("filename", TDataType::Text), Column("filegroup", TDataType::Text),
                  Column("size", TDataType::Text), Column("maxsize", TDataType::Text),
                  Column("growth", TDataType::Text), Column("usage", TDataType::Text)},
                 {}};
    rows.Rows.push_back({database->Name, 1LL, folder + database->Name + ".mdf", std::string("PRIMARY"),
                         dataSize, std::string("Unlimited"), std::string("1024 KB"),
                         std::string("data only")});
    // The log file has no filegroup, so that column is NULL.
    rows.Rows.push_back({database->Name + "_log", 2LL, folder + database->Name + "_log.ldf", std::monostate{},
                         logSize, std::string("2147483648 KB"), std::string("10%"), std::string("log only")});
    return rows;
}

// A backup file: the magic line, one record per backup set, an empty line, then the sets'
// database files one after the other.
struct TBackupSet {
    std::string Database;
    std::string Server;
    std::string User;
    std::string Start;
    std::string Finish;
    std::string Bytes;
};

// Reads set records up to the first empty line. Each record is padded to seven fields, so missing
// fields read as empty. Any record not tagged "set", or a file with no sets, makes the read fail,
// though sets read before the failure stay in the vector.
bool ReadBackupFile(const std::filesystem::path& file, std::vector<TBackupSet>& sets)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != BackupMagic) return false;
    while (std::getline(in, line) && !line.empty()) {
        TRecord record = ParseRecordLine(line);
        record.resize(7);
        if (record[0] != "set") return false;
        sets.push_back({record[1], record[2], record[3], record[4], record[5], record[6]});
    }
    return !sets.empty();
}

// Empty when the text is neither a drive path nor a share.
std::filesystem::path BackupPath(const TProcedureContext& context, const std::string& path)
{
    return MapServerPath(DiskRoot(context.Server), path);
}

} // namespace

// Must name the same procedures that CallProcedure handles.
bool IsServerProcedure(const std::string& name)
{
    return SameText(name, "xp_fixeddrives") || SameText(name, "sp_configure") ||
           SameText(name, "xp_cmdshell") || SameText(name, "sp_helpfile") || SameText(name, "sp_pkeys");
}

std::optional<TRowSet> CallProcedure(const TProcedureContext& context, const std::string& name,
                                     const std::vector<std::string>& arguments)
{
    if (SameText(name, "xp_fixeddrives")) return FixedDrives(context);
    if (SameText(name, "sp_configure")) return Configure(context, arguments);
    if (SameText(name, "xp_cmdshell")) return CommandShell(context, arguments);
    if (SameText(name, "sp_helpfile")) return HelpFile(context);
    if (SameText(name, "sp_pkeys")) return PrimaryKeys(context, arguments);
    // Any other name is reported as a missing procedure.
    throw EOleException(NoProcedureText(name));
}

void Reconfigure(const TProcedureContext& context)
{
    if (!context.Login.Sysadmin)
        throw EOleException("You do not have permission to run the RECONFIGURE statement.");
    context.Catalog.Reconfigure();
}

TRowSet RestoreHeaderOnly(const TProcedureContext& context, const std::string& path)
{
    if (!context.Login.Sysadmin)
        throw EOleException("CREATE DATABASE permission denied in database 'master'.");
    const std::filesystem::path file = BackupPath(context, path);
    std::error_code error;
    // A missing path or a folder both give operating system error 2.
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        throw EOleException("Cannot open backup device '" + path +
                            "'. Operating system error 2(The system cannot find the file specified.).");
    std::vector<TBackupSet> sets;
    if (!ReadBackupFile(file, sets))
        throw EOleException("The media family on device '" + path +
                            "' is incorrectly formed. SQL Server cannot process this media family.");
    TRowSet rows{{Column("BackupName", TDataType::Text), Column("BackupDescription", TDataType::Text),
                  Column("BackupType", TDataType::Integer), Column("ExpirationDate", TDataType::DateTime),
                  Column("Compressed", TDataType::Integer), Column("Position", TDataType::Integer),
                  Column("DeviceType", TDataType::Integer), Column("UserName", TDataType::Text),
                  Column("ServerName", TDataType::Text), Column("DatabaseName", TDataType::Text),
                  Column("DatabaseVersion", TDataType::Integer), Column("BackupSize", TDataType::Integer),
                  Column("BackupStartDate", TDataType::DateTime),
                  Column("BackupFinishDate", TDataType::DateTime)},
                 {}};
    // Position numbers the sets from 1 in the order they appear in the file.
    long long position = 0;
    for (const auto& set : sets) {
        TDateTime start = 0;
        TDateTime finish = 0;
        // A date that does not parse stays at 0.
        TryIsoDateTime(set.Start, start);
        TryIsoDateTime(set.Finish, finish);
        rows.Rows.push_back({set.Database + "-Full Database Backup", std::monostate{}, 1LL, std::monostate{},
                             0LL, ++position, 2LL, set.User, set.Server, set.Database, 661LL,
                             StrToIntDef(set.Bytes, 0), TSqlDateTime{start}, TSqlDateTime{finish}});
    }
    return rows;
}

void BackupDatabase(const TProcedureContext& context, const std::string& database, const std::string& path,
                    bool init)
{
    if (!context.Login.Sysadmin)
        throw EOleException("BACKUP DATABASE permission denied in database '" + database + "'.");
    const auto found = context.Catalog.Find(database);
    if (!found) throw EOleException(DatabaseMissingText(database));
    const std::filesystem::path file = BackupPath(context, path);
    std::error_code error;
    // Only the parent folder must exist; the file itself is created when absent.
    if (file.empty() || !std::filesystem::is_directory(file.parent_path(), error))
        throw EOleException("Cannot open backup device '" + path +
                            "'. Operating system error 3(The system cannot find the path specified.).");
    std::vector<TBackupSet> sets;
    std::string payloads;
    // Without init, a readable backup file is extended. A file that is missing, or present but not
    // a valid backup, is replaced.
    if (!init && std::filesystem::exists(file, error) && ReadBackupFile(file, sets)) {
        std::ifstream in(file, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t body = content.find("\n\n");
        // The earlier sets' database bytes are everything after the first empty line; the new
        // bytes are added after them.
        payloads = body == std::string::npos ? std::string() : content.substr(body + 2);
    } else {
        // Clears any sets a failed read left behind.
        sets.clear();
    }
    // The start time is taken before the database file is read and the finish time after, so
    // together they cover the copy.
    const std::string start = IsoDateTimeText(Now());
    std::ifstream source(context.Catalog.FileOf(*found), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    payloads += bytes;
    sets.push_back({found->Name, ReadSettings(context.Server).ServerName, context.Login.Name, start,
                    IsoDateTimeText(Now()), IntToStr(static_cast<long long>(bytes.size()))});
    // The whole file is rewritten: the magic line, every set record, an empty line, then all the
    // database bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << BackupMagic << "\n";
    for (const auto& set : sets)
        out << RecordLine({"set", set.Database, set.Server, set.User, set.Start, set.Finish, set.Bytes});
    out << "\n" << payloads;
    // Any write failure is reported as the disk-full message.
    if (!out)
        throw EOleException("Write on \"" + path + "\" failed: 112(There is not enough space on the disk.)");
}

} // namespace tarnwick::sql::sim
