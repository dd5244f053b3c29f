/*
 * Reads and writes a simulated server's control files in its folder, each a list of records read
 * by ReadRecords and written by WriteRecords. server.txt holds key and value settings. Failures,
 * locks, direct connections, drives and file sizes each have a file with one record per item.
 * Every read goes to disk, and every write hands the whole list to WriteRecords, so a change made
 * by one process is seen by the next read in another. A missing field reads as empty or 0.
 */
#include "platform/sql/sim/SimControls.h"

#include "platform/sql/sim/SimRecords.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tarnwick::sql::sim {

namespace {

// Ordered as TServerState's enumerators, so an index is a state; ReadSettings and WriteSettings
// both count on that order.
const char* StateNames[] = {"Running", "Paused", "Stopped", "Silent"};

// kill with signal 0 only tests the process, and EPERM means it exists under another user; pid 0,
// a lock held until released, always counts as alive.
bool ProcessAlive(int pid) { return pid == 0 || kill(pid, 0) == 0 || errno == EPERM; }

long long Number(const TRecord& record, std::size_t index)
{
    // A missing field, or one StrToIntDef cannot read, is 0.
    return index < record.size() ? StrToIntDef(record[index], 0) : 0;
}

std::string Field(const TRecord& record, std::size_t index)
{
    return index < record.size() ? record[index] : "";
}

} // namespace

std::filesystem::path DiskRoot(const std::filesystem::path& server) { return server / "disk"; }
std::filesystem::path StatementLogFile(const std::filesystem::path& server)
{
    return server / "statements.log";
}

TServerSettings ReadSettings(const std::filesystem::path& server)
{
    TServerSettings settings;
    // Unknown keys are skipped and a later record of the same key wins, except RefusedLogin, which
    // collects every occurrence.
    for (const auto& record : ReadRecords(server / "server.txt")) {
        const std::string key = Field(record, 0);
        const std::string value = Field(record, 1);
        if (key == "ServerName")
            settings.ServerName = value;
        else if (key == "State") {
            // A state name not in StateNames leaves State as it was.
            for (int i = 0; i < 4; ++i)
                if (value == StateNames[i]) settings.State = static_cast<TServerState>(i);
        } else if (key == "ConnectDelayMs")
            settings.ConnectDelayMs = static_cast<int>(StrToIntDef(value, 0));
        else if (key == "RealLockWaits")
            settings.RealLockWaits = value == "1";
        else if (key == "RefusedLogin")
            settings.RefusedLogins.push_back(value);
        else if (key == "DataFolder")
            settings.DataFolder = value;
    }
    return settings;
}

void WriteSettings(const std::filesystem::path& server, const TServerSettings& settings)
{
    std::vector<TRecord> records = {{"ServerName", settings.ServerName},
                                    {"State", StateNames[static_cast<int>(settings.State)]},
                                    {"ConnectDelayMs", IntToStr(settings.ConnectDelayMs)},
                                    {"RealLockWaits", settings.RealLockWaits ? "1" : "0"},
                                    {"DataFolder", settings.DataFolder}};
    // One RefusedLogin record per login follows the fixed settings.
    for (const auto& login : settings.RefusedLogins) records.push_back({"RefusedLogin", login});
    WriteRecords(server / "server.txt", records);
}

std::vector<TStatementFailure> ReadFailures(const std::filesystem::path& server)
{
    std::vector<TStatementFailure> failures;
    for (const auto& record : ReadRecords(server / "failures.txt"))
        failures.push_back({Field(record, 0), Field(record, 1), static_cast<int>(Number(record, 2))});
    return failures;
}

void WriteFailures(const std::filesystem::path& server, const std::vector<TStatementFailure>& failures)
{
    std::vector<TRecord> records;
    for (const auto& failure : failures)
        records.push_back({failure.Pattern, failure.Message, IntToStr(failure.Times)});
    WriteRecords(server / "failures.txt", records);
}

