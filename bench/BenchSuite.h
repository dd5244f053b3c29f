#pragma once

#include "TimedDriver.h"
#include "app/ProgramStart.h"
#include "sandbox/SuiteSandbox.h"

#include <filesystem>
#include <memory>
#include <string>

// The simulated suite the benchmarks work on, with the program started on it: the large
// suite at full size, a small one otherwise. It is built once per size under the temporary
// folder (tarnwick-bench/) and kept for later runs, with a copy of its datasets' databases
// as built, so a benchmark that changes them can put them back.
namespace tarnwick::bench {

class TBenchSuite {
public:
    TBenchSuite();
    ~TBenchSuite();
    TBenchSuite(const TBenchSuite&) = delete;
    TBenchSuite& operator=(const TBenchSuite&) = delete;

    const sandbox::TSuiteSandbox& Suite() const { return suite_; }
    // The simulator, behind the driver that times it, is every connection's driver.
    TTimedDriver& Driver() const { return *driver_; }
    // The sandbox's per-dataset script.
    std::string DatasetScript() const;
    // The simulated server's folder.
    std::filesystem::path ServerFolder() const;
    // The program carries this script (as its SQLScript resource) from now on.
    static void UseScript(const std::string& text);
    // Puts every dataset's database back as built; the database module's connections are
    // closed first.
    void RestoreDatasets() const;

private:
    std::filesystem::path pristine_;
    sandbox::TSuiteSandbox suite_;
    std::shared_ptr<TTimedDriver> driver_;
    std::unique_ptr<TProgram> program_;
};

// Made on first use; released by the program's main before the toolkit goes.
TBenchSuite& BenchSuite();
void ReleaseBenchSuite();

// The folder under which the benchmarks keep what they build (the temporary folder as it was
// when the program started).
std::filesystem::path BenchFolder();

} // namespace tarnwick::bench
