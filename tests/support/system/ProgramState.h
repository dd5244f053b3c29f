#pragma once

namespace tarnwick::test {

// Forgets everything the program keeps for its whole run, as if it had never started: the
// database module, the tool lock, the version suffix, the crash-report engine and the error
// reporting set up at start-up, the application
// information, the suite environment with its status and registry object, the command
// line, the program file's name and the format settings.
void ResetProgramState();

// The program not yet started, for one test: its state is forgotten when the scope begins
// and again on every way out of it.
class TScopedProgramState {
public:
    TScopedProgramState() { ResetProgramState(); }
    ~TScopedProgramState() { ResetProgramState(); }
    TScopedProgramState(const TScopedProgramState&) = delete;
    TScopedProgramState& operator=(const TScopedProgramState&) = delete;
};

} // namespace tarnwick::test