std::vector<TRowLock> ReadRowLocks(const std::filesystem::path& server)
{
    std::vector<TRowLock> locks;
    for (const auto& record : ReadRecords(server / "locks.txt")) {
        // Fields are database, table and process id, then column and value pairs: Sales, T, 0,
        // Code, 7 gives one key. A last column without a value is dropped.
        TRowLock lock{Field(record, 0), Field(record, 1), {}, static_cast<int>(Number(record, 2))};
        for (std::size_t i = 3; i + 1 < record.size(); i += 2)
            lock.Keys.emplace_back(record[i], record[i + 1]);
        // Locks of an ended process are left out on read but stay in the file until the next
        // write.
        if (ProcessAlive(lock.ProcessId)) locks.push_back(std::move(lock));
    }
    return locks;
}

void WriteRowLocks(const std::filesystem::path& server, const std::vector<TRowLock>& locks)
{
    std::vector<TRecord> records;
    for (const auto& lock : locks) {
        // The same layout ReadRowLocks reads.
        TRecord record = {lock.Database, lock.Table, IntToStr(lock.ProcessId)};
        for (const auto& [column, value] : lock.Keys) {
            record.push_back(column);
            record.push_back(value);
        }
        records.push_back(std::move(record));
    }
    WriteRecords(server / "locks.txt", records);
}

std::vector<TDirectConnection> ReadDirectConnections(const std::filesystem::path& server)
{
    std::vector<TDirectConnection> list;
    for (const auto& record : ReadRecords(server / "processes.txt"))
        list.push_back({Field(record, 0), Field(record, 1), Field(record, 2), Field(record, 3)});
    return list;
}

void WriteDirectConnections(const std::filesystem::path& server, const std::vector<TDirectConnection>& list)
{
    std::vector<TRecord> records;
    for (const auto& item : list)
        records.push_back({item.ProgramName, item.HostName, item.Database, item.LoginName});
    WriteRecords(server / "processes.txt", records);
}

std::vector<TDrive> ReadDrives(const std::filesystem::path& server)
{
    std::error_code error;
    // Without the file there is one C drive with 102400 MB free; a file that exists but is empty
    // gives no drives.
    if (!std::filesystem::exists(server / "drives.txt", error)) return {{'C', 102400}};
    std::vector<TDrive> drives;
    for (const auto& record : ReadRecords(server / "drives.txt"))
        if (!Field(record, 0).empty()) drives.push_back({Field(record, 0)[0], Number(record, 1)});
    return drives;
}

void WriteDrives(const std::filesystem::path& server, const std::vector<TDrive>& drives)
{
    std::vector<TRecord> records;
    for (const auto& drive : drives)
        records.push_back({std::string(1, drive.Letter), IntToStr(drive.FreeMB)});
    WriteRecords(server / "drives.txt", records);
}

std::vector<TFileSizes> ReadFileSizes(const std::filesystem::path& server)
{
    // A plain number gains " KB"; any other text, such as 2048 KB, is shown as it stands.
    const auto shown = [](const std::string& size) {
        long long kb = 0;
        return TryStrToInt64(size, kb) ? IntToStr(kb) + " KB" : size;
    };
    std::vector<TFileSizes> sizes;
    for (const auto& record : ReadRecords(server / "filesizes.txt"))
        sizes.push_back({Field(record, 0), shown(Field(record, 1)), shown(Field(record, 2))});
    return sizes;
}

void WriteFileSizes(const std::filesystem::path& server, const std::vector<TFileSizes>& sizes)
{
    std::vector<TRecord> records;
    // Sizes are written as given, so writing back what ReadFileSizes returned stores the KB form,
    // which reads back unchanged.
    for (const auto& size : sizes) records.push_back({size.Database, size.DataSize, size.LogSize});
    WriteRecords(server / "filesizes.txt", records);
}

} // namespace tarnwick::sql::sim
